/*
 * Builds the animated section headings, the unit's title block and the hint shown with the book. A
 * heading takes its section and timing from a table row, opens its plate frame by frame under a
 * steady label, and stops on its last frame. The title and the hint are still texts centred on
 * their clip's origin.
 */
#include "shell/headings.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "shell/style.h"

#include <cmath>

namespace {

// Section, stop frame, hand-over frame (0 for none). The heading constructors below pick rows by
// index, so the order must not change.
const HeadingRow kHeadings[kSectionCount] = {
    {Section::UnitTitle, 10, 0},    {Section::Summary, 15, 15}, {Section::Questions, 15, 0},
    {Section::Instructions, 15, 0}, {Section::Book, 17, 0},
};

Ptr<Shape> headingPlate() {
    auto s = create<Shape>();
    s->rect(0, 0, kFaceWidth, kFaceHeight, {0xFFFFFFFF, 0xFFEAF0FB, style::buttonEdgeLit, 2}, 12);
    s->rect(kFaceWidth - 12, 10, 5, kFaceHeight - 20, {0xFF0000CC}, 2);
    return s;
}

// The plate opens from the reading side while the label stays readable on every frame.
std::function<void(DisplayObject&, int)> plateEntrance(int stopFrame) {
    // The x offset keeps the right edge fixed while the plate widens: on frame 1 the scale is
    // 0.25, x is 163.5 and the width 54.5, which ends at 218. A one-frame heading goes straight to
    // the finished state and avoids dividing by zero.
    return [stopFrame](DisplayObject& o, int frame) {
        double t = stopFrame > 1 ? double(frame - 1) / (stopFrame - 1) : 1;
        double e = 1 - std::pow(1 - t, 3);
        double s = 0.25 + 0.75 * e;
        o.setScaleX(s);
        o.setX(kFaceWidth * (1 - s));
        o.setAlpha(0.4 + 0.6 * e);
    };
}

Ptr<TextObject> paragraphText(const std::string& text, const TextStyle& st, Align align) {
    auto t = create<TextObject>(TextKind::Point);
    TextParagraph p = oneSpan(text, st, align);
    p.spaceBefore = 12;
    t->addParagraph(std::move(p));
    return t;
}

}  // namespace

SectionHeading::SectionHeading(const HeadingRow& row) : Clip(row.stopFrame) {
    registerFont("Font_49");
    const std::string name = sectionInfo(row.section).name;
    const auto labelStyle = style::sectionName(style::sectionLit);
    // The plate is built once and shown on every frame.
    auto plate = headingPlate();
    placeWith(1, row.stopFrame, "", typeid(Shape), [plate] { return plate; }).animate(plateEntrance(row.stopFrame));
    // With a hand-over the label is split between two objects: for Summary the first covers frames
    // 1 to 14 and the second frame 15. Both have the same text and position, so the change does
    // not show.
    const int lastOfFirst = row.handOver ? row.handOver - 1 : row.stopFrame;
    auto first = centredText(name, labelStyle, kFaceWidth / 2, kFaceHeight / 2);
    placeWith(1, lastOfFirst, "", typeid(TextObject), [first] { return first; });
    if (row.handOver) {
        auto second = centredText(name, labelStyle, kFaceWidth / 2, kFaceHeight / 2);
        placeWith(row.handOver, row.stopFrame, "", typeid(TextObject), [second] { return second; });
    }
    addFrameScript(row.stopFrame, &SectionHeading::stopHere);
}

Symbol4_9::Symbol4_9() : SectionHeading(kHeadings[0]) {}
Symbol15_21::Symbol15_21() : SectionHeading(kHeadings[1]) {}
Symbol2_108::Symbol2_108() : SectionHeading(kHeadings[2]) {}
Symbol33_110::Symbol33_110() : SectionHeading(kHeadings[3]) {}
Symbol37_116::Symbol37_116() : SectionHeading(kHeadings[4]) {}

Symbol5_8::Symbol5_8() {
    registerFont("Font_50");
    auto number = paragraphText("الوحـدة الثالثة", {"Traditional Arabic", 45, true, 0x663399}, Align::End);
    // Set before the width and height are read below, since ligatures can change the measure.
    number->setFullLigatures(true);
    auto title =
        paragraphText("\" جغرافية التنمية الاقتصادية\"", {"Traditional Arabic", 50, true, 0x006600}, Align::Centre);
    number->at(-number->width() / 2, 0);
    // The title starts where the number's height ends, so a change to the number's style moves it
    // too.
    title->at(-title->width() / 2, number->height());
    placeWith(1, 1, "", typeid(TextObject), [number] { return number; });
    placeWith(1, 1, "", typeid(TextObject), [title] { return title; });
    addFrameScript(1, &Symbol5_8::frame1);
}

Symbol7_115::Symbol7_115() {
    registerFont("Font_50");
    auto hint =
        paragraphText("اضغط على الكتاب لاستعراض المحتوى", {"Traditional Arabic", 35, true, 0x003399}, Align::End);
    // Half the measured width to the left puts the text's middle at x 0, whatever its wording.
    hint->at(-hint->width() / 2, 0);
    placeWith(1, 1, "", typeid(TextObject), [hint] { return hint; });
}
