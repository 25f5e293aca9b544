// Text engine, font table and renderer: what a pupil would see on the screen.
#include "common/fonts.h"
#include "common/png_decode.h"
#include "common/render.h"
#include "common/stage.h"
#include "common/text.h"
#include "common/text_engine.h"
#include "tests/support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// The fonts are found beside the running program through Linux's /proc, so the working directory
// does not matter. If the link cannot be read, the error goes to ec without a throw and the result
// is the relative path "fonts".
std::filesystem::path fontDir() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "fonts";
}

// A picture stored row by row, so pixel (x, y) is at y * w + x. Nothing checks the coordinates;
// callers have to stay within w and h.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Dark enough to be ink on the white stage; with `any`, every touched pixel counts.
    bool any = false;
    bool ink(int x, int y) const {
        // Adds the three colour channels and ignores alpha. The usual limit is 420: grey 128 sums
        // to 384 and is ink, grey 150 sums to 450 and is not. With any the limit is 750, so even
        // grey 249 counts.
        uint32_t p = at(x, y);
        return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * (any ? 250 : 140);
    }
};

// Starts inside out, with huge minimums and maximums of -1, so the first add sets all four edges.
// Because the edges are inclusive, a box of one pixel has width 1.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < 0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
    void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
};

// Searches all rows of the columns fromX to toX, both included. A negative toX stands for the last
// column, and a range that runs backwards gives an empty box.
Box inkBox(const Pixels& p, int fromX = 0, int toX = -1) {
    Box b;
    if (toX < 0) toX = p.w - 1;
    for (int y = 0; y < p.h; ++y)
        for (int x = fromX; x <= toX; ++x)
            if (p.ink(x, y)) b.add(x, y);
    return b;
}

// Runs of columns holding ink, left to right.
std::vector<Box> inkColumns(const Pixels& p) {
    std::vector<Box> out;
    int start = -1;
    // Goes one column past the picture, which counts as blank, so that a run touching the right
    // edge is closed too. Ink in columns 3 to 5 sets start to 3 and is stored at x 6 as the box of
    // columns 3 to 5.
    for (int x = 0; x <= p.w; ++x) {
        bool any = false;
        for (int y = 0; x < p.w && y < p.h && !any; ++y) any = p.ink(x, y);
        if (any && start < 0) start = x;
        if (!any && start >= 0) {
            out.push_back(inkBox(p, start, x - 1));
            start = -1;
        }
    }
    return out;
}

// Runs of rows holding ink, top to bottom: one box per line of text. Dots under the letters
// sit a few blank rows below their line and belong to it.
std::vector<Box> inkLines(const Pixels& p) {
    std::vector<Box> out;
    // Far enough above the picture that the first row with ink opens a box, even row 0; out.back()
    // below relies on that.
    int lastInk = -100;
    for (int y = 0; y < p.h; ++y) {
        bool any = false;
        for (int x = 0; x < p.w && !any; ++x) any = p.ink(x, y);
        if (!any) continue;
        // Five blank rows part two lines, four do not: ink in rows 20 and 25 is one line, ink in
        // rows 20 and 26 is two.
        if (y - lastInk > 5) out.emplace_back();
        lastInk = y;
        // The search above ends at the first ink of the row, so the whole row is read again to get
        // its full extent.
        for (int x = 0; x < p.w; ++x)
            if (p.ink(x, y)) out.back().add(x, y);
    }
    return out;
}

Pixels render(Stage& stage, double scale = 1) {
    Pixels p;
    // Rounded and not cut off, because a product such as 700 x 2.37 may come out just under 1659
    // and would lose a column.
    p.w = int(std::lround(stage.width() * scale));
    p.h = int(std::lround(stage.height() * scale));
    p.px.assign(size_t(p.w) * p.h, 0);
    Renderer r;
    // The stride is in bytes, four for each pixel. With no offset, stage point (x, y) lands on
    // pixel (x * scale, y * scale).
    r.render(stage, reinterpret_cast<uint8_t*>(p.px.data()), p.w, p.h, p.w * 4, scale, 0, 0);
    return p;
}

TextStyle style(const char* family, double size, bool bold = true, uint32_t colour = 0x000000) {
    return {family, size, bold, colour};
}

class TextEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fontsComplete = initTextEngine(fontDir()); }
    // Other suites measure texts roughly.
    static void TearDownTestSuite() { setTextEngine(roughTextEngine()); }
    void SetUp() override { ASSERT_TRUE(fontsComplete) << "fonts not found in " << fontDir(); }

    // A stage that shows only `t`, at (10, 10).
    Pixels show(const Ptr<TextObject>& t, double scale = 1, int w = 400, int h = 120) {
        Harness hs(StageConfig{w, h, 24});
        auto root = create<Sprite>();
        // This moves the text itself. Tests that compare its own rectangles with pixels have to
        // add 10 to both coordinates.
        t->at(10, 10);
        root->addChild(t);
        hs.stage->setRoot(root);
        Pixels p = render(*hs.stage, scale);
        root->removeChild(t);  // the text outlives this stage
        return p;
    }

    static inline bool fontsComplete = false;
};

TEST_F(TextEngineTest, FullStopTypedFirstShowsAtTheLeft) {
    struct Case {
        const char* text;
        bool dotLeft;
    } cases[] = {{".نص", true}, {"نص.", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Pixels p = show(TextObject::point(c.text, style("Simplified Arabic", 60)));
        auto cols = inkColumns(p);
        // At least two separate groups of columns are needed, one for the full stop and one for
        // the letters.
        ASSERT_GE(cols.size(), 2u);
        Box letters = inkBox(p);
        // The groups run from left to right, so the front one is leftmost. A stop typed before the
        // Arabic text is expected there, and one typed after it at the right.
        const Box& dot = c.dotLeft ? cols.front() : cols.back();
        // The full stop: a small blob on the baseline, well apart from the letters.
        EXPECT_LT(dot.width(), 15);
        EXPECT_LT(dot.height(), 15);
        // The top of the dot must lie below the middle of all the ink, which tells it from the dot
        // above a letter.
        EXPECT_GT(dot.y0, letters.y0 + letters.height() / 2);
        const Box& rest = c.dotLeft ? cols.back() : cols.front();
        EXPECT_GT(rest.width(), 40);
    }
}

TEST_F(TextEngineTest, ArabicLettersJoin) {
    // A zero-width non-joiner forces the isolated forms; joined forms are narrower.
    auto joined = TextObject::point("نص", style("Simplified Arabic", 40));
    auto apart = TextObject::point("ن\u200Cص", style("Simplified Arabic", 40));
    // The 5 pixels of margin keep a tiny difference in spacing from passing as joining.
    EXPECT_LT(joined->width() + 5, apart->width());
    // Joined, the two letters are one connected stroke: no column without ink between them.
    Pixels p = show(joined);
    EXPECT_EQ(inkColumns(p).size(), 1u);
}

TEST_F(TextEngineTest, EachFamilyUsesItsShippedFace) {
    struct Case {
        const char* family;
        const char* text;
        const char* face;  // face of every run holding letters or digits
    } cases[] = {
        {"Simplified Arabic", "الصف الثانى الثانوى", "Noto Naskh Arabic"},
        {"Simplified Arabic", "(أ)", "Noto Naskh Arabic"},
        {"Traditional Arabic", "الوحـدة الثالثة", "Amiri"},
        {"Arial", "Home", "Liberation Sans"},
        {"Arial", "الرئيسية", "Noto Sans Arabic"},
        {"ALW Cool Hashimy.", "2", "Noto Kufi Arabic"},
        {"ALW Cool Hijaz. ", "الوحدة", "Noto Kufi Arabic"},
        {"AXtManal", "ص 52", "Noto Naskh Arabic"},
        {"Miriam Fixed", "zoom", "Liberation Mono"},
    };
    for (auto& c : cases) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(c.family) + " / " + c.text + (bold ? " bold" : ""));
            auto runs = facesUsed(c.text, c.family, 25, bold);
            ASSERT_FALSE(runs.empty());
            // The resolved family is a list of faces. A run of blanks or brackets may come from
            // any face in it, but a run with letters or digits must come from the one the case
            // names.
            std::string list = resolveFamily(c.family);
            bool sawLetters = false;
            for (auto& r : runs) {
                EXPECT_NE(list.find(r.face), std::string::npos) << "run \"" << r.text << "\" in " << r.face;
                // Arabic letters are stored in UTF-8 as bytes from 0x80 up, which isalnum does not
                // reliably accept. The bytes are taken as unsigned because a negative value must
                // not be passed to isalnum.
                bool letters = std::any_of(r.text.begin(), r.text.end(),
                                           [](unsigned char ch) { return std::isalnum(ch) || ch >= 0x80; });
                if (!letters) continue;
                // Without this flag a text whose runs were all skipped would pass with no face
                // compared.
                sawLetters = true;
                EXPECT_EQ(r.face, c.face) << "run \"" << r.text << "\"";
            }
            EXPECT_TRUE(sawLetters);
        }
    }
}

TEST_F(TextEngineTest, FontTableKnowsEveryAsset) {
    for (const char* asset :
         {"Font_48", "Font_49", "Font_50", "Font2_51", "Font_52", "Font_53", "Font_6", "Font_7", "Font1_8"})
        EXPECT_TRUE(registerFont(asset)) << asset;
    // Created after the known names were registered, so the single trace expected below can only
    // come from the unknown one.
    Harness hs;  // captures the trace
    EXPECT_FALSE(registerFont("Font_99"));
    ASSERT_EQ(hs.traces.size(), 1u);
    EXPECT_NE(hs.traces[0].find("Font_99"), std::string::npos);
}

TEST_F(TextEngineTest, PointTextKeepsItsBlanks) {
    auto st = style("Arial", 20);
    double plain = TextObject::point("الكتاب المدرسى", st)->width();
    double leading = TextObject::point(" الكتاب المدرسى", st)->width();
    double trailing = TextObject::point("الكتاب المدرسى ", st)->width();
    // A blank at the start has to add real width, and one at the end the same amount, so neither
    // is trimmed.
    EXPECT_GT(leading, plain + 3);
    EXPECT_NEAR(trailing, leading, 0.01);
}

TEST_F(TextEngineTest, WidthDoesNotDependOnDrawingScale) {
    auto make = [] { return TextObject::point("اضغط على الكتاب لاستعراض المحتوى", style("Traditional Arabic", 35)); };
    auto t = make();
    const double before = t->width();
    Box ink1 = inkBox(show(t, 1, 700, 100));
    Box ink2 = inkBox(show(t, 2.37, 700, 100));
    // Exact equality is meant: drawing at another scale must not change the measured width,
    // neither of the text that was drawn nor of an equal one made afterwards.
    EXPECT_EQ(t->width(), before);
    EXPECT_EQ(make()->width(), before);
    // The pixels do grow with the scale. The 4 pixels of slack are for softened edges, whose
    // rounding differs between the two sizes.
    EXPECT_NEAR(ink2.width(), ink1.width() * 2.37, 4);
}

TEST_F(TextEngineTest, ParagraphWrapsInsideItsBox) {
    const char* sentence = "تعتبر التنمية الاقتصادية عملية شاملة تهدف إلى رفع مستوى معيشة السكان";
    auto point = TextObject::point(sentence, style("Simplified Arabic", 22));
    // Makes sure the sentence is wider than the box used below; otherwise one line would fit and
    // the wrapping would go untested.
    ASSERT_GT(point->width(), 200);
    EXPECT_EQ(point->metrics().lines, 1);

    for (Align align : {Align::Start, Align::End}) {
        auto para = create<TextObject>(TextKind::Paragraph, 200, 100);
        TextParagraph p;
        p.align = align;
        p.spans.push_back({sentence, "Simplified Arabic", 22, true, 0});
        para->addParagraph(p).setMargins(2);
        EXPECT_GE(para->metrics().lines, 3);
        EXPECT_EQ(para->width(), 200);
        // A box of 200 with margins of 2 leaves 196 for the text; the other half pixel is slack.
        EXPECT_LE(para->metrics().inkWidth, 196.5);
        Box ink = inkBox(show(para, 1, 400, 200));
        // The box sits at x 10: its inner edges are at 12 and 208.
        EXPECT_GE(ink.x0, 11);
        EXPECT_LE(ink.x1, 209);
        // Staying inside the box is not enough: some line has to come near the edge it is aligned
        // to, the right one for End and the left one for Start.
        if (align == Align::End) {
            EXPECT_GE(ink.x1, 200);
        } else {
            EXPECT_LE(ink.x0, 20);
        }
    }
    // A word longer than the box stays whole and overflows it; the words after it still wrap.
    for (const char* text : {"abcdefghijklmnopqrstuvwxyz", "أحسنت", "abcdefghijklmnopqrstuvwxyz ab cd"}) {
        // size() counts bytes. The Arabic word has five letters of two bytes, 10 in all, and gets
        // the box of 40; the texts with the alphabet get 100.
        auto word = create<TextObject>(TextKind::Paragraph, std::string(text).size() > 12 ? 100 : 40, 100);
        TextParagraph long_;
        long_.spans.push_back({text, "Arial", 20, false, 0});
        word->addParagraph(long_);
        const bool trailing = std::string(text).find(' ') != std::string::npos;
        // The last text gives two lines: the long word alone on the first, then "ab cd" together
        // on the second.
        EXPECT_EQ(word->metrics().lines, trailing ? 2 : 1) << text;
        EXPECT_GT(word->metrics().inkWidth, word->boxWidth()) << text;
    }
}

TEST_F(TextEngineTest, CharacterRangeStandsWhereItsGlyphsAre) {
    // The blanks inside each pair of brackets: ink of the brackets on both sides, none between.
    struct Case {
        const char* text;
        const char* family;
        Align align;
    } cases[] = {
        {"ab(      )cd(      )ef", "Arial", Align::Start},
        {"اضغط على علامـــة (      ) أمام العبارة الصحيحة وعلامـــة (      ) أمام", "Traditional Arabic", Align::End},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The occurrence number passed to rangeRectsOf counts from 0, so 1 asks for the second
        // pair.
        auto t = TextObject::point(c.text, style(c.family, 32), c.align);
        auto first = t->rangeRectsOf("(      )", 0);
        auto second = t->rangeRectsOf("(      )", 1);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        auto blanks = t->rangeRectsOf("      ", 1);  // inside the second pair
        ASSERT_EQ(blanks.size(), 1u);
        EXPECT_GT(blanks[0].w, 20);
        EXPECT_GT(blanks[0].x, second[0].x);
        EXPECT_LT(blanks[0].x + blanks[0].w, second[0].x + second[0].w);
        // Left-to-right text puts the second pair right of the first; Arabic puts it left.
        const bool rtl = std::string(c.family) != "Arial";
        EXPECT_EQ(second[0].x > first[0].x, !rtl);
        Pixels px = show(t, 1, 1400, 100);
        for (size_t pair = 0; pair < 2; ++pair) {
            const Rect r = pair ? second[0] : first[0];
            const Rect in = t->rangeRectsOf("      ", pair)[0];
            // Changes the range to stage pixels and draws it in a little, so that soft bracket
            // edges do not count. Blanks at x 50.3 with width 40 give x0 = 51 + 11 = 62 and x1 =
            // 90 + 8 = 98.
            const int x0 = int(std::ceil(in.x)) + 10 + 1, x1 = int(std::floor(in.x + in.w)) + 10 - 2;
            EXPECT_TRUE(inkBox(px, x0, x1).empty()) << "ink between the brackets";
            // This side and the next are described by position, not by opening or closing bracket,
            // so the same checks serve both reading directions.
            EXPECT_FALSE(inkBox(px, int(r.x) + 10, x0 - 1).empty()) << "no bracket before the blanks";
            EXPECT_FALSE(inkBox(px, x1 + 1, int(r.x + r.w) + 10).empty()) << "no bracket after them";
            EXPECT_GE(r.y, -1);
            EXPECT_LE(r.y + r.h, t->height() + 1);
        }
    }
    // A range over a line break of a wrapped paragraph gives one rect per line.
    auto para = create<TextObject>(TextKind::Paragraph, 150, 200);
    TextParagraph p;
    p.spans.push_back({"one two three four five six", "Arial", 20, false, 0});
    para->addParagraph(p);
    ASSERT_GE(para->metrics().lines, 2);
    auto both = para->rangeRectsOf("one two three four five six");
    // The range covers the whole paragraph, so there must be as many rectangles as lines, and the
    // second must start about where the first ends or lower.
    ASSERT_EQ(both.size(), size_t(para->metrics().lines));
    EXPECT_LT(both[0].y + both[0].h, both[1].y + 1);
    // Later paragraphs of one text count from after the line break between them.
    auto two = create<TextObject>(TextKind::Point);
    two->addParagraph(p).addParagraph(p);
    auto secondSix = two->rangeRectsOf("six", 1);
    ASSERT_EQ(secondSix.size(), 1u);
    // Both paragraphs hold the same words, so only the height tells whether the second occurrence
    // was found in the later one.
    EXPECT_GT(secondSix[0].y, two->rangeRectsOf("six", 0)[0].y + 10);
    // Nothing for an empty range, a range past the end, or a part not in the text.
    EXPECT_TRUE(para->rangeRects(3, 3).empty());
    EXPECT_TRUE(para->rangeRects(500, 510).empty());
    EXPECT_TRUE(para->rangeRectsOf("seven").empty());
    EXPECT_TRUE(para->rangeRectsOf("six", 1).empty());
}

// Statements and choices that wrap, and point texts of several paragraphs, end every line at
// the same right edge: the short last line too.
TEST_F(TextEngineTest, EndAlignedLinesShareTheRightEdge) {
    auto para = create<TextObject>(TextKind::Paragraph, 300, 140);
    TextParagraph wrapped;
    wrapped.align = Align::End;
    wrapped.lineHeight = 1.4;
    wrapped.spans.push_back(
        {"تهدف التنمية الاقتصادية إلى رفع مستوى معيشة السكان وزيادة الدخل القومي", "Simplified Arabic", 22, true, 0});
    para->addParagraph(wrapped).setMargins(2);

    auto point = create<TextObject>(TextKind::Point);
    for (const char* line : {"التنمية الزراعية والحيوانية", "السياحة"}) {
        TextParagraph p;
        p.align = Align::End;
        p.lineHeight = 1.4;
        p.spans.push_back({line, "Simplified Arabic", 22, true, 0});
        point->addParagraph(p);
    }
    struct Case {
        const char* name;
        Ptr<TextObject> text;
        // For the paragraph this is 10 + 300 - 2 = 308, from the box and its margin. The point
        // text has no box, so its own measured width gives the edge.
        int rightEdge;  // stage x of the inner right edge
    } cases[] = {{"wrapped paragraph", para, 10 + 300 - 2}, {"point text", point, 10 + int(point->width())}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = inkLines(show(c.text, 1, 500, 200));
        ASSERT_GE(lines.size(), 2u);
        const Box& first = lines.front();
        const Box& last = lines.back();
        // Lines of equal length would end at the same place under any alignment. The last one
        // starting over 40 pixels further right shows that a shorter line was really moved to the
        // edge.
        EXPECT_GT(last.x0, first.x0 + 40) << "the last line is the short one";
        // The 3 pixels allow for the space that glyphs leave beside their ink. The pointer
        // difference is the index of the line.
        for (auto& l : lines) EXPECT_NEAR(l.x1, c.rightEdge, 3) << "line " << &l - lines.data();
    }
}

TEST_F(TextEngineTest, LineHeightIsAShareOfTheFontSize) {
    auto t = create<TextObject>(TextKind::Point);
    for (int i = 0; i < 2; ++i) {
        TextParagraph p;
        p.lineHeight = 1.2;
        p.spaceBefore = 12;
        p.spans.push_back({"نص", "Simplified Arabic", 25, true, 0});
        t->addParagraph(p);
    }
    t->setMargins(2);
    // Two lines of 1.2 x 25, each after 12 pixels, inside 2 pixels of margin on both sides.
    EXPECT_NEAR(t->height(), 2 * (12 + 30) + 4, 0.05);
    EXPECT_EQ(t->metrics().lines, 2);
}

TEST_F(TextEngineTest, NewTextReplacesCachedPixels) {
    auto t = ScriptableText::point("أ", style("Simplified Arabic", 30));
    Harness hs(StageConfig{400, 100, 24});
    auto root = create<Sprite>();
    t->setPosition(10, 10);
    root->addChild(t);
    hs.stage->setRoot(root);
    // This first drawing matters: the text must have been drawn once before it changes, or there
    // would be no earlier pixels to replace.
    int narrow = inkBox(render(*hs.stage)).width();
    t->setText("حاول مرة اخرى");
    int wide = inkBox(render(*hs.stage)).width();
    EXPECT_GT(wide, narrow + 50);
    // Alpha is changed on a text already drawn twice, so the next drawing has to follow the new
    // alpha too and leave the stage blank.
    t->setAlpha(0);
    EXPECT_TRUE(inkBox(render(*hs.stage)).empty());
}

TEST_F(TextEngineTest, TextUnderFadedOrStretchedParents) {
    auto inkUnder = [](double alpha, double sx) {
        Harness hs(StageConfig{400, 100, 24});
        auto root = create<Sprite>();
        auto holder = create<Sprite>();
        // The place is off the pixel grid on purpose, so that each way of drawing has to treat the
        // fractions alike for the boxes to match.
        holder->setPosition(10.3, 10.6);
        holder->setAlpha(alpha);
        holder->setScaleX(sx);
        holder->addChild(TextObject::point("أحسنت", style("Traditional Arabic", 40)));
        root->addChild(holder);
        hs.stage->setRoot(root);
        Pixels p = render(*hs.stage);
        // Fading lightens the soft edges: an edge pixel of grey 100 becomes about 177 at half
        // alpha, which sums to 531 and would no longer be ink under the usual limit. Counting
        // every touched pixel keeps the boxes comparable.
        p.any = true;
        return inkBox(p);
    };
    Box plain = inkUnder(1, 1);
    ASSERT_FALSE(plain.empty());
    Box faded = inkUnder(0.5, 1);  // drawn through a group: same place
    EXPECT_EQ(faded.x0, plain.x0);
    EXPECT_EQ(faded.x1, plain.x1);
    EXPECT_EQ(faded.y0, plain.y0);
    EXPECT_EQ(faded.y1, plain.y1);
    Box wide = inkUnder(1, 2);  // drawn as outlines
    // Only the width is doubled, so the height has to stay about the same.
    EXPECT_NEAR(wide.width(), 2 * plain.width(), 3);
    EXPECT_NEAR(wide.height(), plain.height(), 2);
}

// The sample screen: texts of the unit, each in its family. Written beside the test binary.
TEST_F(TextEngineTest, SampleScreen) {
    Harness hs(StageConfig{640, 560, 24});
    auto root = create<Sprite>();
    double y = 10;
    // Stacks the texts downwards with 8 pixels between them and their right edges at x 620. The
    // width is read before placing, so a text has to be complete when it is handed over.
    auto add = [&](const Ptr<TextObject>& t) {
        t->at(620 - t->width(), y);
        y += t->height() + 8;
        root->addChild(t);
    };
    add(TextObject::point("جغرافيا", style("Traditional Arabic", 40, true, 0x663399)));
    add(TextObject::point("الصف الثانى الثانوى", style("Simplified Arabic", 30, true, 0x990000)));
    add(TextObject::point(".الوحدة", style("Simplified Arabic", 30, true, 0x000099)));
    add(TextObject::point("(أ)", style("Simplified Arabic", 25, true, 0x005100)));
    auto unit = TextObject::point("الوحـدة الثالثة", style("Traditional Arabic", 45, true, 0x663399));
    unit->setFullLigatures(true);
    add(unit);
    add(TextObject::point(" الكتاب المدرسى", style("Arial", 20, true, 0x0000CC)));
    add(TextObject::point("2", style("ALW Cool Hashimy.", 26, false, 0x000099)));
    add(TextObject::point("zoom", style("Miriam Fixed", 55, false, 0x00CC00)));
    auto box = create<Shape>();
    box->rect(20, 300, 200, 110, {0, 0, 0xFF999999});
    // The grey box has the same place and size as the paragraph below, so in the picture any text
    // that leaves its box can be seen.
    root->addChild(box);
    auto para = create<TextObject>(TextKind::Paragraph, 200, 110);
    TextParagraph p;
    p.align = Align::End;
    p.lineHeight = 1.372727;
    p.spans.push_back({".تعتبر التنمية الاقتصادية عملية شاملة تهدف إلى رفع مستوى معيشة السكان", "Simplified Arabic", 18,
                       true, 0x000099});
    para->addParagraph(p).setMargins(2).at(20, 300);
    root->addChild(para);
    hs.stage->setRoot(root);
    auto file = (fontDir().parent_path() / "text-sample.png").string();
    // Only the writing of the file is checked; how the texts look is left to whoever opens it.
    EXPECT_TRUE(writeStagePng(*hs.stage, file, 1.5));
}

// ---- The renderer's tree walk.

class RenderTree : public ::testing::Test {};

TEST_F(RenderTree, NestedTransformsAlphaAndVisibility) {
    Harness hs(StageConfig{200, 100, 24});
    auto root = create<Sprite>();
    auto holder = create<Sprite>();
    holder->setPosition(20, 10);
    holder->setScale(0.5);
    holder->setAlpha(0.5);
    auto shape = create<Shape>();
    shape->rect(0, 0, 20, 20, {0xFF000000});
    shape->setX(40);
    // With the holder at (20, 10) and half scale, the shape starts at x 20 + 40 / 2 = 40 and y 10,
    // and measures 20 x 2 / 2 = 20 each way. It covers pixels 40 to 59 across and 10 to 29 down,
    // and the points read below lie just inside and outside these edges.
    shape->setScale(2);  // 40 wide at half scale: 20 stage pixels
    holder->addChild(shape);
    auto hidden = create<Shape>();
    // Covers the whole stage in red, so if it were drawn despite being hidden, the points expected
    // to be white would show it.
    hidden->rect(0, 0, 200, 100, {0xFFFF0000});
    hidden->setVisible(false);
    root->addChild(holder);
    root->addChild(hidden);
    hs.stage->setRoot(root);
    Pixels p = render(*hs.stage);
    auto grey = [&](int x, int y) { return int(p.at(x, y) & 0xFF); };
    // Black at half alpha over white.
    EXPECT_NEAR(grey(45, 15), 128, 2);
    EXPECT_EQ(p.at(39, 15), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(45, 31), 0xFFFFFFFFu);
    EXPECT_NEAR(grey(59, 29), 128, 2);
    EXPECT_EQ(p.at(60, 15), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(150, 80), 0xFFFFFFFFu);
}

TEST_F(RenderTree, LetterboxKeepsOffStageObjectsOut) {
    auto fit = Renderer::fit(1280, 800, 1920, 1080);
    // The smaller of 1920 / 1280 = 1.5 and 1080 / 800 = 1.35 is taken so that all of the stage
    // fits. It is then 1728 wide, which leaves 192 pixels, 96 on each side.
    EXPECT_DOUBLE_EQ(fit.scale, 1.35);
    EXPECT_DOUBLE_EQ(fit.offsetX, 96);
    EXPECT_DOUBLE_EQ(fit.offsetY, 0);

    Harness hs(StageConfig{100, 100, 24});
    auto root = create<Sprite>();
    auto off = create<Shape>();
    off->rect(0, 0, 50, 100, {0xFF00FF00});
    off->setX(-40);  // reaches 10 pixels into the stage
    root->addChild(off);
    hs.stage->setRoot(root);
    std::vector<uint32_t> px(200 * 100, 0);
    Renderer r;
    // The scale is 1 and the stage starts at x 50. The green shape would reach from 10 to 60 in
    // the window, but only 50 to 59 lie on the stage.
    auto f = Renderer::fit(100, 100, 200, 100);
    r.render(*hs.stage, reinterpret_cast<uint8_t*>(px.data()), 200, 100, 800, f.scale, f.offsetX, f.offsetY);
    // The buffer began as zeros, so an opaque black here also shows that the bars are painted and
    // not just left alone.
    EXPECT_EQ(px[50 * 200 + 45], 0xFF000000u);   // the bar
    EXPECT_EQ(px[50 * 200 + 55], 0xFF00FF00u);   // the part on the stage
    EXPECT_EQ(px[50 * 200 + 65], 0xFFFFFFFFu);   // the stage
    EXPECT_EQ(px[50 * 200 + 155], 0xFF000000u);  // the other bar
}

// ---- PNG pictures.

std::vector<uint8_t> pngOf(int w, int h, uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Cairo takes each channel as a share of 1, so the four bytes of the colour are split up and
    // divided by 255.
    cairo_set_source_rgba(cr, (argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> out;
    // Cairo hands over the file piece by piece. The callback is a plain function pointer and
    // cannot capture, so the vector travels through the closure argument.
    cairo_surface_write_to_png_stream(
        s,
        [](void* c, const unsigned char* d, unsigned int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(c);
            v->insert(v->end(), d, d + n);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

TEST(PngDecode, ReadsPicturesAndRefusesBadData) {
    auto good = pngOf(7, 3, 0xFF336699);
    auto img = decodePng(good.data(), good.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 7);
    EXPECT_EQ(img->height, 3);
    uint32_t first;
    // Copied bytewise because the pixel buffer need not be usable as 32-bit values directly. The
    // first pixel has to equal the colour that was painted.
    std::memcpy(&first, img->pixels.data(), 4);
    EXPECT_EQ(first, 0xFF336699u);

    std::string why;
    auto truncated = good;
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also removes the end of the chunk
    // before it.
    truncated.resize(good.size() - 20);
    EXPECT_FALSE(decodePng(truncated.data(), truncated.size(), &why));
    EXPECT_FALSE(why.empty());
    auto corrupt = good;
    // Spares the signature and header, which fill the first 33 bytes, and the closing 12. The
    // damage lies in the chunks between them, so the file still begins and ends like a proper PNG.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    EXPECT_FALSE(decodePng(corrupt.data(), corrupt.size()));
    // Ten bytes hold the 8-byte signature and hardly anything more, so a good signature alone must
    // not be enough.
    EXPECT_FALSE(decodePng(good.data(), 10));
    EXPECT_FALSE(decodePng(nullptr, 0));
    // A header that claims a huge picture is refused before anything is decoded.
    auto huge = good;
    // Bytes 16 to 19 hold the width, highest byte first. Changing the first two turns 7 into
    // 0x7F7F0007, more than two thousand million pixels.
    huge[16] = huge[17] = 0x7F;
    EXPECT_FALSE(decodePng(huge.data(), huge.size(), &why));
}

}  // namespace
