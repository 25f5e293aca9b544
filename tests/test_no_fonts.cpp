// The unit with no text engine (its font folder missing): texts measure empty, and every screen
// still builds, pages and answers.
#include "tests/shell_support.h"

#include <algorithm>

namespace {

struct NoTextEngine {
    NoTextEngine() { setTextEngine(nullptr); }
    ~NoTextEngine() { setTextEngine(roughTextEngine()); }
};

}  // namespace

TEST(WithoutTextEngine, TextsMeasureEmptyAndEveryScreenStillWorks) {
    NoTextEngine none;
    auto t = TextObject::point("الوحدة الثالثة", {"Simplified Arabic", 25, true, 0});
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(t->height(), 0);
    EXPECT_TRUE(t->rangeRects(0, 4).empty());

    ShellRun r;
    ASSERT_EQ(r.go("/button_1"), 3);
    for (int page = 2; page <= 15; ++page) ASSERT_EQ(r.h.click("/summary/button_22"), "/summary/button_22");
    r.h.traces.clear();
    ASSERT_EQ(r.go("/button_2"), 5);
    for (int step = 1; step <= 75; ++step) {
        if (step > 1) { ASSERT_EQ(r.h.click("/quiz/button_22"), "/quiz/button_22") << "to step " << step; }
        if (r.shows("/quiz/#0/q1a")) { EXPECT_EQ(r.h.click("/quiz/#0/q1a"), "/quiz/#0/q1a") << "on step " << step; }
    }
    // The marks of the instruction have no blanks to stand in: said once each, not on every step.
    EXPECT_EQ(std::count(r.h.traces.begin(), r.h.traces.end(), "quiz: no blanks for a mark in the instruction"), 2);
    EXPECT_EQ(r.go("/button_3"), 7);
}
