// The stand-in pages of the school book as the page tool lays them out: closing marks at the
// reading end of Arabic lines, boxed asides under their bullets, and the book holding what the
// quiz asks.
#include "tests/support.h"

#include "common/render.h"
#include "common/text_engine.h"
#include "quiz/choice/choice_members.h"
#include "shell/summary_content.h"
#include "tools/book_pages/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const TextStyle kStyle{"Simplified Arabic", 27, false, 0x222222};
const char* const kMarks[] = {".", ":", "،", "؛", "؟", "!"};

std::string closingMarkOf(const std::string& s) {
    for (const char* m : kMarks) {
        const std::string mark = m;
        if (s.size() > mark.size() && s.compare(s.size() - mark.size(), mark.size(), mark) == 0) return mark;
    }
    return {};
}

// Where the line's last mark stands against the rest of its ink: at the left, the reading end.
void expectMarkAtReadingEnd(const std::string& line) {
    const std::string mark = closingMarkOf(line);
    ASSERT_FALSE(mark.empty()) << line;
    auto t = pages::lineText(line, kStyle);
    // Stored first or last, whichever the layout needs.
    const std::string& text = t->text();
    const size_t at = text.compare(0, mark.size(), mark) == 0 ? 0 : text.rfind(mark);
    ASSERT_NE(at, std::string::npos) << line;
    auto markRects = t->rangeRects(at, at + mark.size());
    auto rest = t->rangeRects(0, at);
    for (const Rect& r : t->rangeRects(at + mark.size(), text.size()))
        if (r.w > 0) rest.push_back(r);
    ASSERT_EQ(markRects.size(), 1u) << line;
    ASSERT_FALSE(rest.empty()) << line;
    double restLeft = rest[0].x;
    for (const Rect& r : rest) restLeft = std::min(restLeft, r.x);
    EXPECT_LE(markRects[0].x + markRects[0].w, restLeft + 0.5)
        << "\"" << mark << "\" not at the reading end of: " << line;
    EXPECT_LE(markRects[0].x, 0.5) << line;
}

std::string bookText() {
    std::string all;
    for (const pages::Page& p : pages::bookPages()) {
        all += p.heading + "\n";
        for (const auto* list : {&p.before, &p.after, &p.aside.lines})
            for (const pages::Para& para : *list) all += para.text + "\n";
        all += p.figure.caption + "\n" + p.figure.centre + "\n";
        for (const auto& item : p.figure.items) all += item + "\n";
        for (const auto& row : p.figure.rows)
            for (const auto& cell : row) all += cell + "\n";
    }
    return all;
}

class BookPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fontsComplete = initTextEngine(Stage::programDir() / "fonts"); }
    static void TearDownTestSuite() { setTextEngine(roughTextEngine()); }
    void SetUp() override { ASSERT_TRUE(fontsComplete) << "fonts not found beside the test program"; }
    static inline bool fontsComplete = false;
};

}  // namespace

TEST_F(BookPages, EveryClosingMarkStandsAtTheReadingEnd) {
    // Marks of no direction of their own and marks that are themselves right-to-left alike,
    // also after a number.
    for (const char* line : {"ما المقصود بالتنمية الاقتصادية؟", "كيف نتغلب على تلوث البيئة بمخلفات المصانع؟",
                             "تتناول الوحدة أربعة دروس.", "ومن طرق الرى:", "الزراعة والصناعة،", "أولا؛",
                             "ما أهمية السياحة!", "من صفحة 52 إلى صفحة 61.", "من جملة موارد مصر المائية 85%؟"}) {
        SCOPED_TRACE(line);
        expectMarkAtReadingEnd(line);
    }
    // Every sentence of the book that ends in a mark, as one line.
    int questions = 0;
    for (const pages::Page& p : pages::bookPages())
        for (const auto* list : {&p.before, &p.after, &p.aside.lines})
            for (const pages::Para& para : *list) {
                if (closingMarkOf(para.text).empty()) continue;
                questions += closingMarkOf(para.text) == "؟";
                expectMarkAtReadingEnd(para.text);
            }
    EXPECT_GE(questions, 7);
}

TEST_F(BookPages, BulletsOfABoxedAsideShowOverItsBox) {
    Harness h(StageConfig{pages::kSheetWidth, pages::sheetHeight(), 24});
    // The unit's goals on the introduction.
    for (int file : {1}) {
        SCOPED_TRACE("page file " + std::to_string(file));
        const pages::Page& page = pages::bookPages()[size_t(file - 1)];
        ASSERT_FALSE(page.aside.title.empty());
        const auto bullets = std::count_if(page.aside.lines.begin(), page.aside.lines.end(),
                                           [](const pages::Para& p) { return p.bullet; });
        auto root = create<Sprite>();
        ASSERT_TRUE(pages::layoutPage(*root, page, file));
        h.stage->setRoot(root);
        const int w = pages::kSheetWidth, hgt = pages::sheetHeight();
        std::vector<uint32_t> px(size_t(w) * hgt, 0);
        Renderer().render(*h.stage, reinterpret_cast<uint8_t*>(px.data()), w, hgt, w * 4, 1, 0, 0);
        auto near = [](uint32_t p, uint32_t rgb) {
            auto d = [&](int s) { return std::abs(int(p >> s & 0xFF) - int(rgb >> s & 0xFF)); };
            return d(16) + d(8) + d(0) < 24;
        };
        // Rows inside the box, by its fill just within its right edge; on them, runs of rows
        // that show a bullet's blue.
        int inBox = 0, marks = 0;
        bool inMark = false;
        for (int y = 0; y < hgt; ++y) {
            const bool boxRow = near(px[size_t(y) * w + (w - 62)], 0xFFF8E1);
            bool blue = false;
            for (int x = w / 2; boxRow && x < w; ++x) blue = blue || near(px[size_t(y) * w + x], 0x2E75B6);
            inBox += boxRow;
            if (blue && !inMark) ++marks;
            inMark = blue;
        }
        EXPECT_GT(inBox, 40) << "no box";
        EXPECT_EQ(marks, bullets);
    }
}

// What a pupil is asked in the quiz is in the book and in the summary.
TEST(BookContent, TheBookAndTheSummaryHoldEveryRightAnswerOfTheQuiz) {
    const std::string book = bookText();
    std::string summary;
    for (const summary::Page& p : summary::pages()) {
        summary += p.heading + "\n";
        for (const summary::Block& b : p.blocks) {
            summary += b.heading + "\n";
            for (const summary::Line& l : b.lines) summary += l.text + "\n";
        }
        for (const summary::Closing& c : p.closings) summary += c.text + "\n";
    }
    for (const choice::Member& m : choice::members()) {
        const std::string answer = choice::plainText(m.choices[0]);
        SCOPED_TRACE("step " + std::to_string(m.step) + ": " + answer);
        EXPECT_NE(book.find(answer), std::string::npos) << "not in the book";
        EXPECT_NE(summary.find(answer), std::string::npos) << "not in the summary";
    }
    for (const char* year : {"1970", "1997", "2016"}) {
        EXPECT_NE(book.find(std::string(year) + "م"), std::string::npos) << year;
        EXPECT_NE(summary.find(std::string(year) + "م"), std::string::npos) << year;
    }
}
