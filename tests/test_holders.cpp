// The book's holders over files a pupil never sees made: a page file that names the viewer, a page
// whose read never ends, and a failed page whose result is still waiting when the next is asked for.
#include "tests/load_watch.h"
#include "tests/shell_support.h"

#include "book/book_viewer.h"
#include "book/register.h"
#include "common/movie_file.h"
#include "common/render.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string pageFile(int n) { return "vondrik/" + std::to_string(n) + kMovieExtension; }

// A program folder of small pages and the book movie.
class BookHolders : public testing::Test {
protected:
    void SetUp() override {
        // No text engine: its font matching runs a thread of its own, unseen by the race checker.
        registerBookClasses();
        dir_ = fs::temp_directory_path() / ("holders-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "vondrik");
        fs::path png = dir_ / "page.png";
        {
            Harness h(StageConfig{120, 170, 24});
            auto s = create<Shape>();
            s->rect(0, 0, 120, 170, {0xFFE8DCC0});
            h.stage->setRoot(s);
            ASSERT_TRUE(writeStagePng(*h.stage, png.string()));
        }
        std::ifstream in(png, std::ios::binary);
        page_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        for (int i = 1; i <= book::kPageCount; ++i) writePage(i, book::kPageClass);
        ASSERT_TRUE(writeMovieFile(dir_ / "pellumar.umv", book::kViewerClass, book::kWidth, book::kHeight, {}));
        saved_ = Stage::programDir();
        Stage::setProgramDir(dir_);
    }
    void TearDown() override {
        Stage::setProgramDir(saved_);
        fs::remove_all(dir_);
    }
    void writePage(int n, const char* rootClass) {
        ASSERT_TRUE(writeMovieFile(dir_ / pageFile(n), rootClass, book::kPageWidth, book::kPageHeight,
                                   {{book::kPagePicture, page_}}));
    }
    std::vector<std::uint8_t> page_;
    fs::path saved_, dir_;
};

// Frames pass until `done` holds; false after 20 s, a bound for a stuck worker and not a measure.
template <class F>
bool framesUntil(Harness& h, F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        h.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool shows(const BookViewer& v, int n) {
    auto page = v.imageLoader ? std::dynamic_pointer_cast<BookPage>(v.imageLoader->content()) : nullptr;
    return page && v.imageLoader->url() == pageFile(n) && v.imageLoader->status() == Loader::Status::Loaded;
}

size_t tracesWith(const Harness& h, const std::string& part) {
    size_t n = 0;
    for (auto& t : h.traces) n += t.find(part) != std::string::npos;
    return n;
}

}  // namespace

TEST_F(BookHolders, APageFileNamingTheViewerIsRefusedByThePageHolderAndByItsTile) {
    writePage(1, book::kViewerClass);
    Harness h(StageConfig{int(book::kWidth), int(book::kHeight), 24});
    auto viewer = h.start<BookViewer>();
    waitForPending(*h.stage->mailbox(), 0);
    h.tick(3);
    EXPECT_EQ(findAll<BookViewer>(viewer.get()).size(), 1u) << "a viewer nested in the page holder";
    EXPECT_EQ(viewer->imageLoader->status(), Loader::Status::Failed);
    EXPECT_TRUE(viewer->imageLoader->children().empty());
    EXPECT_EQ(viewer->imageTiles->tileAt(0)->state(), ThumbnailTile::State::Failed);
    ASSERT_EQ(h.traces.size(), 2u);
    EXPECT_EQ(tracesWith(h, "loader: refused \"vondrik/1.umv\": class BookViewer"), 1u);
    EXPECT_EQ(tracesWith(h, "thumbnail: cannot show \"vondrik/1.umv\": class BookViewer"), 1u);
    // The next page is shown as ever.
    h.click("/next_btn");
    ASSERT_TRUE(framesUntil(h, [&] { return shows(*viewer, 2); }));
    EXPECT_EQ(viewer->imageTiles->tileAt(1)->state(), ThumbnailTile::State::Shown);
}

TEST_F(BookHolders, AFailedPageWaitingForItsFrameLeavesTheNextPageShown) {
    fs::remove(dir_ / pageFile(1));
    Harness h(StageConfig{int(book::kWidth), int(book::kHeight), 24});
    auto viewer = h.start<BookViewer>();
    // Page 1 has failed, its result waits for the next frame; the pupil asks for page 2 first.
    ASSERT_TRUE(waitForPending(*h.stage->mailbox(), 0));
    ASSERT_EQ(h.click("/next_btn").rfind("/next_btn", 0), 0u);
    ASSERT_TRUE(waitForPending(*h.stage->mailbox(), 0));
    h.tick();
    EXPECT_TRUE(shows(*viewer, 2));
    EXPECT_EQ(tracesWith(h, "loader:"), 0u) << "the failure of a read no longer wanted is not told";
    EXPECT_EQ(tracesWith(h, "thumbnail: cannot show \"vondrik/1.umv\""), 1u);
}

TEST_F(BookHolders, APageWhoseReadNeverEndsHoldsUpNoOtherRead) {
    // Page 1 is read, for the page holder and for its tile, until the end of the test.
    WorkerWatch watch;
    watch.holdAt(pageFile(1), 0);
    ShellRun r;
    for (int visit = 0; visit < 5; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        ASSERT_EQ(r.h.click("/button_4"), "/button_4");
        BookViewer* v = nullptr;
        ASSERT_TRUE(framesUntil(r.h, [&] {
            auto all = findAll<BookViewer>(r.shell.get());
            return !all.empty() && (v = all[0]);
        })) << "the book never showed";
        ASSERT_TRUE(watch.waitUntilHeld());
        EXPECT_EQ(v->imageLoader->status(), Loader::Status::Loading);
        r.h.click(pathOf(v->next_btn.get()));
        ASSERT_TRUE(framesUntil(r.h, [&] { return shows(*v, 2); }));
        v->imageTiles->scrollToIndex(7);
        r.h.click(pathOf(v->imageTiles.get()) + "/strip/tile_7");
        ASSERT_TRUE(framesUntil(r.h, [&] { return shows(*v, 8); }));
        // Every tile in view shows (the held one is scrolled out of view).
        ASSERT_FALSE(v->imageTiles->inView(0));
        ASSERT_TRUE(framesUntil(r.h, [&] {
            for (int i = 0; i < book::kPageCount; ++i)
                if (v->imageTiles->inView(i) && v->imageTiles->tileAt(i)->state() != ThumbnailTile::State::Shown)
                    return false;
            return true;
        }));
        EXPECT_EQ(r.go("/ret"), 1);
    }
    watch.release();
    ASSERT_TRUE(waitForPending(*r.h.stage->mailbox(), 0));
    r.h.tick(2);
    EXPECT_TRUE(r.h.traces.empty()) << r.h.traces.front();
}
