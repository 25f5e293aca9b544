// Multiple-choice questions driven by the pointer on the real stage: the family's states and
// transitions, every member's answer and reveal, and where their texts and buttons stand; and
// what they need of the text layer: a gap of blanks that keeps room for what is put over it, and
// the baseline that lines up texts in different faces.
#include "tests/support.h"

#include "common/button.h"
#include "common/kit.h"
#include "common/render.h"
#include "common/text_engine.h"
#include "quiz/choice/choice_layout.h"
#include "quiz/choice/choice_members.h"
#include "quiz/choice/choice_question.h"
#include "quiz/quiz_pager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

namespace L = choice::layout;
constexpr double kAtX = 16, kAtY = 104;  // where the quiz pager stands on the stage

std::filesystem::path fontDir() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "fonts";
}

class ChoiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts = initTextEngine(fontDir()); }
    static void TearDownTestSuite() { setTextEngine(roughTextEngine()); }
    void SetUp() override { ASSERT_TRUE(fonts) << "fonts not found in " << fontDir(); }
    static inline bool fonts = false;
};

TextObject* firstChoiceOf(ChoiceQuestion& q) {
    if (q.t1) return q.t1.get();
    // The unnamed first choice: the green text of its words.
    const std::string words = choice::plainText(q.member().choices[0]);
    for (auto& c : q.children())
        if (auto* t = dynamic_cast<ScriptableText*>(c.get()))
            if (t->name().empty() && t->text() == words) return t;
    return nullptr;
}

// One question on the stage where the pager puts it.
struct OnStage {
    Harness h;
    Ptr<Sprite> root = create<Sprite>();
    Ptr<ChoiceQuestion> q;
    std::map<std::string, Point> at;  // button centres as placed

    explicit OnStage(const std::string& cls) {
        h.stage->setRoot(root);
        q = std::dynamic_pointer_cast<ChoiceQuestion>(makeChoiceQuestion(cls));
        if (!q) return;
        q->setPosition(kAtX, kAtY);
        root->addChild(q);
        for (auto* b : {q->q1a.get(), q->q1b.get(), q->q1c.get()})
            if (b) at[b->name()] = stageCentre(b);
        h.traces.clear();
    }
    // A press and release where the button stood when the question was built.
    std::string press(const std::string& button) {
        Point p = at.at(button);
        std::string hit = h.clickAt(p.x, p.y);
        h.tick();
        return hit;
    }
    std::vector<std::string> sounds() { return h.takeSounds(); }
    TextObject* firstChoice() { return firstChoiceOf(*q); }
};

bool away(DisplayObject* o, bool alsoY) { return o->x() == -800 && (!alsoY || o->y() == -800); }

TEST_F(ChoiceTest, ClickSequencesFollowTheStateTable) {
    struct Case {
        std::vector<std::string> clicks;
        int aa;
        double t2, t3, yyy;
        const char* feedback;
        std::vector<std::string> sounds;
        bool q1aAway, q1bAway, q1cAway, dotAway;
        int zeroTraces;
    };
    const std::string right = "أحسنت";
    const std::vector<Case> cases = {
        {{}, 0, 1, 1, 0, "", {}, false, false, false, false, 0},
        {{"q1a"}, 2, 0.5, 0.5, 1, "أحسنت", {"play true1"}, true, true, true, true, 1},
        {{"q1b"}, 0, 0.5, 1, 0, "حاول مرة اخرى", {"play wrong"}, false, true, false, false, 0},
        {{"q1c"}, 0, 1, 0.5, 0, "حاول مرة اخرى", {"play wrong"}, false, false, true, false, 0},
        {{"q1b", "q1c"}, 0, 0.5, 0.5, 1, "حاول مرة اخرى", {"play wrong", "play wrong"}, true, true, true, true, 0},
        {{"q1c", "q1b"}, 0, 0.5, 0.5, 1, "حاول مرة اخرى", {"play wrong", "play wrong"}, true, true, true, true, 0},
        {{"q1b", "q1a"}, 2, 0.5, 0.5, 1, "أحسنت", {"play wrong", "play true1"}, true, true, true, true, 1},
        {{"q1c", "q1a"}, 2, 0.5, 0.5, 1, "أحسنت", {"play wrong", "play true1"}, true, true, true, true, 1},
        // After the end, and where a wrong choice's button was: nothing is left to hit.
        {{"q1a", "q1a", "q1b", "q1c"}, 2, 0.5, 0.5, 1, "أحسنت", {"play true1"}, true, true, true, true, 1},
        {{"q1b", "q1c", "q1a", "q1b"},
         0,
         0.5,
         0.5,
         1,
         "حاول مرة اخرى",
         {"play wrong", "play wrong"},
         true,
         true,
         true,
         true,
         0},
        {{"q1b", "q1b"}, 0, 0.5, 1, 0, "حاول مرة اخرى", {"play wrong"}, false, true, false, false, 0},
        {{"q1c", "q1c", "q1a"}, 2, 0.5, 0.5, 1, "أحسنت", {"play wrong", "play true1"}, true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        std::string name;
        for (auto& k : c.clicks) name += k + " ";
        SCOPED_TRACE(name.empty() ? "no click" : name);
        OnStage r("qc1_68");
        ASSERT_TRUE(r.q);
        const Point dotAt{r.q->dot->x(), r.q->dot->y()};
        const Point bAt{r.q->q1b->x(), r.q->q1b->y()};
        std::vector<std::string> feedbacks;
        for (auto& k : c.clicks) {
            r.press(k);
            feedbacks.push_back(r.q->txt->text());
        }
        EXPECT_EQ(r.q->aa, c.aa);
        EXPECT_EQ(r.firstChoice()->alpha(), 1);
        EXPECT_EQ(r.q->t2->alpha(), c.t2);
        EXPECT_EQ(r.q->t3->alpha(), c.t3);
        EXPECT_EQ(r.q->yyy->alpha(), c.yyy);
        EXPECT_EQ(r.q->txt->text(), c.feedback);
        EXPECT_EQ(r.sounds(), c.sounds);
        // The right answer takes buttons away on both axes, a wrong one on x only.
        EXPECT_EQ(away(r.q->q1a.get(), true), c.q1aAway);
        EXPECT_EQ(r.q->q1b->x() == -800, c.q1bAway);
        if (c.q1bAway && c.aa == 0) EXPECT_EQ(r.q->q1b->y(), bAt.y);
        EXPECT_EQ(r.q->q1c->x() == -800, c.q1cAway);
        EXPECT_EQ(away(r.q->dot.get(), true), c.dotAway);
        if (!c.dotAway) EXPECT_TRUE(r.q->dot->x() == dotAt.x && r.q->dot->y() == dotAt.y);
        EXPECT_EQ(std::count(r.h.traces.begin(), r.h.traces.end(), "0"), c.zeroTraces);
        EXPECT_EQ(r.h.traces.size(), size_t(c.zeroTraces)) << "wrong choices and the reveal write nothing";
        // Praise never gives way to "try again".
        for (size_t i = 1; i < feedbacks.size(); ++i)
            if (feedbacks[i - 1] == right) EXPECT_EQ(feedbacks[i], right);
    }
}

// What the member tables fix for each class, as seen on the stage.
struct Expect {
    const char* cls;
    int step;
    int dots;
    TextKind dotKind;
    double dotWidth;     // of a paragraph blank
    int trailingBlanks;  // after the right choice's text in the answer
    bool pagerStop;
    int innerGap;  // blanks in the gap inside the stem; 0 when the blank is outside
    std::vector<std::string> fonts;
};

const std::vector<std::string> F = {"Font_48", "Font_49"};
const std::vector<std::string> FD = {"Font2_51", "Font_48", "Font_49"};

const std::vector<Expect>& expectations() {
    static const std::vector<Expect> t = {
        {"qc1_68", 41, 20, TextKind::Paragraph, 200, 1, false, 0, F},
        {"qc2_72", 42, 13, TextKind::Paragraph, 119.45, 0, false, 0, FD},
        {"qc3_73", 43, 15, TextKind::Paragraph, 132.25, 0, false, 0, FD},
        {"qc4_74", 44, 12, TextKind::Paragraph, 108.1, 1, true, 9, F},
        {"qc5_75", 45, 9, TextKind::Paragraph, 72, 0, true, 0, F},
        {"qc6_76", 46, 20, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc7_77", 47, 12, TextKind::Paragraph, 200, 0, false, 16, FD},
        {"qc8_78", 48, 21, TextKind::Paragraph, 200, 0, true, 0, F},
        {"qc9_79", 49, 24, TextKind::Paragraph, 200, 0, true, 0, F},
        {"qc10_80", 50, 24, TextKind::Paragraph, 200, 0, true, 0, F},
        {"qc11_81", 51, 19, TextKind::Paragraph, 200, 2, true, 0, F},
        {"qc12_82", 52, 23, TextKind::Paragraph, 296.9, 1, true, 0, F},
        {"qc13_83", 53, 19, TextKind::Paragraph, 200, 0, true, 0, F},
        {"qc14_84", 54, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc15_85", 55, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc16_86", 56, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc17_87", 57, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc18_88", 58, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc19_89", 59, 15, TextKind::Paragraph, 200, 1, false, 10, FD},
        {"qc20_90", 60, 19, TextKind::Paragraph, 200, 1, false, 0, F},
        {"qc21_91", 61, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc22_92", 62, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc24_93", 63, 19, TextKind::Paragraph, 200, 1, false, 0, F},
        {"qc25_94", 64, 4, TextKind::Point, 0, 1, true, 6, {"Font2_51", "Font_48", "Font_49", "Font_52"}},
        {"qc26_95", 65, 19, TextKind::Point, 0, 0, true, 0, F},
        {"qc27_96", 66, 8, TextKind::Paragraph, 200, 1, false, 14, F},
        {"qc28_97", 67, 10, TextKind::Paragraph, 200, 1, false, 0, F},
        {"qc29_98", 68, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"", 69, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc31_100", 70, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc32_101", 71, 19, TextKind::Paragraph, 182.4, 1, false, 0, F},
        {"qc33_102", 72, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc33_103", 73, 16, TextKind::Point, 0, 1, true, 0, F},
        {"qc34_104", 74, 19, TextKind::Paragraph, 200, 1, true, 0, F},
        {"qc35_105", 75, 19, TextKind::Paragraph, 200, 1, true, 0, F},
    };
    return t;
}

std::vector<TextObject*> stemPieces(ChoiceQuestion& q, TextObject* first) {
    std::vector<TextObject*> out;
    for (auto& c : q.children())
        if (auto* t = dynamic_cast<TextObject*>(c.get()))
            if (!t->scriptable() && t != first) out.push_back(t);
    return out;
}

TEST_F(ChoiceTest, EveryMemberShowsItsOwnAnswerAndRevealsIt) {
    ASSERT_EQ(expectations().size(), 35u);
    for (const Expect& e : expectations()) {
        SCOPED_TRACE(*e.cls ? e.cls : "step 69");
        {
            OnStage r(e.cls);
            ASSERT_TRUE(r.q);
            EXPECT_EQ(r.q->member().step, e.step);
            EXPECT_EQ(r.q->className(), *e.cls ? e.cls : "ChoiceQuestion");
            EXPECT_NE(describeTree(r.root.get()).find(std::string("class=") + r.q->className() + " "),
                      std::string::npos);
            EXPECT_EQ(r.q->member().fonts, e.fonts);
            // The dotted blank: full stops only, in its kind and box.
            EXPECT_EQ(r.q->dot->text(), std::string(size_t(e.dots), '.'));
            EXPECT_EQ(r.q->dot->kind(), e.dotKind);
            if (e.dotKind == TextKind::Paragraph) EXPECT_DOUBLE_EQ(r.q->dot->boxWidth(), e.dotWidth);
            EXPECT_EQ(r.q->dot->metrics().lines, 1) << "the dotted run stays on one line";
            EXPECT_EQ(r.q->member().pagerStop, e.pagerStop);
            // A gap inside the stem holds exactly the table's blanks.
            std::string stem;
            TextObject* first = r.firstChoice();
            ASSERT_NE(first, nullptr);
            for (auto* p : stemPieces(*r.q, first)) stem += p->text();
            if (e.innerGap) {
                const std::string run(size_t(e.innerGap), ' ');
                EXPECT_NE(stem.find(run), std::string::npos);
                EXPECT_EQ(stem.find(run + " "), std::string::npos) << "a longer gap";
            }
            EXPECT_EQ(r.firstChoice()->name(), std::string(e.cls) == "qc35_105" ? "" : "t1");

            // The right choice: the answer repeats the first choice's text as the table says.
            const std::string choiceText = first->text();
            EXPECT_EQ(r.press("q1a"), "/#0/q1a");
            const std::string answer = r.q->yyy->text();
            EXPECT_EQ(answer, choiceText + std::string(size_t(e.trailingBlanks), ' '));
            EXPECT_EQ(r.q->yyy->alpha(), 1);
            EXPECT_EQ(r.q->txt->text(), "أحسنت");
            EXPECT_EQ(r.sounds(), std::vector<std::string>{"play true1"});
            EXPECT_EQ(first->alpha(), 1);
            EXPECT_TRUE(away(r.q->dot.get(), true));
        }
        {
            OnStage r(e.cls);
            r.press("q1b");
            EXPECT_EQ(r.q->yyy->alpha(), 0);
            r.press("q1c");
            EXPECT_EQ(r.q->yyy->alpha(), 1);
            EXPECT_TRUE(away(r.q->dot.get(), true));
            EXPECT_TRUE(away(r.q->q1a.get(), true));
            EXPECT_EQ(r.q->txt->text(), "حاول مرة اخرى");
            EXPECT_EQ(r.firstChoice()->alpha(), 1);
            EXPECT_EQ(r.q->aa, 0);
        }
    }
    EXPECT_EQ(makeChoiceQuestion("qc30_99"), nullptr);
}

// Stage rectangle of an object's drawn bounds.
Rect onStage(DisplayObject* o) { return o->stageMatrix().applyBounds(o->localBounds()); }
Rect inkOnStage(TextObject* t) {
    Rect b = onStage(t);
    if (t->kind() == TextKind::Paragraph) {
        b.x = b.x + b.w - t->metrics().inkWidth;
        b.w = t->metrics().inkWidth;
    }
    return b;
}
// What a text shows on the stage, without its stored blanks: its lines united.
Rect shownOnStage(TextObject* t) {
    const Matrix m = t->stageMatrix();
    Rect out;
    bool any = false;
    for (const Rect& r : shownLines(*t)) {
        const Rect s = m.applyBounds(r);
        out = any ? out.unite(s) : s;
        any = true;
    }
    return out;
}
bool overlapX(const Rect& a, const Rect& b) { return a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5; }

TEST_F(ChoiceTest, LayoutKeepsTheBlankInsideTheSentenceAndButtonsOverTheirChoices) {
    for (const Expect& e : expectations()) {
        SCOPED_TRACE(*e.cls ? e.cls : "step 69");
        OnStage r(e.cls);
        ChoiceQuestion& q = *r.q;
        TextObject* first = r.firstChoice();
        auto pieces = stemPieces(q, first);
        const Rect dot = shownOnStage(q.dot.get()), answer = shownOnStage(q.yyy.get());
        // The answer stands where the dotted blank stands.
        EXPECT_NEAR(answer.x + answer.w / 2, dot.x + dot.w / 2, std::max(dot.w, answer.w) / 2 + 1);
        EXPECT_NEAR(q.yyy->y() + q.yyy->metrics().baseline, q.dot->y() + q.dot->metrics().baseline, 0.01);
        // Neither the blank nor the answer covers a word of the stem; a dotted blank longer than
        // the answer may run on under the question's own full stop.
        double left = 1e9, right = -1e9;
        for (auto* p : pieces) {
            const Rect pr = shownOnStage(p);
            left = std::min(left, pr.x);
            right = std::max(right, pr.x + pr.w);
            EXPECT_NEAR(p->y() + p->metrics().baseline, L::kStemBaseline, 0.01);
            if (e.innerGap && p == pieces.front()) {
                const std::string run(size_t(e.innerGap), ' ');
                auto gap = p->rangeRectsOf(run);
                ASSERT_EQ(gap.size(), 1u);
                const double gx = onStage(p).x + gap[0].x;
                for (const Rect& b : {dot, answer}) {
                    EXPECT_GE(b.x, gx);
                    EXPECT_LE(b.x + b.w, gx + gap[0].w);
                }
            } else if (p->text() != ".") {  // a full stop of its own closes up to the last letter
                EXPECT_FALSE(overlapX(pr, dot));
                EXPECT_FALSE(overlapX(pr, answer));
            }
        }
        left = std::min({left, dot.x, answer.x});
        // Every sentence starts at the reading edge.
        EXPECT_NEAR(right, kAtX + L::kStemRight, 0.5);
        EXPECT_GE(left, kAtX + 10);
        // Each button covers its choice, lies above every text, and is big enough for a finger.
        TextObject* choices[3] = {first, q.t2.get(), q.t3.get()};
        StateButton* buttons[3] = {q.q1a.get(), q.q1b.get(), q.q1c.get()};
        size_t lowestButton = q.children().size();
        size_t highestText = 0;
        for (size_t i = 0; i < q.children().size(); ++i) {
            if (dynamic_cast<StateButton*>(q.children()[i].get())) lowestButton = std::min(lowestButton, i);
            if (dynamic_cast<TextObject*>(q.children()[i].get())) highestText = i;
        }
        EXPECT_LT(highestText, lowestButton);
        const auto rowOf = choice::rowsOf(q.member());
        StateButton* byRow[3] = {};
        for (int i = 0; i < 3; ++i) {
            const Rect c = onStage(choices[i]), b = onStage(buttons[i]);
            byRow[rowOf[size_t(i)]] = buttons[i];
            EXPECT_NEAR(choices[i]->y() + choices[i]->metrics().baseline,
                        choice::marksOn(e.step).rows[rowOf[size_t(i)]], 0.01);
            EXPECT_LE(choices[i]->metrics().inkWidth, c.w + 0.5);
            const double lines = choices[i]->metrics().lines * 25 * 1.096;
            EXPECT_TRUE(b.x <= c.x + c.w - choices[i]->metrics().inkWidth && c.x + c.w <= b.x + b.w && b.y <= c.y + 4 &&
                        c.y + std::max(std::min(c.h, 40.0), lines) <= b.y + b.h)
                << "button " << i << " does not cover its choice";
            EXPECT_GE(b.h, 48);
            EXPECT_EQ(r.h.stage->hitTestStage(b.x + b.w / 2, b.y + b.h / 2), buttons[i]);
        }
        for (int row = 1; row < 3; ++row) {
            const Rect above = onStage(byRow[row - 1]), b = onStage(byRow[row]);
            EXPECT_GE(b.y - (above.y + above.h), 20) << "buttons close up";
        }
        // Taken away, every button and the blank lie wholly off the screen.
        r.press("q1b");
        r.press("q1c");
        for (DisplayObject* o : {static_cast<DisplayObject*>(q.q1a.get()), static_cast<DisplayObject*>(q.q1b.get()),
                                 static_cast<DisplayObject*>(q.q1c.get()), static_cast<DisplayObject*>(q.dot.get())}) {
            const Rect b = onStage(o);
            EXPECT_LT(b.x + b.w, 0) << o->name();
        }
    }
}

// Pixels of the stage, with the colours of the quiz's texts told apart.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    explicit Shot(Stage& s) : w(s.width()), h(s.height()), px(size_t(w) * h) {
        Renderer r;
        r.render(s, reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4, 1, 0, 0);
    }
    enum Tone { None, Blue, Red, Green };
    Tone tone(int x, int y) const {
        uint32_t p = px[size_t(y) * w + x];
        int rr = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        if (rr + g + b > 500) return None;
        if (b > rr + 60 && b > g + 60) return Blue;
        if (rr > g + 60 && rr > b + 60) return Red;
        if (g > rr + 40 && g > b + 20) return Green;
        return None;
    }
    int count(const Rect& r, Tone t) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(std::ceil(r.y + r.h))); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(std::ceil(r.x + r.w))); ++x) n += tone(x, y) == t;
        return n;
    }
};

TEST_F(ChoiceTest, RenderedAnswersStandInTheBlankInTheirOwnColours) {
    for (const char* cls : {"qc1_68", "qc4_74", "qc7_77", "qc19_89", "qc25_94", "qc12_82", "qc28_97", "qc32_101"}) {
        SCOPED_TRACE(cls);
        OnStage r(cls);
        ChoiceQuestion& q = *r.q;
        Rect dot = inkOnStage(q.dot.get());
        dot.y = q.dot->y() + kAtY;
        dot.h = q.dot->height();
        // A full stop closes up to the answer's last letter: their boxes meet within this.
        const double closeUp = -L::kStopGap;
        Rect answerBox = shownOnStage(q.yyy.get());
        answerBox.x += closeUp;
        answerBox.w -= closeUp;
        const Shot before(*r.h.stage);
        EXPECT_GT(before.count(dot, Shot::Blue), 20) << "no dotted blank";
        EXPECT_EQ(before.count(answerBox, Shot::Red), 0) << "the answer shows before it is given";
        r.press("q1a");
        const Shot after(*r.h.stage);
        EXPECT_GT(after.count(answerBox, Shot::Red), 40) << "no answer in the blank";
        EXPECT_EQ(after.count(answerBox, Shot::Blue), 0) << "the answer runs into the stem";
        // A closing full stop of the question's own keeps its colour in every state.
        for (auto* p : stemPieces(q, r.firstChoice())) {
            if (p->text() != ".") continue;
            Rect b = shownOnStage(p);
            b.w -= closeUp;
            const bool red = std::string(cls) == "qc28_97";
            for (const Shot* s : {&before, &after}) {
                EXPECT_GT(s->count(b, red ? Shot::Red : Shot::Blue), 4);
                EXPECT_LE(s->count(b, red ? Shot::Blue : Shot::Red), 1);  // an edge pixel of the last letter
            }
        }
    }
}

TEST_F(ChoiceTest, AnAnswerSetIntoTheSentenceHasAWordGapOnEitherSide) {
    // Blanks stored after an answer, or a gap sized by them, once left wide gaps beside it.
    const double word = TextObject::point(" ", {"Simplified Arabic", 25, true, 0})->width();
    struct Case {
        const char* cls;
        int innerGap;  // blanks of the gap inside the stem; 0 when the answer stands between two pieces
    } cases[] = {{"qc4_74", 9}, {"qc7_77", 16}, {"qc25_94", 6}, {"qc27_96", 14}, {"qc5_75", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        OnStage r(c.cls);
        auto pieces = stemPieces(*r.q, r.firstChoice());
        ASSERT_GE(pieces.size(), c.innerGap ? 1u : 2u);
        double left = 0, right = 0;  // the ends of the words either side
        if (c.innerGap) {
            auto gap = pieces[0]->rangeRectsOf(std::string(size_t(c.innerGap), ' '));
            ASSERT_EQ(gap.size(), 1u);
            left = onStage(pieces[0]).x + gap[0].x;
            right = left + gap[0].w;
        } else {
            const Rect before = shownOnStage(pieces[0]), after = shownOnStage(pieces[1]);
            left = after.x + after.w;
            right = before.x;
        }
        const Rect answer = shownOnStage(r.q->yyy.get());
        // A dotted blank a little longer than the answer may widen both sides by a pixel or two.
        const double before = right - (answer.x + answer.w), after = answer.x - left;
        EXPECT_NEAR(before, after, 0.5);
        EXPECT_GE(before, word - 1);
        EXPECT_LE(before, word + 2.5);
    }
}

TEST_F(ChoiceTest, LongRightChoiceWrapsWhileTheOthersKeepOneLine) {
    OnStage r("qc12_82");
    ChoiceQuestion& q = *r.q;
    for (TextObject* t : {static_cast<TextObject*>(q.t1.get()), static_cast<TextObject*>(q.yyy.get())}) {
        EXPECT_EQ(t->kind(), TextKind::Paragraph);
        EXPECT_EQ(t->metrics().lines, 2) << t->name();
        EXPECT_LE(t->metrics().inkWidth, t->boxWidth()) << t->name();
    }
    EXPECT_DOUBLE_EQ(q.t1->boxWidth(), 158.15);
    EXPECT_DOUBLE_EQ(q.yyy->boxWidth(), 179.1);
    for (TextObject* t : {static_cast<TextObject*>(q.t2.get()), static_cast<TextObject*>(q.t3.get())})
        EXPECT_EQ(t->metrics().lines, 1);
    for (auto* p : stemPieces(q, q.t1.get())) EXPECT_EQ(p->metrics().lines, 1);
}

TEST_F(ChoiceTest, NumbersInStemsShowAtNormalWeightBetweenBoldParts) {
    for (const char* cls : {"qc2_72", "qc3_73", "qc7_77", "qc19_89"}) {
        SCOPED_TRACE(cls);
        OnStage r(cls);
        auto pieces = stemPieces(*r.q, r.q->t1.get());
        ASSERT_EQ(pieces.size(), 1u);
        TextObject& stem = *pieces[0];
        const auto& spans = stem.paragraphs().at(0).spans;
        ASSERT_EQ(spans.size(), 3u);
        EXPECT_TRUE(spans[0].bold);
        EXPECT_TRUE(spans[2].bold);
        EXPECT_FALSE(spans[1].bold);
        EXPECT_EQ(spans[1].family, "ALW Cool Hashimy.");
        for (auto& s : spans) {
            EXPECT_EQ(s.colour, 0x000099u);
            EXPECT_EQ(s.size, 25);
        }
        // Read from the right, the number comes after the first bold part and before the last.
        auto number = stem.rangeRectsOf(spans[1].text);
        // The words either side of the number.
        const std::string head = spans[0].text.substr(0, spans[0].text.find_last_not_of(' ') + 1);
        std::string tail = spans[2].text.substr(spans[2].text.find_first_not_of(' '));
        tail = tail.substr(0, tail.find(' '));
        const size_t headStart = head.rfind(' ') + 1;
        const size_t tailStart = spans[0].text.size() + spans[1].text.size() + spans[2].text.find_first_not_of(' ');
        auto before = stem.rangeRects(headStart, head.size());
        auto after = stem.rangeRects(tailStart, tailStart + tail.size());
        ASSERT_EQ(number.size(), 1u);
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(after.empty());
        EXPECT_LE(number[0].x + number[0].w, before[0].x + 0.5);
        EXPECT_LE(after[0].x + after[0].w, number[0].x + 0.5);
    }
}

Ptr<TextObject> text(const std::string& s, const std::string& family = "Simplified Arabic") {
    return TextObject::point(s, {family, 25, true, 0x000099});
}

TEST_F(ChoiceTest, RunsOfBlanksTakeTheWidthAskedForAndSingleBlanksKeepTheirs) {
    const std::string run(9, ' ');
    struct Case {
        std::string s;
        double asked;
    } cases[] = {{"يعد الرى" + run + "أوفر طرق", 120}, {"يعد الرى" + run + "أوفر طرق", 20}, {"  نص فى أوله", 80}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.asked);
        auto plain = text(c.s), widened = text(c.s);
        widened->setBlankRunWidth(c.asked);
        const size_t from = c.s.find("  "), to = c.s.find_first_not_of(' ', from);
        auto natural = plain->rangeRects(from, to), wide = widened->rangeRects(from, to);
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_NEAR(wide[0].w, c.asked, 0.01);
        EXPECT_NEAR(widened->width() - plain->width(), c.asked - natural[0].w, 0.01);
        // A single blank between words is left as the face draws it.
        const size_t single = c.s.find(' ', to);
        EXPECT_NEAR(widened->rangeRects(single, single + 1)[0].w, plain->rangeRects(single, single + 1)[0].w, 0.01);
        EXPECT_EQ(widened->text(), c.s);
    }
}

TEST_F(ChoiceTest, TextsPlacedByTheirBaselineSitOnOneLine) {
    // Full stops sit on the baseline in every face: their ink bottoms meet.
    Harness h(StageConfig{400, 120, 24});
    auto root = create<Sprite>();
    h.stage->setRoot(root);
    const double baseline = 70;
    std::vector<Ptr<TextObject>> texts = {text(".....", "Arial"), text(".....", "Simplified Arabic")};
    double x = 20;
    for (auto& t : texts) {
        t->at(x, baseline - t->metrics().baseline);
        EXPECT_GT(t->metrics().baseline, 0);
        EXPECT_LT(t->metrics().baseline, t->height());
        root->addChild(t);
        x += 150;
    }
    std::vector<uint32_t> px(400 * 120);
    Renderer().render(*h.stage, reinterpret_cast<uint8_t*>(px.data()), 400, 120, 400 * 4, 1, 0, 0);
    for (int i = 0; i < 2; ++i) {
        int lowest = -1;
        for (int y = 0; y < 120; ++y)
            for (int cx = 20 + 150 * i; cx < 150 + 150 * i; ++cx)
                if ((px[size_t(y) * 400 + cx] & 0xFF) > 0x40 && (px[size_t(y) * 400 + cx] >> 16 & 0xFF) < 0x80)
                    lowest = y;
        EXPECT_NEAR(lowest, baseline, 2) << i;
    }
}

// Sentence ink of a question, in stage pixels: its stem pieces, the blank and the answer.
TEST_F(ChoiceTest, PagerLettersAndFullStopsLineUpWithEveryQuestion) {
    Harness h;
    auto pager = h.start<Question_23>();
    auto on = [&](const std::string& text) {
        std::vector<TextObject*> out;
        for (auto& c : pager->children())
            if (auto* t = dynamic_cast<TextObject*>(c.get()))
                if (t->text() == text) out.push_back(t);
        return out;
    };
    for (int step = 1; step <= 75; ++step) {
        if (step > 1) ASSERT_EQ(h.click("/button_22"), "/button_22");
        ASSERT_EQ(pager->currentFrame(), step);
        if (step < 41) continue;
        SCOPED_TRACE("step " + std::to_string(step));
        ChoiceQuestion* q = nullptr;
        for (auto& c : pager->children())
            if (auto* cq = dynamic_cast<ChoiceQuestion*>(c.get())) q = cq;
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->member().step, step);
        TextObject* first = q->t1 ? q->t1.get() : nullptr;
        if (!first)
            for (auto& c : q->children())
                if (auto* t = dynamic_cast<ScriptableText*>(c.get()); t && t->name().empty()) first = t;
        ASSERT_NE(first, nullptr);
        TextObject* choices[3] = {first, q->t2.get(), q->t3.get()};
        StateButton* buttons[3] = {q->q1a.get(), q->q1b.get(), q->q1c.get()};
        const auto rowOf = choice::rowsOf(q->member());
        for (int i = 0; i < 3; ++i) {
            const char* letter = quiz::layout::kLetters[rowOf[size_t(i)]];
            auto shown = on(letter);
            ASSERT_EQ(shown.size(), 1u) << letter;
            const Rect l = onStage(shown[0]), c = onStage(choices[i]), b = onStage(buttons[i]);
            // On the choice's baseline, at the reading edge, as far from its choice as the
            // others, and on its button.
            const Rect ls = shownOnStage(shown[0]), cs = shownOnStage(choices[i]);
            EXPECT_NEAR(shown[0]->y() + shown[0]->metrics().baseline,
                        choices[i]->y() + q->y() + choices[i]->metrics().baseline, 0.5);
            EXPECT_NEAR(ls.x + ls.w, L::kLetterRight, 0.5);
            EXPECT_NEAR(ls.x - (cs.x + cs.w), L::kLetterGap, 0.5) << letter << " and its choice";
            EXPECT_TRUE(b.x <= l.x && l.x + l.w <= b.x + b.w) << letter << " off its button";
        }
        auto stops = on(".");
        ASSERT_EQ(stops.size(), q->member().pagerStop ? 1u : 0u);
        if (stops.empty()) continue;
        // Right after the finished sentence's last letter, on that letter's line: the answer's
        // last line, or the stem's words after an inner blank.
        double end = 1e9, baseline = q->y() + L::kStemBaseline;
        for (auto* p : stemPieces(*q, first)) end = std::min(end, shownOnStage(p).x);
        const auto answerLines = shownLines(*q->yyy);
        ASSERT_FALSE(answerLines.empty());
        const double answerEnd = q->yyy->stageMatrix().applyBounds(answerLines.back()).x;
        if (answerEnd < end) {
            end = answerEnd;
            baseline += answerLines.back().y - answerLines.front().y;
        }
        const Rect stop = shownOnStage(stops[0]);
        EXPECT_NEAR(stop.x + stop.w, end - L::kStopGap, 0.5);
        EXPECT_NEAR(stops[0]->y() + stops[0]->metrics().baseline, baseline, 0.5);
    }
}

// Were the right choice always beside the same letter, a pupil could score without reading.
// Each step's right choice stands on the row its member's key gives, no letter is right much
// more than a third of the time or three times running, and a press on a letter's row answers
// for the choice on that row.
TEST_F(ChoiceTest, TheRightChoiceStandsBesideItsKeyedLetterAndEachRowAnswersForItsChoice) {
    Harness h;
    auto pager = h.start<Question_23>();
    auto question = [&]() -> ChoiceQuestion* {
        for (auto& c : pager->children())
            if (auto* cq = dynamic_cast<ChoiceQuestion*>(c.get())) return cq;
        return nullptr;
    };
    auto letterAt = [&](size_t row) -> Point {
        for (auto& c : pager->children())
            if (auto* t = dynamic_cast<TextObject*>(c.get()); t && t->text() == quiz::layout::kLetters[row])
                return stageCentre(t);
        return {-1, -1};
    };
    const std::string tryAgain = "حاول مرة اخرى";
    std::array<int, 3> rightOn{};
    int run = 0, lastRow = -1;
    for (int step = 2; step <= 75; ++step) {
        ASSERT_EQ(h.click("/button_22"), "/button_22");
        if (step < 41) continue;
        SCOPED_TRACE("step " + std::to_string(step));
        ChoiceQuestion* q = question();
        ASSERT_NE(q, nullptr);
        TextObject* first = firstChoiceOf(*q);
        ASSERT_NE(first, nullptr);
        // Which choice stands on each letter's row, by baselines.
        std::array<int, 3> choiceOn{-1, -1, -1};
        for (size_t row = 0; row < 3; ++row) {
            const Point l = letterAt(row);
            ASSERT_GE(l.x, 0) << quiz::layout::kLetters[row];
            TextObject* choices[3] = {first, q->t2.get(), q->t3.get()};
            for (int i = 0; i < 3; ++i) {
                const Rect c = onStage(choices[i]);
                if (c.y <= l.y && l.y <= c.y + c.h) choiceOn[row] = i;
            }
        }
        const int rightRow = int(std::find(choiceOn.begin(), choiceOn.end(), 0) - choiceOn.begin());
        ASSERT_LT(rightRow, 3) << "the right choice stands beside no letter";
        EXPECT_EQ(rightRow, q->member().rightRow);
        ++rightOn[size_t(rightRow)];
        run = rightRow == lastRow ? run + 1 : 1;
        lastRow = rightRow;
        EXPECT_LE(run, 2) << "the same letter three times running";

        // The two wrong rows, pressed at their letters, dim their own choices; the answer shows
        // after the second.
        int wrongPressed = 0;
        for (size_t row = 0; row < 3; ++row) {
            if (int(row) == rightRow) continue;
            const int c = choiceOn[row];
            ASSERT_TRUE(c == 1 || c == 2);
            const Point l = letterAt(row);
            EXPECT_EQ(h.clickAt(l.x, l.y), pathOf(c == 1 ? q->q1b.get() : q->q1c.get()));
            h.tick();
            EXPECT_EQ((c == 1 ? q->t2 : q->t3)->alpha(), 0.5);
            EXPECT_EQ(q->txt->text(), tryAgain);
            EXPECT_EQ(q->yyy->alpha(), ++wrongPressed == 2 ? 1 : 0);
        }
        EXPECT_EQ(q->aa, 0);
        EXPECT_EQ(h.takeSounds(), (std::vector<std::string>{"play wrong", "play wrong"}));
        // Back and forth: the question comes again unanswered; its right row is pressed.
        ASSERT_EQ(h.click("/button_23"), "/button_23");
        ASSERT_EQ(h.click("/button_22"), "/button_22");
        q = question();
        ASSERT_NE(q, nullptr);
        const Point l = letterAt(size_t(rightRow));
        EXPECT_EQ(h.clickAt(l.x, l.y), pathOf(q->q1a.get()));
        h.tick();
        EXPECT_EQ(q->aa, 2);
        EXPECT_EQ(q->txt->text(), "أحسنت");
        EXPECT_EQ(q->yyy->alpha(), 1);
        EXPECT_EQ(q->t2->alpha(), 0.5);
        EXPECT_EQ(q->t3->alpha(), 0.5);
        EXPECT_EQ(h.takeSounds(), std::vector<std::string>{"play true1"});
    }
    for (size_t row = 0; row < 3; ++row)
        EXPECT_LE(rightOn[row], 14) << quiz::layout::kLetters[row] << " is right on " << rightOn[row] << " of 35 steps";
}

// A two-step clip standing in for the pager: the question on step 1, nothing on step 2.
class TwoSteps : public Clip {
public:
    TwoSteps() : Clip(2) {
        placeWith(1, 1, "question", typeid(ChoiceQuestion), [] { return makeChoiceQuestion("qc24_93"); });
        addFrameScript(1, [this] { stop(); });
        addFrameScript(2, [this] { stop(); });
    }
};

TEST_F(ChoiceTest, LeavingTheStepAndComingBackShowsTheQuestionUnanswered) {
    Harness h;
    auto pager = h.start<TwoSteps>();
    for (const char* first : {"/question/q1a", "/question/q1b"}) {
        SCOPED_TRACE(first);
        EXPECT_EQ(h.click(first), first);
        h.tick();
        pager->gotoAndStop(2);
        EXPECT_EQ(h.find("/question"), nullptr);
        pager->gotoAndStop(1);
        auto* q = dynamic_cast<ChoiceQuestion*>(h.find("/question"));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->aa, 0);
        EXPECT_EQ(q->txt->text(), "");
        EXPECT_EQ(q->yyy->alpha(), 0);
        EXPECT_EQ(q->t2->alpha(), 1);
        EXPECT_EQ(q->t3->alpha(), 1);
        EXPECT_NE(q->q1a->x(), -800);
        EXPECT_NE(q->q1b->x(), -800);
        EXPECT_NE(q->dot->x(), -800);
    }
}

}  // namespace
