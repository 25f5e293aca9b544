// A storm of presses, moves and releases over whatever is on screen, with frames passing in
// between: nothing crashes (the sanitizer build watches memory), and after every event and every
// frame the unit is in a state a pupil could have reached: the root rests only on its screens,
// the quiz pager and every answer marker stand still on one of their frames, every
// multiple-choice question is in one of its five states, the book shows only on the book
// frames, and there its page stands at one of the nine zoom scales, within its drag bounds when
// no drag runs, with the cursor "hand" exactly while a drag runs.
// Each seed runs 1500 events, enough to reach every screen and state checked at the end;
// UNIT_STORM_EVENTS=M runs M (the sanitizer build's long run). A failing seed prints itself;
// UNIT_STORM_SEED=N (and UNIT_STORM_EVENTS=M) replays it alone.
#include "tests/support.h"

#include "app/unit.h"
#include "book/book_viewer.h"
#include "book/register.h"
#include "common/button.h"
#include "common/loader.h"
#include "quiz/choice/choice_question.h"
#include "quiz/quiz_pager.h"
#include "quiz/true_false.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {

bool onBookFrames(int frame) { return frame == 40 || frame == 41; }

bool hasClassInTree(DisplayObject* root, const std::string& name) {
    bool found = false;
    visitTree(root, [&](DisplayObject* o) { found = found || o->className() == name; });
    return found;
}

// The state of a multiple-choice question, or "" when its fields match none of the five.
std::string choiceState(const ChoiceQuestion& q) {
    if (!q.t2 || !q.t3 || !q.yyy || !q.txt || !q.dot || !q.q1a || !q.q1b || !q.q1c) return "";
    auto alpha = [](const Ptr<ScriptableText>& t) { return t->alpha() == 1 ? 'F' : t->alpha() == 0.5 ? 'D' : '?'; };
    auto place = [](const DisplayObject& o) {
        return o.x() != -800 && o.y() != -800 ? 'I' : o.x() == -800 && o.y() == -800 ? 'A' : o.x() == -800 ? 'X' : '?';
    };
    const char shown = q.yyy->alpha() == 1 && q.yyy->visible()    ? 'S'
                       : q.yyy->alpha() == 0 || !q.yyy->visible() ? 'H'
                                                                  : '?';
    const std::string text = q.txt->text();
    const char said = text.empty() ? '-' : text == "أحسنت" ? 'R' : text == "حاول مرة اخرى" ? 'W' : '?';
    std::string key = std::to_string(q.aa) + alpha(q.t2) + alpha(q.t3) + shown + place(*q.q1a) + place(*q.q1b) +
                      place(*q.q1c) + place(*q.dot) + said;
    static const std::pair<const char*, const char*> states[] = {
        {"0FFHIIII-", "unanswered"}, {"0DFHIXIIW", "second ruled out"}, {"0FDHIIXIW", "third ruled out"},
        {"2DDSAAAAR", "answered"},   {"0DDSAXXAW", "revealed"},
    };
    for (auto& [k, name] : states)
        if (key == k) return name;
    return "";
}

struct Storm {
    Harness h;
    Ptr<UnitShell> shell;
    std::mt19937 rng;
    std::deque<std::string> recent;  // the last events, for the failure report
    std::set<int> restedOn;
    long events = 0;
    int deepestStep = 0;  // of the quiz pager
    std::set<std::string> choiceStates;
    std::set<double> bookScales;

    explicit Storm(unsigned seed) : rng(seed) {
        registerBookClasses();
        shell = h.start(createUnit());
    }

    void checkBook(const BookViewer& v, std::ostringstream& why) {
        static const double scales[] = {1.3, 1.8, 2.3, 2.8, 3.3, 3.8, 4.3, 4.8, 5.3};
        const DisplayObject& page = *v.imageHolder;
        bool known = false;
        for (double s : scales)
            if (std::abs(page.scaleY() - s) < 1e-9 && std::abs(page.scaleX() - s) < 1e-9) {
                known = true;
                bookScales.insert(s);
            }
        if (!known) why << "book page at scale " << page.scaleX() << " x " << page.scaleY() << "; ";
        const bool dragging = h.stage->dragged() != nullptr;
        if ((h.platform.cursor == CursorStyle::Hand) != dragging)
            why << "cursor " << (dragging ? "auto during a drag" : "hand with no drag") << "; ";
        if (!dragging && (page.x() < 100 || page.x() > 700 || page.y() < 100 || page.y() > 600))
            why << "book page left at " << page.x() << ", " << page.y() << " with no drag; ";
        const double id = v.currentImageID;
        if (!(id >= 0 && id < book::kPageCount && id == std::floor(id)))
            why << "book on entry " << id << "; ";
        else if (v.imageDP.size() == book::kPageCount && v.title_txt->text() != v.imageDP[size_t(id)].label)
            why << "book on entry " << id << " titled \"" << v.title_txt->text() << "\"; ";
    }

    // Empty when all holds; otherwise what does not.
    std::string broken() {
        std::ostringstream why;
        const int frame = shell->currentFrame();
        static const std::set<int> resting = {1, 3, 5, 7, 41};
        if (!shell->isPlaying() && !resting.count(frame)) why << "root stopped on frame " << frame << "; ";
        visitTree(shell.get(), [&](DisplayObject* o) {
            if (auto* m = dynamic_cast<TrueFalseMarker*>(o)) {
                if (m->isPlaying() || m->currentFrame() < 1 || m->currentFrame() > 3)
                    why << pathOf(m) << " on frame " << m->currentFrame() << (m->isPlaying() ? " playing" : "") << "; ";
            } else if (auto* c = dynamic_cast<ChoiceQuestion*>(o)) {
                if (choiceState(*c).empty())
                    why << pathOf(c) << " (" << c->className() << ") in no state; ";
                else
                    choiceStates.insert(choiceState(*c));
            } else if (auto* q = dynamic_cast<Question_23*>(o)) {
                deepestStep = std::max(deepestStep, q->currentFrame());
                if (q->isPlaying()) why << "quiz pager playing on step " << q->currentFrame() << "; ";
            } else if (auto* v = dynamic_cast<BookViewer*>(o)) {
                checkBook(*v, why);
            }
        });
        if (!onBookFrames(frame)) {
            if (h.platform.cursor != CursorStyle::Auto) why << "hand cursor on frame " << frame << "; ";
            bool loader = false;
            visitTree(shell.get(), [&](DisplayObject* o) { loader = loader || dynamic_cast<Loader*>(o); });
            if (loader || hasClassInTree(shell.get(), "BookViewer"))
                why << "book on the stage on frame " << frame << "; ";
        }
        return why.str();
    }

    // Objects a pupil could aim at: buttons and anything listening for the pointer.
    std::vector<DisplayObject*> targets() {
        std::vector<DisplayObject*> out;
        visitTree(shell.get(), [&](DisplayObject* o) {
            if (dynamic_cast<StateButton*>(o) || o->hasEventListener(EventType::Click) ||
                o->hasEventListener(EventType::PointerDown) || o->hasEventListener(EventType::ItemClick))
                if (o != shell.get()) out.push_back(o);
        });
        return out;
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    // Where the storm leans for a while: a screen's subtree, and its forward button.
    std::string focus, forward;
    void refocus() {
        static const std::pair<const char*, const char*> kinds[] = {
            {"", ""}, {"/quiz", "/quiz/button_22"}, {"/summary", "/summary/button_22"}, {"/mbk", "/mbk/#0/#0/zoomin"}};
        auto& k = kinds[rng() % std::size(kinds)];
        focus = k.first;
        forward = k.second;
        if (focus == "/mbk" && rng() % 2) forward = "/mbk/#0/#0/zoomout2";  // the book leans either way
    }

    // A random point, or one on a random target: within the focus while it is on the stage, and
    // there mostly its forward button, so that the storm goes deep into the pagers.
    Point somewhere(std::string& what) {
        auto t = targets();
        if (!focus.empty()) {
            std::vector<DisplayObject*> inside;
            for (auto* o : t)
                if (pathOf(o).rfind(focus + "/", 0) == 0) inside.push_back(o);
            if (!inside.empty()) {
                DisplayObject* fwd = rng() % 4 && !forward.empty() ? findByPath(shell.get(), forward) : nullptr;
                t = fwd && fwd->onStage() ? std::vector<DisplayObject*>{fwd} : inside;
            }
        }
        if (!t.empty() && rng() % 4 != 0) {
            DisplayObject* o = t[rng() % t.size()];
            Point c = stageCentre(o);
            what = pathOf(o);
            return {c.x + uniform(-6, 6), c.y + uniform(-6, 6)};
        }
        what.clear();
        return {uniform(-20, 1300), uniform(-20, 820)};
    }

    void note(const std::string& e) {
        recent.push_back(e);
        if (recent.size() > 24) recent.pop_front();
        ++events;
    }

    // Background loads finish before the next frame, so that a seed replays the same way.
    void settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (h.stage->pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // One event; returns what broke, if anything.
    std::string step() {
        std::string what;
        char buf[96];
        auto at = [&](const char* kind, DisplayObject* (Stage::*fn)(double, double), Point p) {
            std::snprintf(buf, sizeof buf, "%s %.1f %.1f", kind, p.x, p.y);
            note(std::string(buf) + (what.empty() ? "" : " (" + what + ")"));
            (h.stage.get()->*fn)(p.x, p.y);
            return broken();
        };
        auto pointer = [&](const char* kind, DisplayObject* (Stage::*fn)(double, double)) {
            return at(kind, fn, somewhere(what));
        };
        if (events % 1200 == 0) refocus();
        switch (rng() % 10) {
            case 0:
            case 1:
            case 2: {  // frames pass, checked one by one
                int n = 1 + int(rng() % 12);
                note("tick " + std::to_string(n));
                for (int i = 0; i < n; ++i) {
                    settle();
                    h.tick();
                    if (!shell->isPlaying()) restedOn.insert(shell->currentFrame());
                    if (auto b = broken(); !b.empty()) return b + "after frame " + std::to_string(i + 1);
                }
                return {};
            }
            case 3: return pointer("down", &Stage::pointerDown);
            case 4: return pointer("up", &Stage::pointerUp);
            case 5:
            case 6: return pointer("move", &Stage::pointerMove);
            default: {  // a click, as a pupil makes it: press, maybe slide, release near the press
                Point p = somewhere(what);
                if (auto b = at("down", &Stage::pointerDown, p); !b.empty()) return b;
                if (rng() % 4 == 0) {
                    p = somewhere(what);
                    if (auto b = at("move", &Stage::pointerMove, p); !b.empty()) return b;
                }
                return at("up", &Stage::pointerUp, {p.x + uniform(-2, 2), p.y + uniform(-2, 2)});
            }
        }
    }

    std::string report(unsigned seed, const std::string& why) {
        std::ostringstream os;
        os << "storm seed " << seed << " broke at event " << events << ": " << why << "\nlast events:\n";
        for (auto& e : recent) os << "  " << e << "\n";
        os << "replay: UNIT_STORM_SEED=" << seed << " UNIT_STORM_EVENTS=" << events
           << " unit-tests --gtest_filter='ClickStorm.*'\n";
        return os.str();
    }
};

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return end && *end == 0 && n > 0 ? n : fallback;
}

}  // namespace

TEST(ClickStorm, TheUnitSurvivesAndRestsOnAScreen) {
    std::vector<unsigned> seeds = {1, 7, 2024, 31337, 4242, 99, 123456, 8};
    long perSeed = envNumber("UNIT_STORM_EVENTS", 1500);
    if (long only = envNumber("UNIT_STORM_SEED", 0)) seeds = {unsigned(only)};
    long total = 0;
    int deepestStep = 0;
    std::set<int> restedOn;
    std::set<std::string> choiceStates;
    std::set<double> bookScales;
    for (unsigned seed : seeds) {
        Storm s(seed);
        std::string why;
        while (why.empty() && s.events < perSeed) why = s.step();
        if (why.empty()) {  // and once the pointer is left alone, the root comes to rest
            s.note("rest");
            for (int i = 0; i < 48 && why.empty(); ++i) {
                s.settle();
                s.h.tick();
                why = s.broken();
            }
            if (why.empty() && s.shell->isPlaying()) why = "root still playing after two seconds at rest";
        }
        if (!why.empty()) ADD_FAILURE() << s.report(seed, why);
        total += s.events;
        deepestStep = std::max(deepestStep, s.deepestStep);
        choiceStates.insert(s.choiceStates.begin(), s.choiceStates.end());
        bookScales.insert(s.bookScales.begin(), s.bookScales.end());
        restedOn.insert(s.restedOn.begin(), s.restedOn.end());
        s.h.traces.clear();
    }
    std::printf(
        "storm: %ld events over %zu seeds, quiz steps up to %d, %zu multiple-choice states met, %zu book scales\n",
        total, seeds.size(), deepestStep, choiceStates.size(), bookScales.size());
    if (seeds.size() > 1) {  // the storm went round every screen
        for (int f : {1, 3, 5, 7, 41}) EXPECT_TRUE(restedOn.count(f)) << "never rested on frame " << f;
        EXPECT_EQ(deepestStep, 75) << "the quiz was not paged through";
        EXPECT_EQ(choiceStates.size(), 5u) << "the questions were not taken through all their states";
        EXPECT_EQ(bookScales.size(), 9u) << "the book was not zoomed through all its scales";
    }
}
