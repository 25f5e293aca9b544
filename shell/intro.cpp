/*
 * Draws a toothed wheel and uses it in two entrance clips, the instruction page and the strip
 * above the questions. Both clips follow one pattern: placements start on frame 1, a callback
 * computes position, opacity and angle from the frame number, and the texts appear on frame 40,
 * where the frame script stops playback. The callbacks keep no state between frames, so a frame
 * looks the same however it is reached. easeOut supplies the progress, and rolledDegrees ties each
 * wheel's angle to the distance it has covered.
 */
#include "shell/intro.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/text.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Serves as clip length, end of the placements, stop frame and the texts' frame, so these move
// together. The wheels finish by frame 34 at the latest; a smaller value must stay above that for
// them to rest before the texts show.
constexpr int kRestFrame = 40;

// 0 at `from`, 1 at `to`, easing out; held at the ends.
double easeOut(int frame, int from, int to) {
    // The casts keep the division from truncating to whole numbers, and from must differ from to.
    // For frame 12 between 1 and 34, t is 11/33, so the result is 1 - (2/3)^3, about 0.70: most of
    // the way is covered early.
    double t = std::clamp(double(frame - from) / double(to - from), 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Texts of the instruction page, as stored.
const char* const kHeading = "تعليمــات";
const char* const kUnitLabel = "الوحدة الثالثة";
const std::array<const char*, 4> kInformation = {
    " .تم إعداد هذا البرنامج ليعمل على أكثر من بيئة تشغيل وأكثر من جهاز",
    ".(تم عمل ملخص للدرس – وأسئلة  للدرس فى نوعين ( صح وخطأ – واختيارى",
    ".يمكن استعراض وتصفح صفحات الكتاب المدرسى مع امكانية التكبير والتصغير",
    ".(البرنامج يعمل على (الويندوز والاندرويد) & يعمل على (التابلت والموبايل واللاب توب",
};
const char* const kContactLabel = ": التواصل معنا";
const char* const kSeparator = ",";
// The questions intro ends on the unit label with a blank after it.
const char* const kQuestionsLabel = "الوحدة الثالثة ";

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
    // Right edge of the next part, starting 8 pixels left of the label. Each pass places a part
    // against it and then moves it to that part's left side, so reordering the list reorders the
    // line.
    double x = r.label->x() - 8;
    for (auto* t : {&r.web, &r.separator, &r.mail}) {
        (*t)->at(x - (*t)->width(), lineMid - (*t)->height() / 2);
        x = (*t)->x();
    }
    return r;
}

// A wheel turns as if rolled: its angle follows the distance travelled.
double rolledDegrees(double distance, double radius) { return distance / radius * 180 / kPi; }

}  // namespace

// The drawing is centred on the clip's origin, so setting the clip's rotation turns the wheel
// about its hub. Later shapes cover earlier ones: toothed rim, inner disc, spokes, hub.
DecorWheel::DecorWheel() {
    auto s = create<Shape>();
    const int teeth = 12;
    const double tip = kRadius, root = kRadius - 8;
    std::vector<Point> rim;
    for (int i = 0; i < teeth; ++i) {
        // A tooth takes 30 degrees, and w is half of that, 15. Its corners lie at -14.25 and
        // +14.25 degrees on the root radius 32 and at -6.75 and +6.75 on the tip radius 40. They
        // are added in rising angle so the outline does not cross itself, with 1.5 degrees of root
        // between neighbours.
        double a = 2 * kPi * i / teeth, w = kPi / teeth;
        for (auto [da, r] : {std::pair{-w * 0.95, root}, {-w * 0.45, tip}, {w * 0.45, tip}, {w * 0.95, root}})
            rim.push_back({r * std::cos(a + da), r * std::sin(a + da)});
    }
    s->polygon(rim, {0xFFD9B46A, 0xFFB08D57, 0xFF7A5C2E, 1.5});
    s->ellipse(0, 0, root - 8, root - 8, {0xFFF3E3BF, 0, 0xFF9C7A3F, 1.5});
    for (int i = 0; i < 4; ++i) {
        // Spokes point along the diagonals, at 45, 135, 225 and 315 degrees. Each narrows from
        // radius 6 to radius 23, and the hub drawn afterwards goes over the inner ends.
        double a = kPi / 2 * i + kPi / 4;
        s->polygon({{6 * std::cos(a - 0.9), 6 * std::sin(a - 0.9)},
                    {(root - 9) * std::cos(a - 0.18), (root - 9) * std::sin(a - 0.18)},
                    {(root - 9) * std::cos(a + 0.18), (root - 9) * std::sin(a + 0.18)},
                    {6 * std::cos(a + 0.9), 6 * std::sin(a + 0.9)}},
                   {0xFFB08D57});
    }
    s->ellipse(0, 0, 9, 9, {0xFF7A5C2E, 0, 0xFF5A4220, 1});
    s->setMouseEnabled(false);
    addChild(s);
}

help_109::help_109() : Clip(kRestFrame) {
    addFrameScript(kRestFrame, &help_109::frame40);
    registerFont("Font_48");
    registerFont("Font_50");

    constexpr double W = 1014, H = 680, right = 984;
    // The page rises into place and fades in.
    place<Shape>(1, kRestFrame, "", [](Shape& s) {
                     s.rect(0, 0, W, H, {0xFFFFFFFF, 0, 0xFFC9D3E0, 1.5}, 14);
                     s.rect(0, 0, W, 104, {0xFFFDF7E4, 0, 0xFFD9C7A3, 1.5}, 14);
                     s.rect(24, 476, W - 48, 124, {0xFFF4F8EF, 0, 0xFFCFE0BF, 1.5}, 12);
                 })
        .animate([](DisplayObject& o, int f) {
            // Frame 1 gives e = 0, a transparent page 28 pixels low; from frame 14 on, e stays 1
            // and the page is opaque at y 0.
            double e = easeOut(f, 1, 14);
            o.setAlpha(e);
            o.setY(28 * (1 - e));
        });
    // Two wheels roll in from the left, the small one turning against the large one, and come to
    // rest well before the texts.
    struct Wheel {
        double x, y, scale, turnSign;
    };
    // Both wheels use the same travel and timing, so their centres stay 92 pixels apart across.
    // With radii of 38 and 24 they never touch on the way.
    for (Wheel w : {Wheel{92, 54, 0.95, 1}, Wheel{184, 66, 0.6, -1}}) {
        place<DecorWheel>(1, kRestFrame, "", [w](DecorWheel& d) { d.setScale(w.scale); })
            .animate([w](DisplayObject& o, int f) {
                const double startX = w.x - 90;
                double e = easeOut(f, 1, 34);
                double x = startX + (w.x - startX) * e;
                o.setPosition(x, w.y);
                // Opacity climbs by a tenth per frame and is full from frame 10, well before the
                // wheel stops. The divisor is a double because f / 10 in integers would stay 0
                // until then.
                o.setAlpha(std::min(1.0, f / 10.0));
                // The radius must include the scale, or the wheel would seem to slip. Over the
                // full 90 pixels the large wheel turns 90 / 38 radians, about 136 degrees, and the
                // small one about 215 degrees the other way.
                o.setRotation(w.turnSign * rolledDegrees(x - startX, DecorWheel::kRadius * w.scale));
            });
    }

    // Everything below shows on the resting frame only.
    auto onRest = [this](std::function<Ptr<DisplayObject>()> make) {
        placeWith(kRestFrame, kRestFrame, "", typeid(TextObject), std::move(make));
    };
    onRest([] { return endingAt(arabic(kUnitLabel, kTraditional, 20, 0x660066), right, 8); });
    onRest([] { return endingAt(arabic(kHeading, kArabic, 32, 0x990000), right, 36); });
    for (size_t i = 0; i < kInformation.size(); ++i) {
        // Rows start at 136, 200, 264 and 328, above the credit line at 404. The factories capture
        // i and y by value, so each keeps its own row after the loop has moved on.
        const double y = 136 + 64 * i;
        placeWith(kRestFrame, kRestFrame, "", typeid(Shape), [y] {
            auto s = create<Shape>();
            s->polygon({{right - 6, y + 14}, {right, y + 20}, {right - 6, y + 26}, {right - 12, y + 20}}, {0xFFB08D57});
            return s;
        });
        onRest([i, y] { return endingAt(arabic(kInformation[i], kArabic, 22, 0x000066), right - 24, y); });
    }
    onRest([] { return endingAt(arabic(settings::creditLine, kArabic, 22, 0x000066), right, 404); });
    // Every call lays out the whole row and one part is kept. The parts fit together because the
    // layout depends on constants alone.
    onRest([] { return contactRow().label; });
    onRest([] { return contactRow().web; });
    onRest([] { return contactRow().separator; });
    onRest([] { return contactRow().mail; });
}

void help_109::frame40() { stop(); }

question_22::question_22() : Clip(kRestFrame) {
    addFrameScript(kRestFrame, &question_22::frame40);
    registerFont("Font_50");

    // A narrow strip at the top of the questions screen: the label ends at the reading edge and
    // the wheels roll in to rest just before it.
    constexpr double right = 996, mid = 18;
    // This label is built just to be measured. It must use the same text, font and size as the one
    // placed at the end of the constructor, or the wheels would rest at the wrong distance from
    // it.
    const double labelLeft = right - arabic(kQuestionsLabel, kTraditional, 20, 0x660066)->width();
    struct Wheel {
        double x, scale, turnSign;
    };
    // With radii of 14.4 and 10.4, the first wheel rests 9.6 pixels from the label and the second
    // 7.2 pixels from the first.
    for (Wheel w : {Wheel{labelLeft - 24, 0.36, 1}, Wheel{labelLeft - 56, 0.26, -1}}) {
        place<DecorWheel>(1, kRestFrame, "", [w](DecorWheel& d) { d.setScale(w.scale); })
            .animate([w](DisplayObject& o, int f) {
                const double startX = w.x - 220;
                double e = easeOut(f, 1, 30);
                double x = startX + (w.x - startX) * e;
                o.setPosition(x, mid);
                o.setAlpha(std::min(1.0, f / 8.0));
                // The longer run of 220 pixels turns these small wheels several times: about 875
                // degrees for the first and 1212 the other way for the second.
                o.setRotation(w.turnSign * rolledDegrees(x - startX, DecorWheel::kRadius * w.scale));
            });
    }
    placeWith(kRestFrame, kRestFrame, "", typeid(TextObject),
              [] { return endingAt(arabic(kQuestionsLabel, kTraditional, 20, 0x660066), right, 0); });
}

// Stops on the frame where the label appears, so the strip stays complete.
void question_22::frame40() { stop(); }
