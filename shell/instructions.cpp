/*
 * Builds the instruction page as a clip driven by its frames: the page and two wheels move in from
 * frame 1, and the texts appear on the resting frame, where frame40 holds playback. The
 * constructor registers every placement up front and hands each text over as a factory. Small
 * helpers turn a string into a bold span, then into a one-paragraph text that is placed by its
 * right edge. The contact line is laid out as a whole by contactRow, because each part's position
 * depends on the width of the part before it.
 */
#include "shell/instructions.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/text.h"
#include "settings/settings.h"
#include "shell/entrance.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Texts of the instruction page, as stored.
const char* const kHeading = "تعليمــات";
const char* const kUnitLabel = "الوحدة الثالثة";
// The constructor gives each entry a row 64 pixels below the last, starting at 136. Four rows end
// with one at 328; a fifth would start at 392 and run into the credit line at 404.
const std::array<const char*, 4> kInformation = {
    " .تم إعداد هذا البرنامج ليعمل على أكثر من بيئة تشغيل وأكثر من جهاز",
    ".(تم عمل ملخص للدرس – وأسئلة  للدرس فى نوعين ( صح وخطأ – واختيارى",
    ".يمكن استعراض وتصفح صفحات الكتاب المدرسى مع امكانية التكبير والتصغير",
    ".(البرنامج يعمل على (الويندوز والاندرويد) & يعمل على (التابلت والموبايل واللاب توب",
};
const char* const kContactLabel = ": التواصل معنا";
const char* const kSeparator = ",";
const std::string kArabic = "Simplified Arabic";
const std::string kTraditional = "Traditional Arabic";

Span span(std::string text, const std::string& family, double size, uint32_t colour) {
    return {std::move(text), family, size, true, colour};
}

Ptr<TextObject> textOf(std::vector<Span> spans, Align align) {
    auto t = create<TextObject>(TextKind::Point);
    t->addParagraph({std::move(spans), align, 0, 0});
    return t;
}

Ptr<TextObject> arabic(const std::string& text, const std::string& family, double size, uint32_t colour) {
    return textOf({span(text, family, size, colour)}, Align::End);
}

// The contact line, read from the right: its label, the web address, the separator, the e-mail.
struct ContactRow {
    Ptr<TextObject> label, web, separator, mail;
};
ContactRow contactRow() {
    constexpr uint32_t red = 0x990000;
    ContactRow r;
    r.label = endingAt(arabic(kContactLabel, kArabic, 26, 0x006600), 968, 514);
    r.web = textOf({span("   ", kArabic, 18, red), span(std::string(settings::contactWeb) + " ", kArabic, 20, red)},
                   Align::Start);
    r.separator = textOf({span(kSeparator, kArabic, 40, red)}, Align::Start);
    r.mail = textOf({span(settings::contactEmail, kArabic, 20, red), span(" ", kArabic, 18, red)}, Align::Start);
    // The addresses and the separator stand on the label's line, centred on it.
    const double lineMid = r.label->y() + r.label->height() / 2;
    // x is the right edge for the next part and moves left after each one, so the list order is
    // the reading order from the right. With a label at x 800, a web text 200 wide lands at 592,
    // and the separator then ends at 592.
    double x = r.label->x() - 8;
    for (auto* t : {&r.web, &r.separator, &r.mail}) {
        (*t)->at(x - (*t)->width(), lineMid - (*t)->height() / 2);
        x = (*t)->x();
    }
    return r;
}

}  // namespace

help_109::help_109() : Clip(kEntranceRestFrame) {
    addFrameScript(kEntranceRestFrame, &help_109::frame40);
    registerFont("Font_48");
    registerFont("Font_50");

    constexpr double W = 1014, H = 680, right = 984;
    // The page rises into place and fades in.
    place<Shape>(1, kEntranceRestFrame, "", [](Shape& s) {
        s.rect(0, 0, W, H, {0xFFFFFFFF, 0, 0xFFC9D3E0, 1.5}, 14);
        s.rect(0, 0, W, 104, {0xFFFDF7E4, 0, 0xFFD9C7A3, 1.5}, 14);
        s.rect(24, 476, W - 48, 124, {0xFFF4F8EF, 0, 0xFFCFE0BF, 1.5}, 12);
    }).animate([](DisplayObject& o, int f) {
        // One value drives both effects: at e = 0 the page is transparent and 28 pixels low, at e
        // = 1 it is opaque and at y 0.
        double e = easeOut(f, 1, 14);
        o.setAlpha(e);
        o.setY(28 * (1 - e));
    });
    // Two wheels roll in from the left, the small one turning against the large one, and come to
    // rest well before the texts.
    for (RollingWheel w : {RollingWheel{92, 54, 0.95, 1, 90, 34, 10}, RollingWheel{184, 66, 0.6, -1, 90, 34, 10}})
        place<DecorWheel>(1, kEntranceRestFrame, "", [w](DecorWheel& d) { d.setScale(w.scale); }).animate(rollIn(w));

    // Everything below shows on the resting frame only.
    auto onRest = [this](std::function<Ptr<DisplayObject>()> make) {
        placeWith(kEntranceRestFrame, kEntranceRestFrame, "", typeid(TextObject), std::move(make));
    };
    onRest([] { return endingAt(arabic(kUnitLabel, kTraditional, 20, 0x660066), right, 8); });
    onRest([] { return endingAt(arabic(kHeading, kArabic, 32, 0x990000), right, 36); });
    for (size_t i = 0; i < kInformation.size(); ++i) {
        const double y = 136 + 64 * i;
        placeWith(kEntranceRestFrame, kEntranceRestFrame, "", typeid(Shape), [y] {
            auto s = create<Shape>();
            // A diamond 12 pixels wide, from x 972 to 984 and centred on y + 20. The row's text
            // ends at 960, which leaves a 12 pixel gap.
            s->polygon({{right - 6, y + 14}, {right, y + 20}, {right - 6, y + 26}, {right - 12, y + 20}}, {0xFFB08D57});
            return s;
        });
        onRest([i, y] { return endingAt(arabic(kInformation[i], kArabic, 22, 0x000066), right - 24, y); });
    }
    onRest([] { return endingAt(arabic(settings::creditLine, kArabic, 22, 0x000066), right, 404); });
    // Each factory builds a complete row and keeps one part. The four parts still line up because
    // contactRow takes no input and computes the same layout on each call.
    onRest([] { return contactRow().label; });
    onRest([] { return contactRow().web; });
    onRest([] { return contactRow().separator; });
    onRest([] { return contactRow().mail; });
}

// Holds the clip on the frame that carries the texts; they are placed on no other frame.
void help_109::frame40() { stop(); }
