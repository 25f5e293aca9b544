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
    struct Wheel {
        double x, scale, turnSign;
    };
    for (Wheel w : {Wheel{labelLeft - 24, 0.36, 1}, Wheel{labelLeft - 56, 0.26, -1}}) {
        place<DecorWheel>(1, kEntranceRestFrame, "", [w](DecorWheel& d) {
            d.setScale(w.scale);
        }).animate([w](DisplayObject& o, int f) {
            const double startX = w.x - 220;
            double e = easeOut(f, 1, 30);
            double x = startX + (w.x - startX) * e;
            o.setPosition(x, mid);
            o.setAlpha(std::min(1.0, f / 8.0));
            o.setRotation(w.turnSign * rolledDegrees(x - startX, DecorWheel::kRadius * w.scale));
        });
    }
    placeWith(kEntranceRestFrame, kEntranceRestFrame, "", typeid(TextObject),
              [] { return endingAt(label(), right, 0); });
}

void question_22::frame40() { stop(); }
