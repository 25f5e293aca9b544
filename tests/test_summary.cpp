// The unit summary driven by clicks: sounds stop before every move, one page per click, and
// each page shows its lesson, its full stops and text that stays inside its panel.
#include "tests/shell_support.h"
#include "tests/support.h"

#include "common/button.h"
#include "common/text_engine.h"
#include "shell/summary.h"
#include "shell/summary_art.h"
#include "shell/summary_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

// Member order matters: audio is a reference into h and pager is started by h, so h has to be
// declared, and so built, before both. A new rig per test gives a pager on page 1 and a stop log
// of its own.
struct SummaryRig {
    Harness h;
    StampAudio& audio = h.audio;  // notes the page shown at each stop
    Ptr<Symbol1_16> pager = h.start<Symbol1_16>();

    int page() const { return pager->currentFrame(); }
};

// Looks at direct children only, so a label inside a button is not returned. The pointers do not
// own the texts; gather them again after a page change instead of keeping them.
std::vector<TextObject*> textsOf(Clip& c) {
    std::vector<TextObject*> out;
    for (auto& child : c.children())
        if (auto* t = dynamic_cast<TextObject*>(child.get())) out.push_back(t);
    return out;
}

struct LessonRow {
    int first, last;
    std::string label, title;
};
// The ranges join up and cover pages 1 to 15 without overlap, so expectPage finds one row for each
// page. The quotation marks are part of the titles compared.
const std::vector<LessonRow> kLessonRows = {
    {1, 3, "الدرس الأول", "\"ماهية التنمية الاقتصادية\""},
    {4, 9, "الدرس الثانى", "\"التنمية الزراعية والحيوانية\""},
    {10, 12, "الدرس الثالث", "\"التنمية الصناعية\""},
    {13, 15, "الدرس الرابع", "\"التنمية السياحية\""},
};
// A page missing from this map is expected to have no lone full stop at all.
const std::map<int, int> kLoneStops = {{11, 1}, {14, 2}, {15, 2}};

// Checks what a page shows of its lesson and its lone full stops.
void expectPage(Symbol1_16& pager, int page) {
    SCOPED_TRACE("page " + std::to_string(page));
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's loop
    // still goes on to its next click.
    ASSERT_EQ(pager.currentFrame(), page);
    const LessonRow* lesson = nullptr;
    for (auto& l : kLessonRows)
        if (page >= l.first && page <= l.last) lesson = &l;
    ASSERT_NE(lesson, nullptr);

    auto* label = dynamic_cast<TextObject*>(findByPath(&pager, "/textField_21"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), lesson->label);
    EXPECT_TRUE(label->scriptable());

    // Titles and unit names are counted, not just looked for, so a copy left standing from another
    // page fails as well as a missing one.
    int titles = 0, units = 0;
    std::vector<TextObject*> stops;
    auto texts = textsOf(pager);
    for (auto* t : texts) {
        if (t->text() == lesson->title) ++titles;
        if (t->text() == "الوحدة الثالثة") ++units;
        // Rows are told apart by address, which works because lesson points into kLessonRows
        // itself. Going from page 3 to 4 this catches a first-lesson title that stayed behind.
        for (auto& other : kLessonRows)
            if (&other != lesson) { EXPECT_NE(t->text(), other.title); }
        if (t->text() == ".") stops.push_back(t);
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(units, 1);
    auto want = kLoneStops.find(page);
    EXPECT_EQ(int(stops.size()), want == kLoneStops.end() ? 0 : want->second);
    int named = 0;
    for (auto* stop : stops) {
        EXPECT_TRUE(stop->scriptable());
        // The comparison adds 0 or 1. Even with two stops, as on pages 14 and 15, exactly one may
        // carry this name.
        named += stop->name() == "textField_19";
        // Each stands at the reading end of a sentence of its page that has no full stop of its own.
        bool ends = false;
        // The text runs right to left, so a sentence ends at its left edge and the stop's right
        // edge must touch it: a stop at x 100 that is 6 wide needs a text at x 106 with the same
        // y.
        for (auto* t : texts)
            if (t != stop && t->y() == stop->y() && std::abs(t->x() - (stop->x() + stop->width())) < 0.01 &&
                t->text().find('.') == std::string::npos)
                ends = true;
        EXPECT_TRUE(ends) << "a full stop stands apart from its sentence";
    }
    if (!stops.empty()) { EXPECT_EQ(named, 1); }
}

}  // namespace

TEST(SummaryPager, EveryPageShowsItsLessonAndItsFullStopsGoingForwardAndBack) {
    SummaryRig r;
    expectPage(*r.pager, 1);
    for (int page = 2; page <= 15; ++page) {
        r.h.click("/button_22");
        expectPage(*r.pager, page);
    }
    // Each page is checked again when entered from the page after it, since what it shows must not
    // depend on the direction of travel.
    for (int page = 14; page >= 1; --page) {
        r.h.click("/button_23");
        expectPage(*r.pager, page);
    }
}

TEST(SummaryPager, EveryClickStopsSoundsOnItsPageThenMovesExactlyOnePage) {
    SummaryRig r;
    // Runs over the ends and over the pages that wire buttons (1, 2, 14), then a long random walk.
    std::string script = std::string(14, 'n') + "nnn" + "pnpnpp" + "pnnpn" + std::string(14, 'p') + "npnpnnpp";
    // The fixed seed gives the same 300 steps on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) script += (rng() % 2) ? 'n' : 'p';

    // The model is the expected page. From 1, the first 14 n reach 15 and "nnn" stays there;
    // "pnpnpp" ends on 13, "pnnpn" on 14, and 13 of the 14 p lead back to 1, the last one being
    // skipped.
    int model = 1;
    for (char c : script) {
        if (c == 'p' && model == 1) continue;  // no previous button on the first page
        const int before = r.page();
        const size_t stops = r.audio.stoppedOn.size();
        r.h.click(c == 'n' ? "/button_22" : "/button_23");
        // Clicking next on page 15 leaves the page alone, yet it still counts as a click that must
        // stop the sounds once.
        model = std::clamp(model + (c == 'n' ? 1 : -1), 1, 15);
        ASSERT_EQ(r.page(), model) << "click '" << c << "' from page " << before;
        ASSERT_EQ(r.audio.stoppedOn.size(), stops + 1) << "one stop per click, from page " << before;
        // The log holds the page shown at the moment of the stop. Going from 4 to 5 it must hold
        // 4; a 5 would mean the page had moved first.
        EXPECT_EQ(r.audio.stoppedOn.back(), before) << "sounds stop before the page changes";
        // Pages are entered many times in this walk. A listener added on each visit without
        // removing the old one would make one click act twice.
        EXPECT_LE(r.pager->button_22->listenerCount(EventType::Click), 1u);
        if (r.pager->button_23) { EXPECT_LE(r.pager->button_23->listenerCount(EventType::Click), 1u); }
    }
}

TEST(SummaryPager, FromFourteenBackToThirteenNextShowsFourteenAgain) {
    SummaryRig r;
    for (int i = 0; i < 13; ++i) r.h.click("/button_22");
    ASSERT_EQ(r.page(), 14);
    r.h.click("/button_23");
    ASSERT_EQ(r.page(), 13);
    r.h.click("/button_22");
    EXPECT_EQ(r.page(), 14);
    r.h.click("/button_22");
    EXPECT_EQ(r.page(), 15);
}

TEST(SummaryPager, PreviousOnTheFirstPageOnlyStopsTheSounds) {
    SummaryRig r;
    Event e;
    // The handler is called directly because page 1 has no previous button to click.
    r.pager->fl_ClickToGoToPreviousFrame_9(e);
    EXPECT_EQ(r.page(), 1);
    EXPECT_EQ(r.audio.stoppedOn, std::vector<int>{1});
}

TEST(SummaryPager, NextFaceShowsItsLabelOnlyWhilePointedAtOrPressed) {
    SummaryRig r;
    auto* next = r.pager->button_22.get();
    auto labelShown = [&] {
        for (auto* part : next->shownParts())
            if (auto* t = dynamic_cast<TextObject*>(part); t && t->text() == "تالى") return true;
        return false;
    };
    // The table of parts is checked first, without a pointer: looks is a set of bits, and neither
    // the up bit nor the hit bit may be set for a text.
    for (auto& [part, looks] : next->parts())
        if (dynamic_cast<TextObject*>(part.get())) {
            EXPECT_EQ(looks & (LookUp | LookHit), 0u) << "label in the up look or the hit area";
            EXPECT_TRUE(dynamic_cast<TextObject*>(part.get())->scriptable());
        }

    Point c = stageCentre(next);
    EXPECT_FALSE(labelShown());
    r.h.stage->pointerMove(c.x, c.y);
    EXPECT_EQ(next->state(), StateButton::State::Over);
    EXPECT_TRUE(labelShown());
    r.h.stage->pointerDown(c.x, c.y);
    EXPECT_EQ(next->state(), StateButton::State::Down);
    EXPECT_TRUE(labelShown());
    r.h.stage->pointerUp(c.x, c.y);
    // The release happens over the button, so the pointer has to move off it before the up look
    // can be expected.
    r.h.stage->pointerMove(500, 5);
    EXPECT_EQ(next->state(), StateButton::State::Up);
    EXPECT_FALSE(labelShown());
}

TEST(SummaryPager, LeavingOnPageEightAndComingBackStartsOnPageOne) {
    ShellRun run;
    run.go("/button_1");
    // Seven clicks from page 1 lead to page 8.
    for (int i = 0; i < 7; ++i) run.h.click("/summary/button_22");
    auto* pager = dynamic_cast<Symbol1_16*>(run.h.find("/summary"));
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->currentFrame(), 8);
    run.go("/button_2");
    EXPECT_FALSE(run.shows("/summary"));
    run.h.click("/entry_rr1");  // the side-menu entry of the summary
    run.rest();
    // The pager is looked up afresh, because the pointer from the first visit need not belong to
    // the screen now shown.
    pager = dynamic_cast<Symbol1_16*>(run.h.find("/summary"));
    ASSERT_NE(pager, nullptr);
    expectPage(*pager, 1);
}

// Laid out with the shipped fonts, the texts of every page stay inside their boxes and apart.
class SummaryLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fontsComplete = initTextEngine(Stage::programDir() / "fonts"); }
    // The text engine is shared by the whole program, so the rough one is put back for the suites
    // that run after this one.
    static void TearDownTestSuite() { setTextEngine(roughTextEngine()); }
    static inline bool fontsComplete = false;
};

TEST_F(SummaryLayout, NoTextLeavesItsBoxOrOverlapsAnother) {
    ASSERT_TRUE(fontsComplete) << "fonts not found beside the test program";
    SummaryRig r;
    auto inside = [](const Rect& box, const Rect& a) {
        return a.x >= box.x && a.y >= box.y && a.x + a.w <= box.x + box.w && a.y + a.h <= box.y + box.h;
    };
    auto str = [](const Rect& a) {
        return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + " x " +
               std::to_string(a.h) + ")";
    };
    for (int page = 1; page <= 15; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        r.pager->gotoAndStop(page);
        // Pages count from 1 but the content table from 0.
        const bool art = summary::pages()[page - 1].art != summary::Art::None;
        std::vector<std::pair<Rect, std::string>> placed;
        for (auto* t : textsOf(*r.pager)) {
            Rect a{t->x(), t->y(), t->width(), t->height()};
            ASSERT_EQ(t->metrics().lines, 1) << t->text();
            // The top edge decides the box: a text starting above the header's lower edge must fit
            // the header wholly, and any other must fit the panel.
            const bool header = a.y < summary::kHeaderBox.y + summary::kHeaderBox.h;
            const Rect& box = header ? summary::kHeaderBox : summary::kPanelBox;
            EXPECT_TRUE(inside(box, a)) << t->text() << " at " << str(a);
            if (!header && art) {
                EXPECT_GE(a.x, summary::kArtBox.x + summary::kArtBox.w) << t->text() << " runs into the picture";
            }
            for (auto& [b, text] : placed) {
                // Two boxes are apart if one clears the other on at least one of four sides. The
                // 0.01 of slack lets a full stop touch its sentence. Only earlier texts are in
                // placed, so each pair is compared once.
                const bool apart = a.x + a.w <= b.x + 0.01 || b.x + b.w <= a.x + 0.01 || a.y + a.h <= b.y + 0.01 ||
                                   b.y + b.h <= a.y + 0.01;
                EXPECT_TRUE(apart) << t->text() << " overlaps " << text;
            }
            placed.push_back({a, t->text()});
        }
        for (auto* b : {static_cast<DisplayObject*>(r.pager->button_22.get()),
                        static_cast<DisplayObject*>(r.pager->button_23.get())})
            if (b) {
                // The bounds are in the button's own coordinates and are moved by its position to
                // compare them with the page. The strip allowed runs from the panel's lower edge
                // to the bottom of the page.
                Rect a = b->localBounds();
                a.x += b->x();
                a.y += b->y();
                EXPECT_TRUE(inside({0, summary::kPanelBox.y + summary::kPanelBox.h, summary::kPageWidth,
                                    summary::kPageHeight - summary::kPanelBox.y - summary::kPanelBox.h},
                                   a))
                    << "button at " << str(a);
            }
    }
}
