// The unit shell as a pupil meets it: the menu from screen to screen, exit, the book frames
// with their loader, and the header texts and button faces.
#include "tests/shell_support.h"

#include "book/book_viewer.h"
#include "book/register.h"
#include "common/loader.h"
#include "common/movie_file.h"
#include "settings/settings.h"

#include <unistd.h>
#include <chrono>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Ret is not in this list. The route test checks it by itself, because it shows only where the
// root rests on frame 41.
const std::vector<std::string> kMenu = {"button_1", "button_2", "button_3", "button_4", "ext"};

// Asks the running shell about each menu name and keeps those on screen now. The result is a set,
// so it compares with a route's menu whatever the order.
std::set<std::string> menuShown(ShellRun& r) {
    std::set<std::string> out;
    for (auto& n : kMenu)
        if (r.shows("/" + n)) out.insert(n);
    return out;
}

}  // namespace

// Every route starts from a fresh ShellRun, so no listener or sound entry carries over from the
// route before. The trail text names the clicks made so far when a check fails.
TEST(ShellMenu, ShrinksScreenByScreenAndStopsSoundsBeforeEachMove) {
    struct Route {
        std::vector<std::string> clicks;
        int rest;
        std::set<std::string> menu;
    };
    // Routes only go towards higher numbers, because a screen drops its own button and those
    // before it. For example, button_1 then button_3 rests on 3, then on 7, where button_4 alone
    // is left of the menu.
    const std::vector<Route> routes = {
        {{}, 1, {"button_1", "button_2", "button_3", "button_4", "ext"}},
        {{"button_1"}, 3, {"button_2", "button_3", "button_4"}},
        {{"button_2"}, 5, {"button_3", "button_4"}},
        {{"button_3"}, 7, {"button_4"}},
        {{"button_4"}, 41, {}},
        {{"button_1", "button_2"}, 5, {"button_3", "button_4"}},
        {{"button_1", "button_3"}, 7, {"button_4"}},
        {{"button_1", "button_4"}, 41, {}},
        {{"button_2", "button_3"}, 7, {"button_4"}},
        {{"button_2", "button_4"}, 41, {}},
        {{"button_1", "button_2", "button_3", "button_4"}, 41, {}},
    };
    for (auto& route : routes) {
        ShellRun r;
        std::string trail = "start";
        for (auto& b : route.clicks) {
            trail += " > " + b;
            // The frame is read before the click because the sound entry carries the frame that
            // was left. Button_1 then button_3 must give stopall@1, then stopall@3. Comparing with
            // a one-element vector also rules out a second stop or any other sound command.
            int from = r.frame();
            r.audio.take();
            r.go("/" + b);
            EXPECT_EQ(r.audio.take(), std::vector<std::string>{"stopall@" + std::to_string(from)}) << trail;
        }
        EXPECT_EQ(r.frame(), route.rest) << trail;
        EXPECT_FALSE(r.shell->isPlaying()) << trail;
        EXPECT_EQ(menuShown(r), route.menu) << trail;
        EXPECT_EQ(r.shows("/ret"), route.rest == 41) << trail;
    }
}

TEST(ShellMenu, BookFramesAreNeverARestingFrame) {
    ShellRun r;
    // A bare click, not go: go gives the frame where the root comes to rest, which is 41, and
    // would run past the playing frame 40 checked here.
    r.h.click("/button_4");
    EXPECT_EQ(r.frame(), 40);
    EXPECT_TRUE(r.shell->isPlaying());
    r.h.tick();
    EXPECT_EQ(r.frame(), 41);
    EXPECT_FALSE(r.shell->isPlaying());
    r.h.tick(100);
    EXPECT_EQ(r.frame(), 41);
}

// Full-screen requests count the entries to two places, the start screen and the book frames. The
// number runs 1 at launch, 2 on the return, 3 at the book and 4 after Home, while the moves to
// frames 3 and 7 add nothing.
TEST(ShellMenu, ReturningToTheStartRewiresItAndAClickMovesOnce) {
    ShellRun r;
    EXPECT_EQ(r.h.platform.fullScreenRequests, 1);
    r.go("/button_1");
    EXPECT_EQ(r.go("/entry_rr/button_8"), 1);
    EXPECT_EQ(r.h.platform.fullScreenRequests, 2);
    // Counted after the second arrival on frame 1, where handlers added once more to the same
    // buttons would push the numbers above these.
    for (auto& n : {"/button_1", "/button_2", "/button_3", "/button_4"})
        EXPECT_EQ(r.h.find(n)->listenerCount(EventType::Click), 2u) << n;
    EXPECT_EQ(r.h.find("/ext")->listenerCount(EventType::Click), 1u);

    r.audio.take();
    EXPECT_EQ(r.go("/button_3"), 7);
    // One entry, although frame 1 has been entered twice: the click ran its stop and its move a
    // single time.
    EXPECT_EQ(r.audio.take(), std::vector<std::string>{"stopall@1"});

    EXPECT_EQ(r.go("/button_4"), 41);
    EXPECT_EQ(r.h.platform.fullScreenRequests, 3);
    r.audio.take();
    EXPECT_EQ(r.go("/ret"), 1);
    EXPECT_TRUE(r.audio.take().empty()) << "Home stops no sound";
    EXPECT_EQ(r.h.platform.fullScreenRequests, 4);
    EXPECT_EQ(r.go("/button_2"), 5);
}

// The match depends on case but not on position: "Microsoft Windows" quits, while "windows" takes
// the other route. Either way exit stops no sound and leaves the root on frame 1.
TEST(ShellExit, RouteFollowsTheSystemName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Windows 10", "quit"}, {"Microsoft Windows", "quit"}, {"Linux", "app"}, {"Android", "app"}, {"windows", "app"},
    };
    for (auto& [os, route] : cases) {
        ShellRun r;
        // Set after the shell has started, so the test passes only if the name is read at the
        // click and not remembered from launch.
        r.h.platform.os = os;
        r.audio.take();
        EXPECT_EQ(r.h.click("/ext"), "/ext");
        EXPECT_EQ(r.h.platform.exitRoute, route) << os;
        EXPECT_TRUE(r.audio.take().empty()) << os;
        EXPECT_EQ(r.frame(), 1) << os;
    }
}

TEST(ShellTexts, CourseAndHeaderTextsStandOnFrames1To39Only) {
    ShellRun r;
    const std::set<std::string> header = {"جغرافيا", "الصف الثانى الثانوى", settings::publisherName,
                                          settings::publisherCentre};
    for (int f = 1; f <= 41; ++f) {
        r.shell->gotoAndStop(f);
        std::set<std::string> shown;
        // Looks at the shell's direct children only. The font checks run just for texts that are
        // found; a missing one is caught by the set comparison after the loop.
        for (auto& c : r.shell->children())
            if (auto* t = dynamic_cast<TextObject*>(c.get()); t && header.count(t->text())) {
                shown.insert(t->text());
                const Span& s = spanOf(t);
                bool course = s.text == "جغرافيا" || s.text == "الصف الثانى الثانوى";
                EXPECT_EQ(s.family, course ? "Simplified Arabic" : "Arial");
                EXPECT_EQ(s.size, course ? 20 : 18);
                EXPECT_TRUE(s.bold);
                EXPECT_FALSE(t->scriptable());
            }
        EXPECT_EQ(shown, f <= 39 ? header : std::set<std::string>{}) << "frame " << f;
    }
}

TEST(ShellFaces, LabelColoursFollowTheLooks) {
    struct Face {
        std::string path, label, family;
        uint32_t up, over, down;
        bool shared;  // one label object in the over and down looks
    };
    const std::vector<Face> faces = {
        {"/button_1", "ملخص الوحدة", "Arial", 0x990000, 0x0000cc, 0x0000cc, true},
        {"/button_2", "أسئلة على الوحدة", "Arial", 0x990000, 0x0000cc, 0x0000cc, true},
        {"/button_3", "تعليمات", "Arial", 0x990000, 0x0000cc, 0x0000cc, true},
        {"/button_4", " الكتاب المدرسى", "Arial", 0x990000, 0x0000cc, 0x0000cc, true},
        {"/ext", "خروج", "Simplified Arabic", 0x003366, 0x990000, 0x003366, false},
    };
    ShellRun r;
    for (auto& f : faces) {
        auto* b = dynamic_cast<StateButton*>(r.h.find(f.path));
        ASSERT_NE(b, nullptr) << f.path;
        LookTexts l = looksOf(r.h, b);
        // The sizes are asserted before any element is used, since a failed ASSERT ends the test
        // instead of indexing an empty vector.
        ASSERT_EQ(l.up.size(), 1u);
        ASSERT_EQ(l.over.size(), 1u);
        ASSERT_EQ(l.down.size(), 1u);
        EXPECT_EQ(spanOf(l.up[0]).colour, f.up) << f.path;
        EXPECT_EQ(spanOf(l.over[0]).colour, f.over) << f.path;
        EXPECT_EQ(spanOf(l.down[0]).colour, f.down) << f.path;
        // Compares the objects, not their wording. Where over and down share one label their
        // colours cannot differ; exit has two labels, so its down look can go back to the up
        // colour.
        EXPECT_EQ(l.over[0] == l.down[0], f.shared) << f.path;
        EXPECT_NE(l.up[0], l.over[0]) << f.path;
        for (auto* t : {l.up[0], l.over[0], l.down[0]}) {
            EXPECT_EQ(t->text(), f.label);
            EXPECT_EQ(spanOf(t).family, f.family);
            EXPECT_EQ(spanOf(t).size, 20);
            EXPECT_TRUE(spanOf(t).bold);
            EXPECT_EQ(t->paragraphs()[0].align, Align::Centre);
        }
        EXPECT_EQ(r.frame(), 1) << "looking is not clicking";
    }

    // Home is on screen only at the book, so the root has to go there before its button can be
    // looked up.
    r.go("/button_4");
    auto* ret = dynamic_cast<StateButton*>(r.h.find("/ret"));
    ASSERT_NE(ret, nullptr);
    LookTexts home = looksOf(r.h, ret);
    for (auto* look : {&home.up, &home.over, &home.down}) {
        ASSERT_EQ(look->size(), 1u);
        const Span& s = spanOf(look->front());
        EXPECT_EQ(s.text, "الرئيسية");
        EXPECT_EQ(s.family, "Arial");
        EXPECT_EQ(s.size, 14);
        EXPECT_FALSE(s.bold);
    }
    EXPECT_EQ(r.frame(), 41);
}

// The number of items hardly changes because entries and the heading take the places the menu
// gives up. After button_1 three menu buttons remain, so two of the five items are entries or the
// heading; on the book frames Home is one of six and the other five are of that kind.
TEST(ShellLayout, TouchTargetsAreLargeOnTheStageAndApart) {
    // Five slots on every screen, with exit on the start screen and Home on the book frames.
    const std::vector<std::pair<std::vector<std::string>, size_t>> screens = {
        {{}, 6}, {{"button_1"}, 5}, {{"button_2"}, 5}, {{"button_3"}, 5}, {{"button_4"}, 6}};
    for (auto& [clicks, count] : screens) {
        ShellRun r;
        for (auto& c : clicks) r.go("/" + c);
        r.h.tick(30);
        // The shell's own controls: menu, exit, Home, and the entries' faces; the heading too.
        std::vector<DisplayObject*> items;
        for (auto* b : findAll<StateButton>(r.shell.get())) {
            // Buttons nested deeper, inside a screen's own content, are left out; only direct
            // children of the shell and side-menu buttons count.
            bool own = b->parent() == r.shell.get() || dynamic_cast<SideMenuButton*>(b);
            if (own) items.push_back(b);
        }
        for (auto* o : findAll<Clip>(r.shell.get()))
            if (o->name() == "heading") items.push_back(o);
        ASSERT_EQ(items.size(), count);
        for (size_t i = 0; i < items.size(); ++i) {
            Rect a = stageBounds(items[i]);
            EXPECT_GE(a.h, 48) << pathOf(items[i]);
            EXPECT_GE(a.x, 0);
            EXPECT_LE(a.x + a.w, 1280);
            EXPECT_LE(a.y + a.h, 800);
            for (size_t j = i + 1; j < items.size(); ++j) {
                Rect b = stageBounds(items[j]);
                // Two boxes are apart when, on either axis, one ends at or before the start of the
                // other. Touching edges pass: a box from 0 to 100 and one starting at 100 do not
                // overlap.
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << pathOf(items[i]) << " overlaps " << pathOf(items[j]);
            }
        }
    }
}

// ---- the book frames

namespace {

// Stands in for the book movie: a plain clip of known size.
class ShellFixtureBook : public Clip {
public:
    ShellFixtureBook() {
        auto s = create<Shape>();
        s->rect(0, 0, 400, 300, {0xFF336699});
        // The lambda holds the shape and hands back that same one whenever it is asked, so the
        // clip has a single page of 400 by 300.
        placeWith(1, 1, "page", typeid(Shape), [s] { return s; });
    }
};

class BookFrames : public testing::Test {
protected:
    void SetUp() override {
        registerBookClasses();
        // Under the one class the shell's holder accepts.
        registerMovieClass(book::kViewerClass,
                           [](const std::shared_ptr<const MovieAssets>&) { return create<ShellFixtureBook>(); });
        saved_ = Stage::programDir();
        // The process id keeps test programs running side by side out of each other's folder, and
        // the removal clears what an earlier run with the same id left.
        dir_ = fs::temp_directory_path() / ("shell-book-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Stage::setProgramDir(dir_);
    }
    // Class registrations and the program folder outlive a single test, so both are put back for
    // the tests that follow.
    void TearDown() override {
        registerBookClasses();
        Stage::setProgramDir(saved_);
        fs::remove_all(dir_);
    }
    void writeBook(const char* rootClass = book::kViewerClass) {
        std::string error;
        // A failed ASSERT returns from this helper alone, which is why it must return void; the
        // calling test carries on.
        ASSERT_TRUE(writeMovieFile(dir_ / "pellumar.umv", rootClass, 800, 600, {}, &error)) << error;
    }
    // Waits for the background reads; their results attach on the next frame.
    static void waitForLoads(ShellRun& r) {
        // When the ten seconds run out this returns without failing, and the caller's next checks
        // report the trouble.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (r.h.stage->pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static std::vector<ShellFixtureBook*> booksShown(ShellRun& r) { return findAll<ShellFixtureBook>(r.shell.get()); }

    fs::path saved_, dir_;
};

}  // namespace

TEST_F(BookFrames, EachVisitLoadsAnewAndHomeUnloadsOnlyTheLatest) {
    writeBook();
    ShellRun r;
    r.h.click("/button_4");
    // Frame 40's steps, before the root plays on.
    ASSERT_EQ(r.frame(), 40);
    // Holding the loader keeps it alive after the shell has let go of it, so its status can still
    // be read. It also means a later loader cannot reuse its address and pass for the same one.
    Ptr<Loader> first = r.shell->myLoader;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), r.shell->mbk.get());
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(first->y(), 30);
    EXPECT_EQ(first->scaleX(), 0.5);
    EXPECT_EQ(first->scaleY(), 0.5);
    EXPECT_EQ(r.shell->url.url, std::string("pellumar") + kMovieExtension);
    EXPECT_EQ(r.h.platform.fullScreenRequests, 2);
    EXPECT_EQ(r.shell->ret->listenerCount(EventType::Click), 1u);

    waitForLoads(r);
    r.h.tick();
    ASSERT_EQ(r.frame(), 41);
    auto books = booksShown(r);
    ASSERT_EQ(books.size(), 1u);
    // The loader's offset of 30 is not halved, because its scale applies to what is inside it and
    // not to its own position. The 400 by 300 page therefore covers 200 by 150 on the stage,
    // starting 30 below the holder's origin.
    Point origin = books[0]->localToStage({0, 0});
    EXPECT_EQ(origin.x, r.shell->mbk->x());
    EXPECT_EQ(origin.y, r.shell->mbk->y() + 30);
    EXPECT_EQ(books[0]->stageMatrix().a, 0.5);
    EXPECT_EQ(books[0]->stageMatrix().d, 0.5);

    EXPECT_EQ(r.go("/ret"), 1);
    EXPECT_TRUE(booksShown(r).empty());
    EXPECT_EQ(first->status(), Loader::Status::Empty);

    // Second visit, left by a side-menu entry: no unload by the shell, but the loader left the
    // stage with its holder and released the book there and then.
    r.go("/button_4");
    Ptr<Loader> second = r.shell->myLoader;
    EXPECT_NE(second, first);
    waitForLoads(r);
    r.h.tick();
    ASSERT_EQ(booksShown(r).size(), 1u);
    // A weak pointer, so that the test does not keep the book alive itself. The loader is still
    // held here, so expiry shows that it really dropped its content.
    WeakPtr<DisplayObject> secondBook = second->content();
    EXPECT_EQ(r.go("/entry_rr2/button_15"), 5);
    EXPECT_TRUE(booksShown(r).empty());
    EXPECT_EQ(second->status(), Loader::Status::Empty);
    EXPECT_TRUE(secondBook.expired()) << "the book movie is still held";

    // Third visit: Home unloads this one.
    r.go("/button_4");
    Ptr<Loader> third = r.shell->myLoader;
    EXPECT_NE(third, second);
    waitForLoads(r);
    r.h.tick();
    ASSERT_EQ(booksShown(r).size(), 1u);
    r.go("/ret");
    EXPECT_EQ(third->status(), Loader::Status::Empty);
    EXPECT_EQ(second->status(), Loader::Status::Empty);
    EXPECT_TRUE(booksShown(r).empty());
    for (int f = 0; f < 5; ++f, r.h.tick()) EXPECT_TRUE(booksShown(r).empty());
}

TEST_F(BookFrames, ALoadUnderWayNeverShowsOffTheBookFrames) {
    writeBook();
    {
        // Home before the load has finished: the holder has gone, the loader is unloaded safely.
        ShellRun r;
        r.h.click("/button_4");
        Ptr<Loader> loader = r.shell->myLoader;
        // Pressed with no frame in between, so the root leaves from frame 40 and the read may
        // still be running.
        EXPECT_EQ(r.h.click("/ret"), "/ret");
        EXPECT_EQ(r.frame(), 1);
        EXPECT_EQ(r.shell->mbk, nullptr);
        // The read is let finish first and frames pass afterwards, because a frame is what would
        // attach a late result.
        waitForLoads(r);
        for (int f = 0; f < 5; ++f, r.h.tick()) EXPECT_TRUE(booksShown(r).empty());
        EXPECT_EQ(loader->status(), Loader::Status::Empty);
    }
    {
        // A side-menu entry leaves while the finished read waits to be attached.
        ShellRun r;
        r.h.click("/button_4");
        Ptr<Loader> loader = r.shell->myLoader;
        waitForLoads(r);
        auto* entry = dynamic_cast<Symbol11_19*>(r.h.find("/entry_rr"));
        ASSERT_NE(entry, nullptr);
        Event e;
        // Calling the handler directly lets no frame pass between the end of the read and the
        // move, so the result is still unattached when the root leaves.
        entry->fl_ClickToGoToAndPlayFromFrame_11(e);
        EXPECT_EQ(r.rest(), 1);
        for (int f = 0; f < 5; ++f, r.h.tick()) EXPECT_TRUE(booksShown(r).empty());
        EXPECT_EQ(loader->status(), Loader::Status::Empty);
        EXPECT_EQ(loader->content(), nullptr);
    }
}

TEST_F(BookFrames, AMissingBookOrOneOfAnotherClassLeavesTheHolderEmptyWithOneTraceLine) {
    // The other class is one the program knows, and not the book's.
    for (const char* rootClass : {static_cast<const char*>(nullptr), book::kPageClass}) {
        SCOPED_TRACE(rootClass ? rootClass : "missing");
        fs::remove(dir_ / "pellumar.umv");
        if (rootClass) writeBook(rootClass);
        ShellRun r;
        r.h.click("/button_4");
        waitForLoads(r);
        // Several frames pass so that a failure reported again on each frame would show up as more
        // than one trace line.
        r.h.tick(3);
        ASSERT_EQ(r.frame(), 41);
        ASSERT_NE(r.shell->myLoader, nullptr);
        EXPECT_EQ(r.shell->myLoader->status(), Loader::Status::Failed);
        EXPECT_EQ(r.shell->myLoader->content(), nullptr);
        EXPECT_TRUE(r.shell->myLoader->children().empty());
        ASSERT_EQ(r.h.traces.size(), 1u);
        EXPECT_NE(r.h.traces[0].find("pellumar.umv"), std::string::npos) << r.h.traces[0];
        // Only a wrong class has a name to report; for the missing file the trace need only name
        // the file.
        if (rootClass) EXPECT_NE(r.h.traces[0].find(rootClass), std::string::npos) << r.h.traces[0];
        // Home here meets a loader that has failed, and the menu must still work afterwards.
        EXPECT_EQ(r.go("/ret"), 1);
        EXPECT_EQ(r.go("/button_1"), 3);
    }
}
