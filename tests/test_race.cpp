// Loads of the book movie and of its pages, started and cancelled in quick succession by Home,
// the side-menu entries and page turns, with the reads running on their worker threads meanwhile:
// a stand-in book of our own and the unit's book as the build makes it.
// Meant for the ThreadSanitizer build as much as for the others.
#include "tests/load_watch.h"
#include "tests/shell_support.h"

#include "book/book_viewer.h"
#include "book/register.h"
#include "common/movie_file.h"
#include "common/render.h"

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

// A stand-in book movie: a page loader that turns pages the way the book viewer does.
class RaceBook : public Sprite {
public:
    void start() override {
        page = create<Loader>();
        page->accept({"RacePage"});
        addChild(page);
        turn(1);
    }
    void turn(int n) { page->load(URLRequest("vondrik/" + std::to_string(n) + kMovieExtension)); }
    Ptr<Loader> page;
};
class RacePage : public Sprite {};

constexpr int kPages = 6;

// A picture of a quarter of the stage's size, drawn by the renderer.
std::vector<std::uint8_t> stagePicture(const fs::path& file, std::uint32_t argb) {
    Harness h;
    auto root = create<Sprite>();
    auto shape = create<Shape>();
    shape->rect(0, 0, 1280, 800, {.fill = argb});
    root->addChild(shape);
    h.stage->setRoot(root);
    EXPECT_TRUE(writeStagePng(*h.stage, file.string(), 0.25));
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LoadRace : public testing::Test {
protected:
    void SetUp() override {
        saved_ = Stage::programDir();
        dir_ = fs::temp_directory_path() / ("load-race-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "vondrik");
        Stage::setProgramDir(dir_);
        // Pages of a few pictures each, large enough that reads overlap with the clicks.
        std::vector<MoviePicture> pictures;
        for (int i = 0; i < 4; ++i)
            pictures.push_back(
                {"p" + std::to_string(i), stagePicture(dir_ / "p.png", 0xFF204060u + std::uint32_t(i) * 0x101010u)});
        // Under the name the shell's holder accepts.
        ASSERT_TRUE(writeMovieFile(dir_ / (std::string("pellumar") + kMovieExtension), book::kViewerClass, 2028, 1388,
                                   pictures));
        for (int n = 1; n <= kPages; ++n)
            ASSERT_TRUE(writeMovieFile(dir_ / "vondrik" / (std::to_string(n) + kMovieExtension), "RacePage", 852, 1206,
                                       pictures));
    }
    void TearDown() override {
        registerBookClasses();
        Stage::setProgramDir(saved_);
        fs::remove_all(dir_);
    }
    fs::path saved_, dir_;
};

// Until no read is under way (at most 30 s), then a frame, which attaches what was read.
void settle(ShellRun& r) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (r.h.stage->pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.h.tick();
}

// A live button of the given kind of object, or null.
template <class T>
StateButton* buttonIn(DisplayObject* root, std::mt19937& rng) {
    auto holders = findAll<T>(root);
    if (holders.empty()) return nullptr;
    auto buttons = findAll<StateButton>(holders[rng() % holders.size()]);
    return buttons.empty() ? nullptr : buttons[rng() % buttons.size()];
}

}  // namespace

// A book movie to race: where its files are, how a pupil turns its pages, and whether anything of
// it is on the stage.
struct RacedBook {
    const char* what;
    std::function<void()> registerClasses;
    fs::path folder;
    std::vector<unsigned> seeds;
    std::function<bool(ShellRun&, std::mt19937&)> turn;  // false when no book shows
    std::function<bool(DisplayObject*)> shows;
};

TEST_F(LoadRace, BookAndPagesStartedAndCancelledInQuickSuccession) {
    const std::vector<RacedBook> books = {
        {"stand-in book",
         [] {
             registerMovieClass(book::kViewerClass,
                                [](const std::shared_ptr<const MovieAssets>&) { return create<RaceBook>(); });
             registerMovieClass("RacePage",
                                [](const std::shared_ptr<const MovieAssets>&) { return create<RacePage>(); });
         },
         dir_,
         {11, 12, 13},
         [](ShellRun& r, std::mt19937& rng) {
             auto b = findAll<RaceBook>(r.shell.get());
             if (b.empty()) return false;
             b[0]->turn(1 + int(rng() % kPages));
             return true;
         },
         [](DisplayObject* root) { return !findAll<RaceBook>(root).empty() || !findAll<RacePage>(root).empty(); }},
        // The unit's own book movie and pages, as the build makes them beside the program.
        {"the book",
         registerBookClasses,
         saved_,
         {21},
         [](ShellRun& r, std::mt19937& rng) {
             auto v = findAll<BookViewer>(r.shell.get());
             if (v.empty()) return false;
             switch (rng() % 3) {
                 case 0: r.h.click(pathOf(v[0]->next_btn.get())); break;
                 case 1: r.h.click(pathOf(v[0]->prev_btn.get())); break;
                 default: {
                     const int i = int(rng() % book::kPageCount);
                     v[0]->imageTiles->scrollToIndex(i);
                     r.h.click(pathOf(v[0]->imageTiles.get()) + "/strip/tile_" + std::to_string(i));
                 }
             }
             return true;
         },
         [](DisplayObject* root) { return !findAll<BookViewer>(root).empty() || !findAll<BookPage>(root).empty(); }},
    };
    for (const RacedBook& book : books)
        for (unsigned seed : book.seeds) {
            SCOPED_TRACE(std::string(book.what) + ", seed " + std::to_string(seed));
            book.registerClasses();
            Stage::setProgramDir(book.folder);
            WorkerWatch watch;
            ShellRun r;
            std::mt19937 rng(seed);
            int visits = 0, turns = 0;
            for (int step = 0; step < 600; ++step) {
                DisplayObject* root = r.shell.get();
                switch (rng() % 7) {
                    case 0:
                        if (r.shows("/button_4")) visits += r.h.click("/button_4") == "/button_4";
                        break;
                    case 1:
                        if (r.shows("/ret") && rng() % 2) r.h.click("/ret");
                        break;
                    case 2:
                        if (auto* b = buttonIn<SideMenuEntry>(root, rng)) r.h.click(pathOf(b));
                        break;
                    case 3:
                    case 4: turns += book.turn(r, rng); break;
                    case 5: r.h.tick(1 + int(rng() % 3)); break;
                    default: settle(r); break;  // so that books and pages do show now and then
                }
                const int f = r.frame();
                if (f != 40 && f != 41) ASSERT_FALSE(book.shows(root)) << "the book off the book frames";
            }
            EXPECT_GT(visits, 20);
            EXPECT_GT(turns, 50);
            // Home at the end: every read stops or finishes, and nothing of the book stays.
            if (!r.shows("/ret")) r.go("/button_4");
            r.go("/ret");
            settle(r);
            ASSERT_EQ(r.h.stage->pendingLoads(), 0);
            r.h.tick(3);
            EXPECT_FALSE(book.shows(r.shell.get()));
            // A read under way and at most one cancelled read still stopping.
            EXPECT_LE(watch.mostReadsOfOneLoader(), 2);
            int started = 0, ended = 0;
            for (auto& e : watch.log()) started += e.rfind("start ", 0) == 0, ended += e.rfind("end ", 0) == 0;
            EXPECT_EQ(started, ended);
            EXPECT_GT(started, 20);
            EXPECT_TRUE(r.h.traces.empty()) << r.h.traces.front();
        }
}
