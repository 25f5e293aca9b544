/*
 * Builds both button faces from the same three pieces, a disc with an arrow, a hit area and a
 * label, laid out on opposite sides of the disc. Each constructor registers the font, adds the
 * disc and the wider hit area, then creates a separate label for the over look and the down look.
 */
#include "pager/page_faces.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/text.h"

namespace {

constexpr double kDiscR = kPageFaceSize / 2, kFaceH = kPageFaceSize;
constexpr double kLabelGap = 10, kLabelRoom = 80;
const TextStyle kLabel{"Simplified Arabic", 22, true, 0x000099};

// `left` points the arrow to the left.
Ptr<Shape> arrowDisc(double cx, double cy, bool left) {
    auto s = create<Shape>();
    const double r = kDiscR, d = left ? -1 : 1;
    s->ellipse(cx, cy, r, r, {0xFFB9BEC4, 0xFF8E959D, 0xFF6F767E, 1.5});
    // `d` mirrors the arrow about the centre: with cx 26 the tip lies at 15 when it points left
    // and at 37 otherwise.
    s->polygon({{cx + d * 11, cy}, {cx - d * 7, cy - 12}, {cx - d * 7, cy + 12}}, {0xFFFFFFFF});
    return s;
}

}  // namespace

flatgreyplay_17::flatgreyplay_17() {
    registerFont("Font_48");
    addToLooks(arrowDisc(kDiscR, kDiscR, true), LookAllShown);
    // The hit area takes in the label's place too, so that the label, once shown, is part of the button.
    addToLooks(hitArea(0, 0, 2 * kDiscR + kLabelGap + kLabelRoom, kFaceH), LookHit);
    for (Look look : {LookOver, LookDown}) {
        auto label = ScriptableText::point("تالى", kLabel, Align::End);
        label->setName("textField_21");
        label->setPosition(2 * kDiscR + kLabelGap, (kFaceH - label->height()) / 2);
        addToLooks(label, look);
    }
}

PreviousPageFace::PreviousPageFace() {
    registerFont("Font_48");
    addToLooks(arrowDisc(kDiscR, kDiscR, false), LookAllShown);
    // Starts at -90 and is 142 wide, so it ends at the disc's right edge, 52.
    addToLooks(hitArea(-kLabelGap - kLabelRoom, 0, 2 * kDiscR + kLabelGap + kLabelRoom, kFaceH), LookHit);
    for (Look look : {LookOver, LookDown}) {
        auto label = TextObject::point("السابق", kLabel, Align::End);
        label->at(-kLabelGap - label->width(), (kFaceH - label->height()) / 2);
        addToLooks(label, look);
    }
}
