// The quiz pager and its true/false steps, driven by clicks: one step per click, the texts and
// items of every step, the markers' verdicts and sounds, and the statements as laid out.
#include "tests/shell_support.h"
#include "tests/support.h"

#include "common/button.h"
#include "common/render.h"
#include "common/text_engine.h"
#include "quiz/choice/choice_question.h"
#include "quiz/quiz_layout.h"
#include "quiz/quiz_pager.h"
#include "quiz/statements_content.h"
#include "quiz/true_false.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The three instruction lines are compared as whole strings, so a changed blank, a stretched
// letter or the colon stored at the front makes the counts in the step test fail.
const std::string kLine1 = "اضغط على علامـــة (      ) أمام العبارة الصحيحة وعلامـــة (      ) أمام";
const std::string kLine2 = ":العبارة الخطأ";
const std::string kChoiceLine = ": اختـــر الإجابة الصحيحة";
const std::string kRight = "أحسنت", kWrong = "لم توفق";

// Runs the pager alone as the root, which is why its buttons are found at "/button_22" here and at
// "/quiz/button_22" in the shell. h must stay declared before pager: members are initialised in
// order of declaration, and pager's initialiser calls h.start().
struct PagerRig {
    Harness h;
    Ptr<Question_23> pager = h.start<Question_23>();

    // The step is the pager's current frame, counted from 1.
    int step() const { return pager->currentFrame(); }
    // The path that comes back must be that of the button asked for. EXPECT lets the test run on
    // after a miss, so callers assert the step as well.
    void next() { EXPECT_EQ(h.click("/button_22"), "/button_22") << "on step " << step(); }
    void prev() { EXPECT_EQ(h.click("/button_23"), "/button_23") << "on step " << step(); }
    // Clicks next until the step is reached (from an earlier step).
    void forwardTo(int target) {
        // Does nothing when the target is already reached or lies behind. The ASSERT below leaves
        // only this helper, not the test that called it; the check for a fatal failure keeps later
        // calls from clicking on.
        while (step() < target && !::testing::Test::HasFatalFailure()) {
            int before = step();
            next();
            ASSERT_EQ(step(), before + 1);
        }
    }
    // Collects direct children of type T in the order the pager holds them; what lies inside a
    // statement, marker or question is left out. An empty pred accepts every child of the type.
    // The pointers are borrowed from the child list, so gather them again after a change of step.
    template <class T = DisplayObject>
    std::vector<T*> children(const std::function<bool(T&)>& pred = {}) {
        std::vector<T*> out;
        for (auto& c : pager->children())
            if (auto* t = dynamic_cast<T*>(c.get()))
                if (!pred || pred(*t)) out.push_back(t);
        return out;
    }
    // A multiset keeps duplicates, so a count of 1 in the tests means exactly once on the step.
    std::multiset<std::string> texts() {
        std::multiset<std::string> out;
        for (auto* t : children<TextObject>()) out.insert(t->text());
        return out;
    }
    // Null both when the step has no marker and when it has more than one, so a single ASSERT_NE
    // covers both cases.
    TrueFalseMarker* marker() {
        auto m = children<TrueFalseMarker>();
        return m.size() == 1 ? m[0] : nullptr;
    }
};

std::vector<std::string> shownTexts(Clip& c) {
    std::vector<std::string> out;
    for (auto* t : findAll<TextObject>(&c)) out.push_back(t->text());
    return out;
}

}  // namespace

// Handlers added again at each showing would pile up and make one click move several steps. Hence
// the test enters the same steps over and over, from both sides, before it walks to the end and
// all the way back.
TEST(QuizPager, EveryClickMovesOneStepAndNeverWraps) {
    PagerRig r;
    ASSERT_EQ(r.step(), 1);
    EXPECT_EQ(r.h.find("/button_23"), nullptr) << "no previous button on step 1";
    // Steps 1, 2 and 74 wire their buttons each time they show; a click still moves one step.
    const std::vector<std::pair<char, int>> walk = {
        {'n', 2}, {'p', 1}, {'n', 2}, {'p', 1}, {'n', 2}, {'n', 3}, {'p', 2}, {'p', 1}, {'n', 2}, {'n', 3},
    };
    // From step 1 the moves end on step 3, with step 2 entered both from step 1 and from step 3.
    for (auto [move, want] : walk) {
        move == 'n' ? r.next() : r.prev();
        ASSERT_EQ(r.step(), want);
    }
    r.forwardTo(74);
    // Three rounds let a handler left over from an earlier showing of 74 tell: prev would then
    // land below 73.
    for (int round = 0; round < 3; ++round) {
        r.prev();
        ASSERT_EQ(r.step(), 73) << "74 back to 73";
        r.next();
        ASSERT_EQ(r.step(), 74) << "73 on to 74 after a step back";
    }
    r.next();
    ASSERT_EQ(r.step(), 75);
    for (int i = 0; i < 3; ++i) {
        // The last step may do without a next button, so it is looked up first; either way the
        // step must stay 75.
        if (r.h.find("/button_22")) r.next();
        r.h.tick(5);
        ASSERT_EQ(r.step(), 75) << "no move past the last step";
    }
    for (int want = 74; want >= 1; --want) {
        r.prev();
        ASSERT_EQ(r.step(), want);
        r.h.tick();
        ASSERT_EQ(r.step(), want) << "a step stays shown as frames pass";
    }
    // The log is not emptied anywhere in this test, so this covers every click and tick above.
    EXPECT_TRUE(r.h.audio.log.empty()) << "the pager never stops or plays a sound";
}

// Walks forward once through all steps. Up to kTrueFalseSteps a step must hold one statement and
// one marker and no question; after that, one question and neither of the others.
TEST(QuizPager, EachStepShowsItsTextsAndItems) {
    PagerRig r;
    // Steps on which the pager itself holds a text that is just a full stop. All lie beyond the 40
    // statements, whose own stop is part of their sentence and therefore not counted by texts().
    const std::set<int> stopSteps = {44, 45, 46, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                     58, 61, 62, 64, 65, 68, 69, 70, 72, 73, 74, 75};
    const auto& statements = quiz::statements();
    ASSERT_EQ(statements.size(), 40u);
    std::set<std::string> sentences;
    for (int step = 1; step <= quiz::kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        r.forwardTo(step);
        ASSERT_EQ(r.step(), step);
        auto texts = r.texts();
        const bool tf = step <= quiz::kTrueFalseSteps;
        EXPECT_EQ(texts.count(kLine1), tf ? 1u : 0u);
        EXPECT_EQ(texts.count(kLine2), tf ? 1u : 0u);
        EXPECT_EQ(texts.count("2"), step == 2 ? 1u : 0u);
        EXPECT_EQ(texts.count(kChoiceLine), tf ? 0u : 1u);
        for (const char* letter : {"(أ)", "(ب)", "(ج)"}) EXPECT_EQ(texts.count(letter), tf ? 0u : 1u) << letter;
        // count() on a set gives 0 or 1, which is just the number of full stops expected.
        EXPECT_EQ(texts.count("."), stopSteps.count(step)) << "closing full stop";
        for (auto* t : r.children<TextObject>()) {
            EXPECT_FALSE(t->scriptable()) << t->text();
            if (t->text() == ".") {
                EXPECT_EQ(t->kind(), TextKind::Paragraph);
                EXPECT_EQ(t->boxWidth(), 17);
            }
        }

        auto statementsShown = r.children<TrueFalseStatement>();
        auto markers = r.children<TrueFalseMarker>();
        auto questions = r.children<ChoiceQuestion>();
        if (tf) {
            // Steps count from 1 and the list from 0, so step 31 reads entry 30. The check of
            // st.step below catches a list that is out of order.
            const quiz::Statement& st = statements[size_t(step) - 1];
            ASSERT_EQ(st.step, step);
            ASSERT_EQ(statementsShown.size(), 1u);
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_TRUE(questions.empty());
            // An empty className in the content stands for the plain base class.
            EXPECT_EQ(statementsShown[0]->className(), st.className.empty() ? "TrueFalseStatement" : st.className);
            EXPECT_EQ(statementsShown[0]->sentence().text(), st.text);
            // Only the first two members hold their sentence in a named field, each its own.
            const std::string field = st.className == "q1_24"   ? "textField_18"
                                      : st.className == "q2_28" ? "textField_17"
                                                                : "";
            std::vector<std::string> named;
            for (auto* t : findAll<TextObject>(statementsShown[0]))
                if (!t->name().empty()) named.push_back(t->name());
            // Comparing the whole list also rules out a second named text. The next line ties
            // scriptable() to the same condition: only a sentence with a field name may be reached
            // by script.
            EXPECT_EQ(named, field.empty() ? std::vector<std::string>{} : std::vector<std::string>{field});
            EXPECT_EQ(statementsShown[0]->sentence().scriptable(), !field.empty());
            EXPECT_EQ(markers[0]->className(), quiz::markerClassOnStep(step));
            EXPECT_EQ(markers[0]->currentFrame(), 1);
            // insert() reports false in second when the sentence was already there from an earlier
            // step.
            EXPECT_TRUE(sentences.insert(st.text).second) << "the same sentence twice";
        } else {
            EXPECT_TRUE(statementsShown.empty());
            EXPECT_TRUE(markers.empty());
            ASSERT_EQ(questions.size(), 1u);
            // The first choice step reads entry 0; here too an empty name stands for the plain
            // class.
            const std::string cls = quiz::choiceClasses()[size_t(step - quiz::kFirstChoiceStep)];
            EXPECT_EQ(questions[0]->className(), cls.empty() ? "ChoiceQuestion" : cls);
        }
        // No backdrop, statement or question paints over a text of the pager.
        const auto& all = r.pager->children();
        // Later children paint over earlier ones, so each text is compared only with the children
        // that follow it.
        for (size_t i = 0; i < all.size(); ++i) {
            auto* t = dynamic_cast<TextObject*>(all[i].get());
            if (!t) continue;
            const Rect tb = stageBounds(t);
            for (size_t j = i + 1; j < all.size(); ++j) {
                auto* o = all[j].get();
                // Statements and questions count as covers whatever their size, but a shape only
                // when it is wider than 200, which leaves small drawings out of the check.
                const bool cover = dynamic_cast<TrueFalseStatement*>(o) || dynamic_cast<ChoiceQuestion*>(o) ||
                                   (dynamic_cast<Shape*>(o) && o->localBounds().w > 200);
                if (!cover) continue;
                const Rect ob = stageBounds(o);
                // Two boxes are apart when one ends before the other begins on either axis. Edges
                // that just touch pass: a text from 100 to 150 and a cover starting at 150 are
                // apart.
                const bool apart =
                    tb.x + tb.w <= ob.x || ob.x + ob.w <= tb.x || tb.y + tb.h <= ob.y || ob.y + ob.h <= tb.y;
                EXPECT_TRUE(apart) << pathOf(o) << " paints over \"" << t->text() << "\"";
            }
        }
        // The buttons paint above everything else the step shows.
        const auto& kids = r.pager->children();
        // From the first button on, the list may hold nothing but buttons, so a child added after
        // them fails here.
        auto firstButton = std::find_if(kids.begin(), kids.end(),
                                        [](auto& c) { return dynamic_cast<StateButton*>(c.get()) != nullptr; });
        ASSERT_NE(firstButton, kids.end());
        for (auto it = firstButton; it != kids.end(); ++it)
            EXPECT_NE(dynamic_cast<StateButton*>(it->get()), nullptr) << "something paints over a button";
    }
    // Steps 31 and 32 show the two members with the repeated running number.
    EXPECT_EQ(statements[30].className, "q32_58");
    EXPECT_EQ(statements[31].className, "q32_59");
}

// The key of every statement, checked the way a pupil answers: the mark the instruction asks for
// (the true mark before a true statement, the false mark before a false one) is praised.
TEST(QuizPager, EveryStatementsKeyIsTheMarkerOnItsStep) {
    PagerRig r;
    int trueOnes = 0;
    for (const quiz::Statement& st : quiz::statements()) {
        SCOPED_TRACE("step " + std::to_string(st.step));
        r.forwardTo(st.step);
        TrueFalseMarker* m = r.marker();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->className(), st.isTrue ? "wrrcopy_29" : "wrr_25");
        // Empties the log, so that the next reading holds only what this click caused.
        r.h.takeSounds();
        // btwr is the true mark and bterr the false one. Which of them is praised depends on the
        // marker's class, so a wrong class on a step would turn its key round.
        const std::string button = st.isTrue ? "btwr" : "bterr";
        EXPECT_EQ(r.h.click(pathOf(m) + "/" + button), pathOf(m) + "/" + button);
        // The order counts: a stopall that came after the play would silence the verdict's own
        // sound.
        EXPECT_EQ(r.h.takeSounds(), (std::vector<std::string>{"stopall", "play true1"}));
        EXPECT_EQ(shownTexts(*m), std::vector<std::string>{kRight});
        trueOnes += st.isTrue;
    }
    // Two fixed values that do not come from the statement list: step 1 is false and step 2 is
    // true.
    EXPECT_EQ(quiz::markerClassOnStep(1), std::string("wrr_25"));
    EXPECT_EQ(quiz::markerClassOnStep(2), std::string("wrrcopy_29"));
    // Between 16 and 24 of the 40 statements are true, so giving the same answer everywhere earns
    // 60 % at most.
    EXPECT_GE(trueOnes, 16);
    EXPECT_LE(trueOnes, 24);
}

// A pupil who ignores the sentences must not pass: the key has short runs, and no answering by
// a fixed pattern or by the verdicts already seen scores more than about 60 %.
TEST(QuizPager, TheKeyCannotBeGuessedWithoutReadingTheStatements) {
    std::vector<bool> key;
    for (const quiz::Statement& st : quiz::statements()) key.push_back(st.isTrue);
    ASSERT_EQ(key.size(), size_t(quiz::kTrueFalseSteps));
    // Whole-number arithmetic: 40 * 6 / 10 gives 24 as the highest score allowed.
    const size_t n = key.size(), most = n * 6 / 10;
    size_t run = 1;
    for (size_t i = 1; i < n; ++i) {
        // A change of verdict starts the count again at 1; three alike pass and the fourth fails.
        // Entry i belongs to step i + 1, hence the number in the message.
        run = key[i] == key[i - 1] ? run + 1 : 1;
        EXPECT_LE(run, 3u) << "a run of four alike ends on step " << i + 1;
    }
    // Every repeating pattern of one to four answers, in every phase.
    for (size_t period = 1; period <= 4; ++period)
        for (unsigned pattern = 0; pattern < (1u << period); ++pattern) {
            // Bit i % period of pattern is the guess for entry i. Pattern 1 of period 2 answers
            // true on steps 1, 3, 5 and false on those between; pattern 2 is the same rhythm one
            // step later.
            size_t score = 0;
            for (size_t i = 0; i < n; ++i) score += key[i] == bool(pattern >> (i % period) & 1u);
            EXPECT_LE(score, most) << "pattern " << pattern << " of period " << period;
        }
    // The same as, or the opposite of, the verdict one, two or three steps back; the first
    // answers either way.
    for (size_t back = 1; back <= 3; ++back)
        for (bool opposite : {false, true})
            for (bool first : {false, true}) {
                // The first few entries have nothing to look back to and are scored against the
                // fixed guess. After that a point is earned when "the verdict changed" equals
                // opposite: with back 1 and opposite true, a false followed by a true scores.
                size_t score = 0;
                for (size_t i = 0; i < n; ++i)
                    score += i < back ? key[i] == first : (key[i] != key[i - back]) == opposite;
                EXPECT_LE(score, most) << (opposite ? "opposite of " : "same as ") << back << " back";
            }
}

// The button alone decides the frame, bterr 2 and btwr 3, in both classes. The class decides which
// of the two is praised: wrr_25 praises bterr, wrrcopy_29 praises btwr.
TEST(TrueFalseMarker, EachButtonJudgesByItsClass) {
    struct Case {
        std::string cls, button, sound;
        int frame;
        std::string text;
    } cases[] = {
        {"wrr_25", "bterr", "true1", 2, kRight},
        {"wrr_25", "btwr", "wrong", 3, kWrong},
        {"wrrcopy_29", "btwr", "true1", 3, kRight},
        {"wrrcopy_29", "bterr", "wrong", 2, kWrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls + " " + c.button);
        Harness h;
        auto m = makeMarker(c.cls);
        ASSERT_NE(m, nullptr);
        // The marker is the root here, so its buttons sit directly at "/btwr" and "/bterr". A new
        // harness for each case keeps sounds and traces apart.
        h.stage->setRoot(m);
        EXPECT_EQ(m->className(), c.cls);
        EXPECT_EQ(m->currentFrame(), 1);
        EXPECT_TRUE(shownTexts(*m).empty()) << "frame 1 shows no verdict";
        h.tick(3);
        EXPECT_EQ(m->currentFrame(), 1) << "frame 1 stops";

        m->playSound("true1");  // a sound that was playing, whoever started it
        // Drops the entry of the sound just started, so the next reading shows the click's own
        // stopall and play.
        h.takeSounds();
        EXPECT_EQ(h.click("/" + c.button), "/" + c.button);
        EXPECT_EQ(h.takeSounds(), (std::vector<std::string>{"stopall", "play " + c.sound}));
        // Extra frames show that the verdict's frame stops too instead of running on to the next
        // one.
        h.tick(3);
        EXPECT_EQ(m->currentFrame(), c.frame);
        EXPECT_EQ(shownTexts(*m), std::vector<std::string>{c.text});

        // The same button again: its sound from the start, the same verdict.
        EXPECT_EQ(h.click("/" + c.button), "/" + c.button);
        EXPECT_EQ(h.takeSounds(), (std::vector<std::string>{"stopall", "play " + c.sound}));
        EXPECT_EQ(m->currentFrame(), c.frame);

        // The other button overrules it.
        const std::string other = c.button == "btwr" ? "bterr" : "btwr";
        const bool wasRight = c.text == kRight;
        EXPECT_EQ(h.click("/" + other), "/" + other);
        EXPECT_EQ(h.takeSounds(), (std::vector<std::string>{"stopall", wasRight ? "play wrong" : "play true1"}));
        h.tick();
        // The verdict frames are 2 and 3, so 5 minus one gives the other: 5 - 2 = 3.
        EXPECT_EQ(m->currentFrame(), 5 - c.frame);
        EXPECT_EQ(shownTexts(*m), std::vector<std::string>{wasRight ? kWrong : kRight});
        for (auto* t : findAll<TextObject>(m.get())) {
            const Span& s = spanOf(t);
            EXPECT_EQ(t->kind(), TextKind::Paragraph);
            EXPECT_EQ(t->boxWidth(), 71);
            EXPECT_EQ(s.family, "Traditional Arabic");
            EXPECT_EQ(s.size, 28);
            EXPECT_EQ(s.colour, 0x660066u);
        }
        // front() on an empty list would be undefined, but the message is evaluated only when the
        // check fails, and then there is at least one trace.
        EXPECT_TRUE(h.traces.empty()) << h.traces.front();
    }
}

// Answers on a step, goes on, comes back, and expects a marker as if untouched. Step 1 comes first
// because forwardTo() only moves forward.
TEST(QuizPager, AnAnswerLeavesNoTraceOnceTheStepIsLeft) {
    PagerRig r;
    for (int step : {1, 2}) {
        SCOPED_TRACE("step " + std::to_string(step));
        r.forwardTo(step);
        TrueFalseMarker* m = r.marker();
        ASSERT_NE(m, nullptr);
        const std::string path = pathOf(m) + "/btwr";
        r.h.takeSounds();
        ASSERT_EQ(r.h.click(path), path);
        EXPECT_NE(m->currentFrame(), 1);
        // The sound started just before next plays on over the new step: nothing stops it.
        r.next();
        r.h.tick(2);
        // The log holds the stopall and the play of the answer; changing the step must add
        // neither.
        EXPECT_EQ(r.h.takeSounds().size(), 2u) << "only the answer's stop and sound";
        r.prev();
        ASSERT_EQ(r.step(), step);
        // Looked up again instead of using m, which belongs to the step's earlier showing.
        TrueFalseMarker* again = r.marker();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->currentFrame(), 1);
        EXPECT_TRUE(shownTexts(*again).empty());
        EXPECT_TRUE(r.h.takeSounds().empty());
    }
}

TEST(QuizPager, LeavingTheQuestionsScreenStartsItAgainOnStepOne) {
    ShellRun run;
    // Both ways into the questions, this button and the one in /entry_rr2 further down, must
    // arrive at 5.
    ASSERT_EQ(run.go("/button_2"), 5);
    auto* pager = dynamic_cast<Question_23*>(run.h.find("/quiz"));
    ASSERT_NE(pager, nullptr);
    EXPECT_NE(run.h.find("/intro"), nullptr);
    // 59 clicks from step 1 lead to step 60, well inside the choice questions.
    for (int i = 1; i < 60; ++i) ASSERT_EQ(run.h.click("/quiz/button_22"), "/quiz/button_22");
    ASSERT_EQ(pager->currentFrame(), 60);
    run.go("/button_3");
    // Once the quiz is gone from the tree, pager must not be used any more; the new one is looked
    // up as fresh.
    EXPECT_EQ(run.h.find("/quiz"), nullptr);
    ASSERT_EQ(run.go("/entry_rr2/button_15"), 5);
    auto* fresh = dynamic_cast<Question_23*>(run.h.find("/quiz"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->currentFrame(), 1);
    // One click must move the new pager exactly one step, so its buttons work like those of the
    // first.
    ASSERT_EQ(run.h.click("/quiz/button_22"), "/quiz/button_22");
    EXPECT_EQ(fresh->currentFrame(), 2);
}

// Laid out with the shipped fonts.
class QuizLayout : public ::testing::Test {
protected:
    // Runs once for the whole suite and keeps the result; SetUp() then fails each test if fonts
    // are missing, rather than measuring with others.
    static void SetUpTestSuite() { fontsComplete = initTextEngine(Stage::programDir() / "fonts"); }
    // Puts the rough engine back, since tests of other suites may follow in the same process.
    static void TearDownTestSuite() { setTextEngine(roughTextEngine()); }
    void SetUp() override { ASSERT_TRUE(fontsComplete) << "fonts not found beside the test program"; }
    static inline bool fontsComplete = false;
};

// The marker must end in a narrow band left of the line's start: not past it, and not further away
// than kMarkerGap plus 4.
TEST_F(QuizLayout, StatementsStayOnTheirLineBesideTheirMarker) {
    PagerRig r;
    auto bounds = [](DisplayObject* o) { return stageBounds(o); };
    for (int step = 1; step <= quiz::kTrueFalseSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        r.forwardTo(step);
        auto st = r.children<TrueFalseStatement>();
        ASSERT_EQ(st.size(), 1u);
        TextObject& text = st[0]->sentence();
        EXPECT_EQ(text.metrics().lines, 1) << text.text();
        const Span& s = spanOf(&text);
        EXPECT_EQ(s.family, "Simplified Arabic");
        EXPECT_EQ(s.size, 25);
        EXPECT_TRUE(s.bold);
        EXPECT_EQ(s.colour, 0x000099u);
        EXPECT_EQ(text.text().front(), '.') << "the closing full stop is stored first";
        const Rect sb = bounds(&text), mb = bounds(r.marker());
        // These rectangles are relative to the text, so sb.x is added wherever they are compared
        // with the marker's place on the stage.
        auto lines = text.rangeRects(0, text.text().size());
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(mb.x + mb.w, sb.x + lines[0].x) << "the marker runs into the statement";
        EXPECT_GE(mb.x + mb.w, sb.x + lines[0].x - quiz::layout::kMarkerGap - 4) << "the marker stands too far off";
        EXPECT_GE(mb.x, quiz::layout::kMarkerMinX - 0.01);
        EXPECT_LE(sb.x + sb.w, quiz::layout::kCard.x + quiz::layout::kCard.w) << "trailing blanks leave the card";
        // The marker's buttons are not covered by anything that takes the pointer.
        for (const char* b : {"btwr", "bterr"}) {
            DisplayObject* button = r.h.find(pathOf(r.marker()) + "/" + b);
            ASSERT_NE(button, nullptr);
            Point c = stageCentre(button);
            // Pressing at the button's centre returns the object hit; anything lying on top would
            // be returned instead.
            EXPECT_EQ(pathOf(r.h.stage->pointerDown(c.x, c.y)), pathOf(button));
            // Lets go off the stage, not on the button, because only the hit is being tested.
            r.h.stage->pointerUp(-10, -10);
        }
        r.h.takeSounds();
    }
}

// The blanks a sentence ends in must not show on screen: were true statements indented and
// false ones flush, the indent alone would give the key away.
TEST_F(QuizLayout, EveryStatementEndsAtTheSameEdgeWhateverBlanksItEndsIn) {
    PagerRig r;
    const int w = r.h.stage->width(), hgt = r.h.stage->height();
    std::vector<uint32_t> px(size_t(w) * hgt);
    std::map<int, int> rightEdge;  // step -> rightmost column of the sentence's ink
    for (int step = 1; step <= quiz::kTrueFalseSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        r.forwardTo(step);
        auto st = r.children<TrueFalseStatement>();
        ASSERT_EQ(st.size(), 1u);
        const Rect sb = stageBounds(&st[0]->sentence());
        // Step 2's digit stands right of its sentence and is the same blue.
        int limit = w;
        // Moves the right limit to just before the digit. Without it the scan below would find the
        // digit first and take it for the end of the sentence.
        for (auto* t : r.children<TextObject>([](TextObject& t) { return t.text() == "2"; }))
            limit = std::min(limit, int(std::floor(stageBounds(t).x)) - 1);
        // Clears the buffer so that ink from the step before cannot be measured again.
        std::fill(px.begin(), px.end(), 0);
        // The stride is in bytes, four for each pixel.
        Renderer().render(*r.h.stage, reinterpret_cast<uint8_t*>(px.data()), w, hgt, w * 4, 1, 0, 0);
        auto blueInk = [&](int x, int y) {
            const uint32_t p = px[size_t(y) * w + x];
            const int red = p >> 16 & 0xFF, blue = p & 0xFF;
            // The sentence's 0x000099 has red 0 and blue 153 and passes. White and greys fail, as
            // their blue does not exceed their red.
            return blue > red + 60 && red < 180;
        };
        int right = -1;
        // Searches columns from right to left, and only the rows of the sentence, clipped to the
        // picture. The first column with ink sets right, which ends both loops.
        for (int x = limit - 1; x >= 0 && right < 0; --x)
            for (int y = std::max(0, int(sb.y)); y < std::min(hgt, int(sb.y + sb.h) + 1); ++y)
                if (blueInk(x, y)) {
                    right = x;
                    break;
                }
        ASSERT_GE(right, 0) << "no ink drawn";
        rightEdge[step] = right;
    }
    std::vector<int> edges;
    for (auto [step, x] : rightEdge) edges.push_back(x);
    std::sort(edges.begin(), edges.end());
    // The median hardly moves when a few statements stand out, so those few fail below instead of
    // shifting the reference for the others.
    const int median = edges[edges.size() / 2];
    EXPECT_NEAR(median, quiz::layout::kStatementRight, 3);
    for (auto [step, x] : rightEdge) {
        const quiz::Statement& s = quiz::statements()[size_t(step - 1)];
        // The 2 pixels allowed here are for each step against the common edge; the check above
        // ties that edge itself to the layout.
        EXPECT_NEAR(x, median, 2) << "step " << step << (s.isTrue ? " (true)" : " (false)") << ": " << s.text;
    }
}

TEST_F(QuizLayout, FullStopStoredFirstShowsAtTheLeftEnd) {
    Harness h(StageConfig{900, 100, 24});
    // A statement whose stored text ends in blanks.
    const auto& all = quiz::statements();
    // Takes the first match. The size is tested before substr(), as size() - 2 would wrap round to
    // a huge number for a shorter text.
    auto withBlanks = std::find_if(all.begin(), all.end(), [](const quiz::Statement& s) {
        return !s.className.empty() && s.text.size() > 2 && s.text.substr(s.text.size() - 2) == "  ";
    });
    ASSERT_NE(withBlanks, all.end());
    auto st = create<TrueFalseStatement>(withBlanks->className, withBlanks->text);
    st->setPosition(10, 20);
    h.stage->setRoot(st);
    const int w = 900, hgt = 100;
    std::vector<uint32_t> px(size_t(w) * hgt, 0);
    Renderer().render(*h.stage, reinterpret_cast<uint8_t*>(px.data()), w, hgt, w * 4, 1, 0, 0);
    auto ink = [&](int x, int y) {
        uint32_t p = px[size_t(y) * w + x];
        // Ink means a channel sum below 480: 0x000099 gives 153 and counts, white gives 765 and
        // does not. A pixel left at 0 would count too, so the check needs render() to paint the
        // background.
        return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 160;
    };
    // The leftmost run of inked columns is the full stop: narrow, short and on the baseline.
    int x0 = -1, x1 = -1, top = hgt, bottom = -1, lineTop = hgt;
    // x0 and x1 hold the first unbroken run of inked columns. With ink in 12 to 14 and then from
    // 17 on, x1 stays at 14, since 17 is not x1 + 1. top and bottom grow only within that run,
    // while lineTop takes the highest ink of the whole line.
    for (int x = 0; x < w; ++x) {
        bool any = false;
        for (int y = 0; y < hgt; ++y)
            if (ink(x, y)) {
                any = true;
                lineTop = std::min(lineTop, y);
                if (x1 < 0 || x == x1 + 1) top = std::min(top, y), bottom = std::max(bottom, y);
            }
        if (any && x0 < 0) x0 = x;
        if (any && x0 >= 0 && (x1 < 0 || x == x1 + 1)) x1 = x;
    }
    ASSERT_GE(x0, 0) << "nothing drawn";
    // The statement stands at x = 10, which leaves 4 pixels before the first ink.
    EXPECT_LE(x0, 14) << "the line does not start at the statement's left edge";
    EXPECT_LE(x1 - x0, 6) << "the leftmost mark is wider than a full stop";
    EXPECT_LE(bottom - top, 6) << "the leftmost mark is taller than a full stop";
    // Rows count downwards, so a larger top is lower: the mark must begin more than 12 rows
    // beneath the highest ink.
    EXPECT_GT(top, lineTop + 12) << "the leftmost mark is not low on the line";
    // Its trailing blanks are part of the line: the box reaches past the last letter on the right.
    TextObject& t = st->sentence();
    // Offsets count bytes, and a blank is one byte, so the last two bytes are the two blanks.
    auto rects = t.rangeRects(t.text().size() - 2, t.text().size());
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_GT(rects[0].w, 3);
    EXPECT_NEAR(rects[0].x + rects[0].w, t.width(), 0.5);
}

TEST_F(QuizLayout, TheBracketedStatementWrapsOnlyWhereItsBoxIsTooNarrow) {
    // Entry 37 is the statement of step 38.
    const quiz::Statement& st = quiz::statements()[37];
    ASSERT_EQ(st.className, "q38_65");
    EXPECT_EQ(st.text.substr(0, 2), ".(");
    // Both brackets are stored as the same character, so the closing one must be looked for as a
    // second "(" too.
    EXPECT_EQ(std::count(st.text.begin(), st.text.end(), '('), 2);
    EXPECT_EQ(std::count(st.text.begin(), st.text.end(), ')'), 0);
    auto member = create<TrueFalseStatement>(st.className, st.text);
    TextObject& box = member->sentence();
    EXPECT_EQ(box.kind(), TextKind::Paragraph);
    EXPECT_EQ(box.boxWidth(), 570.5);
    EXPECT_EQ(box.boxHeight(), 47);
    // The width of the sentence unwrapped, in the same font. The box must wrap only if this
    // exceeds its 570.5.
    const double natural = TextObject::point(st.text, {"Simplified Arabic", 25, true, 0})->width();
    EXPECT_EQ(box.metrics().lines, natural <= 570.5 ? 1 : 2);
    // The same sentence in a box too narrow for it breaks between words, never inside one.
    for (double w : {natural * 0.7, natural * 0.45}) {
        auto narrow = create<TextObject>(TextKind::Paragraph, w, 47);
        // Reuses the box's own paragraph, so text and style are the same and only the width
        // differs.
        narrow->addParagraph(box.paragraphs()[0]);
        EXPECT_GE(narrow->metrics().lines, 2) << w;
        auto lines = narrow->rangeRects(0, st.text.size());
        // One rectangle for each line; a word that yields a single rectangle is therefore
        // unbroken.
        ASSERT_EQ(int(lines.size()), narrow->metrics().lines);
        // Every word lies on one line.
        size_t start = 0;
        // Splits at blanks; the last word ends at the end of the text, and two blanks in a row
        // give an empty word, which is skipped. Searching bytes cannot cut a letter, since a
        // blank's byte does not occur inside a longer UTF-8 character.
        while (start < st.text.size()) {
            size_t end = st.text.find(' ', start);
            if (end == std::string::npos) end = st.text.size();
            if (end > start) EXPECT_EQ(narrow->rangeRects(start, end).size(), 1u) << st.text.substr(start, end - start);
            start = end + 1;
        }
    }
    // The brackets show as a pair around the name: the name's ink lies between them.
    auto name = box.rangeRectsOf("البحر الأحمر");
    // Byte 0 is the full stop, so bytes 1 to 2 are the first bracket; the argument 1 asks for the
    // second one.
    auto brackets0 = box.rangeRects(1, 2), brackets1 = box.rangeRectsOf("(", 1);
    ASSERT_EQ(name.size(), 1u);
    ASSERT_EQ(brackets0.size(), 1u);
    ASSERT_EQ(brackets1.size(), 1u);
    // In a right-to-left line the bracket stored first need not be the left one, so the two are
    // ordered by position.
    const double lo = std::min(brackets0[0].x, brackets1[0].x), hi = std::max(brackets0[0].x, brackets1[0].x);
    EXPECT_LT(lo, name[0].x);
    EXPECT_GT(hi, name[0].x + name[0].w - 1);
}
