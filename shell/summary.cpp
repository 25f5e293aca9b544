/*
 * Lays out the summary's fifteen pages, one per frame of the pager. The constructor first places
 * what spans several frames, the backdrop, the unit label and each lesson's header, then walks the
 * page data and places each page's heading, rule, blocks, closing sentences and art on its own
 * frame. A running y carries the layout down the page, and the factories capture the values they
 * need from it. Text is aligned by its right edge, with the header at kRight and the page text at
 * kColumnRight.
 */
#include "shell/summary.h"

#include "common/fonts.h"
#include "common/kit.h"
#include "common/text.h"
#include "pager/page_faces.h"
#include "shell/summary_art.h"
#include "shell/summary_content.h"

#include <array>
#include <utility>

namespace {

// Layout of a page in the pager's own pixels (its origin at the content area's top-left).
using summary::kArtBox;
using summary::kHeaderBox;
using summary::kPanelBox;
constexpr double kWidth = summary::kPageWidth;
constexpr double kRight = 996;        // reading edge of the header texts
constexpr double kColumnRight = 984;  // reading edge of the page's text
constexpr double kHeadingY = kPanelBox.y + 10;
constexpr double kBodyTop = kPanelBox.y + 66;
// Vertical steps are fixed and do not follow the measured text height, so a change of font size or
// line height needs matching changes here.
constexpr double kLinePitch = 32, kBlockHeadPitch = 36, kClosingPitch = 42, kBlockGap = 6;
constexpr double kBulletIndent = 22;
constexpr double kButtonY = 624;

const std::string kArabicFamily = "Simplified Arabic";
const TextStyle kUnitLabel{"Traditional Arabic", 20, true, 0x660066};
const TextStyle kLessonStyle{kArabicFamily, 28, true, 0x990000};
const TextStyle kStopStyle{kArabicFamily, 24, true, 0x000066};
const TextStyle kPageHeading{kArabicFamily, 26, true, 0x000099};
const TextStyle kBlockHeading{kArabicFamily, 23, true, 0x006600};
const TextStyle kBody{kArabicFamily, 21, true, 0x000066};
// Closing sentences read as part of the body; only their lone full stops are larger.
const TextStyle kClosing{kBody.family, kBody.size, kBody.bold, kBody.colour};
constexpr uint32_t kKeyColour = 0x990000;

// Pages are counted from 1 and both ends are included. The ranges have to join without gaps or
// overlaps from 1 to 15, or a page would show no lesson header or two at once.
struct Lesson {
    int first, last;
    const char* label;
    const char* title;  // with its two quotation marks
};
const std::array<Lesson, 4> kLessons = {{
    {1, 3, "الدرس الأول", "\"ماهية التنمية الاقتصادية\""},
    {4, 9, "الدرس الثانى", "\"التنمية الزراعية والحيوانية\""},
    {10, 12, "الدرس الثالث", "\"التنمية الصناعية\""},
    {13, 15, "الدرس الرابع", "\"التنمية السياحية\""},
}};

// Running text and its headings sit closer than the font's own line height, so that a page
// holds enough to revise from.
constexpr double kTightLines = 1.45;

// A line of running text, its key words in the key colour.
TextParagraph lineParagraph(const summary::Line& line) {
    // Just the first occurrence of the key is coloured. With an empty key, or one that is not in
    // the text, the line stays a single span in the body colour.
    size_t at = line.key.empty() ? std::string::npos : line.text.find(line.key);
    TextParagraph p = oneSpan(line.text, kBody);
    p.lineHeight = kTightLines;
    if (at == std::string::npos) return p;
    // Replaces the spans alone, so the paragraph keeps the alignment from oneSpan and the tight
    // line height set above.
    p.spans.clear();
    auto add = [&](std::string part, uint32_t colour) {
        if (!part.empty()) p.spans.push_back({std::move(part), kBody.family, kBody.size, kBody.bold, colour});
    };
    // The cuts are byte offsets, and find and size both count bytes, so they fall exactly at the
    // key's ends. For "ab cd ef" with key "cd", at is 3 and the parts are "ab ", "cd" and " ef". A
    // key at the start or end gives an empty part, which add drops.
    add(line.text.substr(0, at), kBody.colour);
    add(line.key, kKeyColour);
    add(line.text.substr(at + line.key.size()), kBody.colour);
    return p;
}

template <class T>
Ptr<T> pointText(const TextParagraph& p) {
    auto t = create<T>(TextKind::Point);
    t->addParagraph(p);
    return t;
}

void backdrop(Shape& s) {
    s.rect(kHeaderBox.x, kHeaderBox.y, kHeaderBox.w, kHeaderBox.h, {0xFFFDF7E4, 0, 0xFFD9C7A3, 1.5}, 14);
    s.rect(kPanelBox.x, kPanelBox.y, kPanelBox.w, kPanelBox.h, {0xFFFFFFFF, 0, 0xFFC9D3E0, 1.5}, 14);
}

}  // namespace

// The frame count 15 has to match the lesson ranges and the number of entries in summary::pages(),
// because entry i is placed on frame i + 1.
Symbol1_16::Symbol1_16() : StepPager(15, Sounds::StopBeforeStep) {
    registerFont("Font_48");
    registerFont("Font_50");

    place<Shape>(1, 15, "", backdrop);
    placeWith(1, 15, "", typeid(TextObject), [] {
        return endingAt(pointText<TextObject>(oneSpan("الوحدة الثالثة", kUnitLabel, Align::End)), kRight, 0);
    });
    for (size_t i = 0; i < kLessons.size(); ++i) {
        const Lesson& l = kLessons[i];
        // Each lesson's label is its own: a step back to another lesson shows that lesson's.
        placeWith(l.first, l.last, "textField_21", typeid(ScriptableText), [l] {
            return endingAt(pointText<ScriptableText>(oneSpan(l.label, kLessonStyle, Align::End)), kRight, 36);
        }).noHandOver();
        placeWith(l.first, l.last, "", typeid(ScriptableText), [l] {
            auto t = pointText<ScriptableText>(oneSpan(l.title, kLessonStyle, Align::Centre));
            t->setPosition((kWidth - t->width()) / 2, 36);
            return t;
        });
    }

    // Factories below hold references to pages, blocks, lines and closings, so this data must
    // outlive the clip and must not be moved or changed while the clip can still build a page.
    const auto& pages = summary::pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const summary::Page& page = pages[i];
        const bool withArt = page.art != summary::Art::None;

        placeWith(frame, frame, "", typeid(TextObject), [&page] {
            return endingAt(pointText<TextObject>(oneSpan(page.heading, kPageHeading, Align::End)), kColumnRight,
                            kHeadingY);
        });
        place<Shape>(frame, frame, "", [withArt](Shape& s) {
            // With art the rule starts 20 pixels to the right of the picture box, otherwise at 30;
            // it ends at the text's reading edge either way.
            double left = withArt ? kArtBox.x + kArtBox.w + 20 : 30;
            s.rect(left, kHeadingY + 44, kColumnRight - left, 2, {0xFFE3D3B0}, 1);
        });

        // Top of the next item. A block with a heading and two lines takes 36 + 2 * 32 + 6 = 106
        // pixels before the next block starts; a closing sentence adds 42.
        double y = kBodyTop;
        for (size_t b = 0; b < page.blocks.size(); ++b) {
            const summary::Block& block = page.blocks[b];
            if (!block.heading.empty()) {
                placeWith(frame, frame, "", typeid(TextObject), [&block, y] {
                    TextParagraph p = oneSpan(block.heading, kBlockHeading, Align::End);
                    p.lineHeight = kTightLines;
                    return endingAt(pointText<TextObject>(p), kColumnRight, y);
                });
                y += kBlockHeadPitch;
            }
            for (const summary::Line& line : block.lines) {
                // Bulleted text ends at 962, which leaves room for the diamond drawn from x 971 to
                // 983.
                const double right = line.bullet ? kColumnRight - kBulletIndent : kColumnRight;
                placeWith(frame, frame, "", typeid(TextObject),
                          [&line, right, y] { return endingAt(pointText<TextObject>(lineParagraph(line)), right, y); });
                if (line.bullet)
                    place<Shape>(frame, frame, "", [y](Shape& s) {
                        const double cx = kColumnRight - 7, cy = y + 16;
                        s.polygon({{cx, cy - 6}, {cx + 6, cy}, {cx, cy + 6}, {cx - 6, cy}}, {0xFFB08D57});
                    });
                y += kLinePitch;
            }
            for (const summary::Closing& c : page.closings) {
                // afterBlock is the zero-based index of the block that the sentence follows. A
                // closing whose index matches no block is not placed.
                if (c.afterBlock != b) continue;
                placeWith(frame, frame, "", typeid(TextObject), [&c, y] {
                    return endingAt(pointText<TextObject>(oneSpan(c.text, kClosing, Align::End)), kColumnRight, y);
                });
                // The lone full stop ends the sentence at its reading end.
                placeWith(frame, frame, c.stopName, typeid(ScriptableText), [&c, y] {
                    // Built again only to learn its width, so text and style must equal those of
                    // the sentence placed above. If it is 300 wide and the stop 6, the stop goes
                    // to x 678 and ends at 684, where the sentence begins.
                    auto sentence = pointText<TextObject>(oneSpan(c.text, kClosing, Align::End));
                    auto stop = pointText<ScriptableText>(oneSpan(".", kStopStyle, Align::End));
                    stop->setPosition(kColumnRight - sentence->width() - stop->width(), y);
                    return stop;
                }).noHandOver();
                y += kClosingPitch;
            }
            y += kBlockGap;
        }
        if (withArt)
            placeWith(frame, frame, "", typeid(DisplayObject), [&page] {
                auto art = summary::makeArt(page.art);
                // Moves the art's origin to the corner of the box that the rule above leaves free.
                art->setPosition(kArtBox.x, kArtBox.y);
                return art;
            });
    }

    // The second position subtracts the button's own size, so both buttons keep a 24 pixel margin
    // to their side of the page.
    placeStepButtons({24, kButtonY}, {kWidth - 24 - kPageFaceSize, kButtonY});
}
