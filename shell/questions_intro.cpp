#include "shell/questions_intro.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/text.h"
#include "shell/entrance.h"

#include <algorithm>

namespace {

// The questions intro ends on the unit label with a blank after it.
const char* const kQuestionsLabel = "الوحدة الثالثة ";

Ptr<TextObject> label() { return TextObject::point(kQuestionsLabel, {"Traditional Arabic", 20, true, 0x660066}); }

}  // namespace

question_22::question_22() : Clip(kEntranceRestFrame) {
    addFrameScript(kEntranceRestFrame, &question_22::frame40);
    registerFont("Font_50");

    // A narrow strip at the top of the questions screen: the label ends at the reading edge and
    // the wheels roll in to rest just before it.
    constexpr double right = 996, mid = 18;
    const double labelLeft = right - label()->width();
    for (RollingWheel w : {RollingWheel{labelLeft - 24, mid, 0.36, 1, 220, 30, 8},
                           RollingWheel{labelLeft - 56, mid, 0.26, -1, 220, 30, 8}})
        place<DecorWheel>(1, kEntranceRestFrame, "", [w](DecorWheel& d) { d.setScale(w.scale); }).animate(rollIn(w));
    placeWith(kEntranceRestFrame, kEntranceRestFrame, "", typeid(TextObject),
              [] { return endingAt(label(), right, 0); });
}

void question_22::frame40() { stop(); }
