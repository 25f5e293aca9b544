// The school-book viewer, driven with the pointer: pages, titles, tiles, fades, zoom and dragging,
// alone on a stage of its own size and through the unit shell with the built files.
#include "tests/shell_support.h"

#include "book/book_viewer.h"
#include "book/register.h"
#include "common/movie_file.h"
#include "common/render.h"
#include "common/text_engine.h"
#include "common/tile_list.h"

#include <cairo.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string kFirstTitle = " ص مقدمة الوحدة";

std::string titleOf(int entry) {  // entry counted from 1
    if (entry == 1) return kFirstTitle;
    if (entry == 3) return " ص 53";
    return "ص " + std::to_string(entry + 50);
}
std::string sourceOf(int entry) { return "vondrik/" + std::to_string(entry) + ".umv"; }

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> pngOf(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.9, 0.8, 0.6);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(s, appendBytes, &out);
    cairo_surface_destroy(s);
    return out;
}

// The stage as the window draws it, one pixel a stage pixel.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(double x, double y) const { return px[size_t(int(y)) * w + size_t(int(x))]; }
};
Pixels render(Stage& s) {
    Pixels p{s.width(), s.height(), std::vector<uint32_t>(size_t(s.width()) * s.height())};
    Renderer r;
    r.render(s, reinterpret_cast<uint8_t*>(p.px.data()), p.w, p.h, p.w * 4, 1, 0, 0);
    return p;
}
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

void waitForLoads(Stage& stage) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (stage.pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The viewer as the root of a stage of its own size, reading page files from a folder of small
// fixture pages.
class BookViewerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        initTextEngine(Stage::programDir() / "fonts");
        registerBookClasses();
    }
    void SetUp() override {
        saved_ = Stage::programDir();
        dir_ = fs::temp_directory_path() / ("book-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "vondrik");
        const auto png = pngOf(28, 40);
        for (int i = 1; i <= book::kPageCount; ++i)
            ASSERT_TRUE(writeMovieFile(dir_ / sourceOf(i), book::kPageClass, book::kPageWidth, book::kPageHeight,
                                       {{book::kPagePicture, png}}));
        Stage::setProgramDir(dir_);
    }
    void TearDown() override {
        if (h_) waitForLoads(*h_->stage);
        h_.reset();
        Stage::setProgramDir(saved_);
        fs::remove_all(dir_);
    }
    BookViewer& start() {
        if (h_) waitForLoads(*h_->stage);
        h_.reset();  // first: a harness unhooks the trace sink when it goes
        h_ = std::make_unique<Harness>(StageConfig{int(book::kWidth), int(book::kHeight), 24});
        viewer_ = h_->start<BookViewer>();
        return *viewer_;
    }
    void settle() {
        waitForLoads(*h_->stage);
        h_->tick();
    }
    Harness& h() { return *h_; }
    DisplayObject* holder() { return viewer_->imageHolder.get(); }
    std::string click(const std::string& path) { return h_->click(path); }
    void clickTile(int index) {
        viewer_->imageTiles->scrollToIndex(index);
        const std::string path = "/imageTiles/strip/tile_" + std::to_string(index);
        ASSERT_EQ(h_->click(path).rfind(path, 0), 0u) << "tile " << index << " was not hit";
    }
    // What the viewer shows: its index, the loader's source and the title.
    void expectEntry(int entry, const std::string& where) {
        EXPECT_EQ(viewer_->currentImageID, entry - 1) << where;
        EXPECT_EQ(viewer_->imageLoader->url(), sourceOf(entry)) << where;
        EXPECT_EQ(viewer_->title_txt->text(), titleOf(entry)) << where;
    }
    // Press on the page where nothing stands above it, then move by (dx, dy).
    Point pressOnPage() {
        Point p{holder()->x() + 100, holder()->y() + 150};
        h_->stage->pointerMove(p.x, p.y);
        EXPECT_EQ(h_->stage->pointerDown(p.x, p.y) != nullptr, true);
        return p;
    }
    size_t tracesWith(const std::string& part) {
        size_t n = 0;
        for (auto& t : h_->traces) n += t.find(part) != std::string::npos;
        return n;
    }

    fs::path saved_, dir_;
    std::unique_ptr<Harness> h_;
    Ptr<BookViewer> viewer_;
};

}  // namespace

TEST_F(BookViewerTest, StartsOnTheIntroductionWithThePageListAsFixed) {
    BookViewer& v = start();
    expectEntry(1, "start-up");
    EXPECT_TRUE(v.transitionOn);
    EXPECT_EQ(v.transitionType, "Fade");
    EXPECT_EQ(holder()->alpha(), 1);
    h().tick(3);
    EXPECT_EQ(holder()->alpha(), 1) << "no fade runs at start-up";
    EXPECT_EQ(holder()->scaleX(), 2.8);
    EXPECT_EQ(holder()->scaleY(), 2.8);
    EXPECT_EQ(holder()->x(), 400);
    EXPECT_EQ(holder()->y(), 250);

    // The fixed text: no declaration, single-quoted titles, nothing between the elements.
    const std::string& xml = v.hardcodedXML;
    EXPECT_EQ(xml.rfind("<photos><image title=' ص مقدمة الوحدة'>1.umv</image><image title='ص 52'>2.umv</image>"
                        "<image title=' ص 53'>3.umv</image>",
                        0),
              0u);
    EXPECT_EQ(xml.find("</image> "), std::string::npos);
    EXPECT_EQ(xml.substr(xml.size() - 44), "<image title='ص 95'>45.umv</image></photos>");
    ASSERT_EQ(v.imageDP.size(), 45u);
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(v.imageDP[i].label, titleOf(i + 1));
        EXPECT_EQ(v.imageDP[i].source, sourceOf(i + 1));
        EXPECT_EQ(v.imageDP[i].imgID, i);
    }
    // The tiles show the list in order, captioned with the titles.
    ASSERT_EQ(v.imageTiles->length(), 45u);
    for (int i : {0, 2, 44}) EXPECT_EQ(v.imageTiles->tileAt(i)->source(), sourceOf(i + 1));
    // The title box keeps one line, centred, however long the title.
    for (const std::string& t :
         {kFirstTitle, std::string("ص 95"), std::string("ص مقدمة الوحدة الثالثة: جغرافية التنمية")}) {
        v.title_txt->setText(t);
        EXPECT_EQ(v.title_txt->metrics().lines, 1) << t;
        auto rects = v.title_txt->rangeRects(0, t.size());
        ASSERT_EQ(rects.size(), 1u) << t;
        EXPECT_NEAR(rects[0].x + rects[0].w / 2, 107.65 / 2, 1.5) << t;
    }
    v.title_txt->setText(kFirstTitle);
    settle();
    EXPECT_EQ(v.imageLoader->status(), Loader::Status::Loaded);
}

TEST_F(BookViewerTest, NextAndPreviousWrapAroundAndFadeEachTime) {
    BookViewer& v = start();
    for (int entry = 2; entry <= 46; ++entry) {
        const int shown = entry == 46 ? 1 : entry;
        h().tick(8);  // the last fade has ended
        ASSERT_EQ(holder()->alpha(), 1);
        ASSERT_EQ(click("/next_btn"), "/next_btn");
        expectEntry(shown, "next to entry " + std::to_string(shown));
        EXPECT_EQ(holder()->alpha(), 0) << "the holder fades in from transparent";
        EXPECT_EQ(v.imageLoader->status(), Loader::Status::Loading);
        EXPECT_EQ(v.title_txt->metrics().lines, 1) << titleOf(shown);
    }
    // The fade takes a quarter of a second and ends opaque.
    h().tick(3);
    EXPECT_GT(holder()->alpha(), 0);
    EXPECT_LT(holder()->alpha(), 1);
    h().tick(4);
    EXPECT_EQ(holder()->alpha(), 1);

    // Previous walks back through every entry, wrapping only below the first.
    for (int entry = 45; entry >= 0; --entry) {
        const int shown = entry == 0 ? 45 : entry;
        h().tick(8);
        ASSERT_EQ(click("/prev_btn"), "/prev_btn");
        expectEntry(shown, "previous to entry " + std::to_string(shown));
        EXPECT_EQ(holder()->alpha(), 0);
    }
    h().tick(8);
    ASSERT_EQ(click("/prev_btn"), "/prev_btn");
    expectEntry(44, "previous on entry 45");

    // Two quick clicks: two entries on, each with its own fade and its own request.
    h().tick(8);
    click("/next_btn");
    expectEntry(45, "first quick next");
    h().tick(2);
    const double midFade = holder()->alpha();
    EXPECT_GT(midFade, 0);
    click("/next_btn");
    expectEntry(1, "second quick next");
    EXPECT_EQ(holder()->alpha(), 0) << "the second click starts a fade of its own";
    settle();
    EXPECT_EQ(v.imageLoader->status(), Loader::Status::Loaded);
    EXPECT_EQ(v.imageLoader->url(), sourceOf(1));
}

TEST_F(BookViewerTest, TileClicksShowTheirEntryAtOnceWithoutAFade) {
    BookViewer& v = start();
    settle();
    clickTile(2);
    expectEntry(3, "tile 3");
    EXPECT_EQ(holder()->alpha(), 1);
    h().tick();
    EXPECT_EQ(holder()->alpha(), 1);

    // The tile of the page shown asks for the same page again.
    settle();
    ASSERT_EQ(v.imageLoader->status(), Loader::Status::Loaded);
    clickTile(2);
    expectEntry(3, "tile 3 again");
    EXPECT_EQ(v.imageLoader->status(), Loader::Status::Loading);
    EXPECT_EQ(holder()->alpha(), 1);

    // Next goes on from the clicked entry; after the last tile it wraps to the first.
    click("/next_btn");
    expectEntry(4, "next after tile 3");
    h().tick(8);
    clickTile(44);
    expectEntry(45, "tile 45");
    click("/next_btn");
    expectEntry(1, "next after tile 45");
    EXPECT_EQ(v.imageTiles->length(), 45u) << "binding again keeps the list";
}

TEST_F(BookViewerTest, ZoomStepsTestBeforeTheyStepAndLeaveThePositionAlone) {
    BookViewer& v = start();
    struct Row {
        const char* button;
        int clicks;
        std::vector<double> scales;  // after each click
    };
    const std::vector<Row> rows = {
        {"/zoomin", 6, {3.3, 3.8, 4.3, 4.8, 5.3, 5.3}},
        {"/zoomout2", 9, {4.8, 4.3, 3.8, 3.3, 2.8, 2.3, 1.8, 1.3, 1.3}},
        {"/zoomin", 3, {1.8, 2.3, 2.8}},
        {"/zoomout2", 4, {2.3, 1.8, 1.3, 1.3}},
    };
    // On a bound as well as inside them.
    holder()->setPosition(100, 600);
    for (auto& row : rows) {
        for (int i = 0; i < row.clicks; ++i) {
            ASSERT_EQ(click(row.button), row.button);
            EXPECT_NEAR(holder()->scaleY(), row.scales[i], 1e-9) << row.button << " click " << i + 1;
            EXPECT_EQ(holder()->scaleX(), holder()->scaleY());
            EXPECT_EQ(holder()->x(), 100);
            EXPECT_EQ(holder()->y(), 600);
        }
    }

    // Reset acts on the press alone; the release elsewhere and any click do nothing more.
    click("/zoomin");
    Point c = stageCentre(v.normals.get());
    h().stage->pointerMove(c.x, c.y);
    h().stage->pointerDown(c.x, c.y);
    EXPECT_EQ(holder()->scaleX(), 2.8);
    EXPECT_EQ(holder()->scaleY(), 2.8);
    EXPECT_EQ(holder()->x(), 400);
    EXPECT_EQ(holder()->y(), 250);
    holder()->setPosition(500, 300);
    h().stage->pointerMove(5, 5);
    h().stage->pointerUp(5, 5);
    EXPECT_EQ(holder()->x(), 500);
    click("/normals");
    EXPECT_EQ(holder()->x(), 400);
}

TEST_F(BookViewerTest, DragIsBoundedOnPressAndOnReleaseOnly) {
    BookViewer& v = start();
    struct Row {
        double toX, toY;    // where the drag takes the holder's origin
        double endX, endY;  // after the release over the holder
    };
    const std::vector<Row> rows = {
        {900, 50, 700, 100}, {650, 300, 650, 300}, {1300, 900, 700, 600}, {300, 700, 300, 600}};
    for (auto& row : rows) {
        click("/normals");
        Point p = pressOnPage();
        EXPECT_EQ(holder()->x(), 400) << "a press inside the bounds does not move it";
        EXPECT_EQ(h().platform.cursor, CursorStyle::Hand);
        Point to{p.x + row.toX - 400, p.y + row.toY - 250};
        h().stage->pointerMove(to.x, to.y);
        EXPECT_EQ(holder()->x(), row.toX) << "no bounds while dragging";
        EXPECT_EQ(holder()->y(), row.toY);
        ASSERT_EQ(h().stage->hitTestStage(to.x, to.y) != nullptr, true);
        h().stage->pointerUp(to.x, to.y);
        EXPECT_EQ(holder()->x(), row.endX);
        EXPECT_EQ(holder()->y(), row.endY);
        EXPECT_EQ(h().platform.cursor, CursorStyle::Auto);
        EXPECT_EQ(h().stage->dragged(), nullptr);
    }

    // A release over a control leaves the drag running, the cursor "hand" and the control unclicked.
    click("/normals");
    pressOnPage();
    Point next = stageCentre(v.next_btn.get());
    h().stage->pointerMove(next.x, next.y);
    h().stage->pointerUp(next.x, next.y);
    EXPECT_EQ(h().platform.cursor, CursorStyle::Hand);
    EXPECT_EQ(h().stage->dragged(), holder());
    expectEntry(1, "release over next");
    // A reset during the drag acts on the press; the release and the click at the same pixel do
    // nothing more, and the drag runs on.
    click("/zoomin");
    Point reset = stageCentre(v.normals.get());
    h().stage->pointerMove(reset.x, reset.y);
    ASSERT_NE(holder()->x(), 400);
    auto expectReset = [&](const char* when) {
        EXPECT_EQ(holder()->scaleX(), 2.8) << when;
        EXPECT_EQ(holder()->scaleY(), 2.8) << when;
        EXPECT_EQ(holder()->x(), 400) << when;
        EXPECT_EQ(holder()->y(), 250) << when;
    };
    h().stage->pointerDown(reset.x, reset.y);
    expectReset("after the press");
    h().stage->pointerUp(reset.x, reset.y);
    expectReset("after the release");
    EXPECT_EQ(h().stage->dragged(), holder());
    // Back where nothing stands above the page: the release there ends the drag.
    h().stage->pointerMove(1000, 200);
    h().stage->pointerUp(1000, 200);
    EXPECT_EQ(h().platform.cursor, CursorStyle::Auto);
    EXPECT_EQ(h().stage->dragged(), nullptr);
    Point page{1000, 200};
    const double x = holder()->x(), y = holder()->y();
    h().stage->pointerMove(page.x + 300, page.y + 300);
    EXPECT_EQ(holder()->x(), x);
    EXPECT_EQ(holder()->y(), y);

    // Zoomed and dragged, the holder keeps scale and place through every kind of page change.
    click("/zoomin");
    click("/zoomin");
    click("/next_btn");
    click("/prev_btn");
    clickTile(5);
    h().tick(8);
    EXPECT_NEAR(holder()->scaleX(), 3.8, 1e-9);
    EXPECT_EQ(holder()->x(), x);
    EXPECT_EQ(holder()->y(), y);
    EXPECT_EQ(holder()->alpha(), 1);
}

// A drag left running can leave the holder beyond the bounds; the next press on it brings it back
// at once, before any release.
TEST_F(BookViewerTest, PressOnAHolderBeyondTheBoundsBringsItWithinThem) {
    BookViewer& v = start();
    Point p = pressOnPage();
    Point far{p.x + 500, p.y - 200};
    h().stage->pointerMove(far.x, far.y);
    Point next = stageCentre(v.next_btn.get());
    h().stage->pointerMove(next.x, next.y);
    h().stage->pointerUp(next.x, next.y);
    ASSERT_EQ(h().stage->dragged(), holder());
    h().stage->pointerMove(far.x, far.y);
    ASSERT_EQ(holder()->x(), 900);
    ASSERT_EQ(holder()->y(), 50);
    ASSERT_EQ(h().stage->pointerDown(far.x, far.y)->stage(), h().stage.get());
    EXPECT_EQ(holder()->x(), 700) << "the press applies the bounds";
    EXPECT_EQ(holder()->y(), 100);
    EXPECT_EQ(h().stage->dragged(), holder());
    h().stage->pointerUp(far.x, far.y);
    EXPECT_EQ(holder()->x(), 700);
    EXPECT_EQ(holder()->y(), 100);
    EXPECT_EQ(h().stage->dragged(), nullptr);
}

// Each control answers over its whole plate and lights up alike under the pointer and the press.
TEST_F(BookViewerTest, EveryControlAnswersOverItsWholePlateAndLightsUpAlike) {
    BookViewer& v = start();
    settle();
    constexpr uint32_t kEdge = 0xFFB08D57;  // the plates' rim
    std::optional<uint32_t> lit;
    for (StateButton* b : {v.next_btn.get(), v.prev_btn.get(), v.zoomin.get(), v.zoomout2.get(), v.normals.get()}) {
        SCOPED_TRACE(pathOf(b));
        // The plate as drawn: from the control's centre out to its rim, each way.
        Pixels up = render(*h().stage);
        Point c = stageCentre(b);
        auto rim = [&](int dx, int dy) {
            for (int d = 1; d < 200; ++d)
                if (near(up.at(c.x + dx * d, c.y + dy * d), kEdge, 12)) return d;
            return 0;
        };
        const int left = rim(-1, 0), right = rim(1, 0), top = rim(0, -1), bottom = rim(0, 1);
        ASSERT_TRUE(left && right && top && bottom) << "a plate around the control";
        const Rect plate{c.x - left, c.y - top, double(left + right), double(top + bottom)};
        EXPECT_GT(plate.w, 150);
        EXPECT_GT(plate.h, 150);
        const Point band{plate.x + plate.w / 2, plate.y + plate.h - 8};  // the plate's lower band
        const Point fill{plate.x + 8, plate.y + plate.h / 2};
        for (Point p : {band, Point{plate.x + 8, plate.y + 8}, Point{plate.x + plate.w - 8, plate.y + 8},
                        Point{plate.x + plate.w - 8, plate.y + plate.h - 8}, c})
            EXPECT_EQ(
                h().stage->hitTestStage(p.x, p.y) ? pathOf(h().stage->hitTestStage(p.x, p.y)).rfind(pathOf(b), 0) : 1,
                0u)
                << "hit at " << p.x - plate.x << "," << p.y - plate.y << " of the plate";

        h().stage->pointerMove(band.x, band.y);
        EXPECT_EQ(b->state(), StateButton::State::Over);
        const uint32_t over = render(*h().stage).at(fill.x, fill.y);
        EXPECT_FALSE(near(over, up.at(fill.x, fill.y), 8)) << "the plate lights up under the pointer";
        if (!lit) lit = over;
        EXPECT_TRUE(near(over, *lit, 2)) << "lit as the others are";
        if (b == v.normals.get()) continue;  // a press there resets, tried elsewhere
        h().stage->pointerDown(band.x, band.y);
        EXPECT_EQ(b->state(), StateButton::State::Down);
        EXPECT_TRUE(near(render(*h().stage).at(fill.x, fill.y), *lit, 2)) << "pressed, lit the same";
        h().stage->pointerMove(5, 5);
        h().stage->pointerUp(5, 5);
        EXPECT_EQ(b->state(), StateButton::State::Up);
    }
}

// What the page shows is not covered by anything but the controls on their plates: not by the
// placeholder under it, nor by the header lines when it is zoomed up to the top.
TEST_F(BookViewerTest, NothingButTheControlsCoversTheLoadedPage) {
    struct Row {
        const char* what;
        int zoomIns;
        double x, y;  // where a drag takes the holder
    };
    const std::vector<Row> rows = {{"at start-up", 0, 400, 250},
                                   {"largest zoom at the top bound", 5, 400, 100},
                                   {"largest zoom at the top-left corner of the bounds", 5, 100, 100}};
    const uint32_t kPage = 0xFFE6CC99;  // the fixture pages' colour
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        BookViewer& v = start();
        settle();
        ASSERT_EQ(v.imageLoader->status(), Loader::Status::Loaded);
        for (int i = 0; i < row.zoomIns; ++i) click("/zoomin");
        Point p = pressOnPage();
        Point to{p.x + row.x - 400, p.y + row.y - 250};
        h().stage->pointerMove(to.x, to.y);
        h().stage->pointerUp(to.x, to.y);
        ASSERT_EQ(holder()->x(), row.x);
        ASSERT_EQ(holder()->y(), row.y);
        h().tick(8);

        std::vector<Rect> covers;
        for (const char* c :
             {"/next_btn", "/prev_btn", "/zoomin", "/zoomout2", "/normals", "/imageTiles", "/title_plate"}) {
            DisplayObject* o = h().find(c);
            ASSERT_NE(o, nullptr) << c;
            Rect r = stageBounds(o);
            covers.push_back({r.x - 2, r.y - 2, r.w + 4, r.h + 4});  // and the plates' rims
        }
        // One fixture pixel in from the page's edges, where the picture is scaled up smoothly.
        const double inset = 10 * holder()->scaleX() + 1;
        Rect page = stageBounds(holder()).intersect({0, 0, book::kWidth, book::kHeight});
        page = {page.x + inset, page.y + inset, page.w - 2 * inset, page.h - 2 * inset};
        Pixels shown = render(*h().stage);
        int checked = 0, wrong = 0;
        for (double y = page.y; y < page.y + page.h; y += 9)
            for (double x = page.x; x < page.x + page.w; x += 9) {
                Point q{x, y};
                if (std::any_of(covers.begin(), covers.end(), [&](const Rect& r) { return r.contains(q); })) continue;
                ++checked;
                if (!near(shown.at(x, y), kPage, 2) && wrong++ < 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << shown.at(x, y);
            }
        EXPECT_GT(checked, 2000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BookViewerTest, DamagedPageFilesLeaveACalmPlaceholder) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Row> rows = {
        {"missing", [](const fs::path& f) { fs::remove(f); }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"not a movie file",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "<html>not a page</html>"; }},
        {"a movie without a picture",
         [](const fs::path& f) { writeMovieFile(f, book::kPageClass, book::kPageWidth, book::kPageHeight, {}); }},
    };
    for (auto& row : rows) {
        row.damage(dir_ / sourceOf(2));
        BookViewer& v = start();
        settle();
        h().traces.clear();
        click("/next_btn");
        expectEntry(2, row.what);
        settle();
        h().tick(8);
        auto* placeholder = v.imageHolder->childByName("placeholder").get();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_TRUE(placeholder->visible());
        auto page = v.imageLoader->content();
        EXPECT_TRUE(!page || !dynamic_cast<Sprite&>(*page).childByName("page")) << row.what;
        EXPECT_EQ(tracesWith("vondrik/2.umv"), 1u) << row.what;
        // Tile 2 shows its own placeholder; the viewer goes on working.
        EXPECT_NE(v.imageTiles->tileAt(1)->state(), ThumbnailTile::State::Shown) << row.what;
        click("/next_btn");
        expectEntry(3, row.what);
        settle();
        EXPECT_EQ(v.imageLoader->status(), Loader::Status::Loaded) << row.what;
        ASSERT_TRUE(writeMovieFile(dir_ / sourceOf(2), book::kPageClass, book::kPageWidth, book::kPageHeight,
                                   {{book::kPagePicture, pngOf(28, 40)}}));
    }
}

TEST_F(BookViewerTest, AnyPagePictureFitsThePageBox) {
    struct Row {
        int w, h;
    };
    for (auto row : std::vector<Row>{{852, 1206}, {2000, 1000}, {100, 400}, {3, 2}}) {
        ASSERT_TRUE(writeMovieFile(dir_ / sourceOf(1), book::kPageClass, book::kPageWidth, book::kPageHeight,
                                   {{book::kPagePicture, pngOf(row.w, row.h)}}));
        BookViewer& v = start();
        settle();
        auto page = v.imageLoader->content();
        ASSERT_NE(page, nullptr);
        auto* pic = dynamic_cast<Picture*>(dynamic_cast<Sprite&>(*page).childByName("page").get());
        ASSERT_NE(pic, nullptr) << row.w << "x" << row.h;
        Rect r = pic->localMatrix().applyBounds(pic->localBounds());
        EXPECT_GE(r.x, -1e-9);
        EXPECT_GE(r.y, -1e-9);
        EXPECT_LE(r.x + r.w, book::kPageWidth + 1e-9);
        EXPECT_LE(r.y + r.h, book::kPageHeight + 1e-9);
        EXPECT_TRUE(std::abs(r.w - book::kPageWidth) < 1e-6 || std::abs(r.h - book::kPageHeight) < 1e-6)
            << row.w << "x" << row.h << " fills the box one way";
        EXPECT_NEAR(r.w / r.h, double(row.w) / row.h, 1e-6);
    }
}

// The whole road with the files the build made: the book loads into the shell's holder at half
// size, works, Home unloads it, and the next visit starts afresh.
TEST(BookThroughTheShell, LoadsWorksUnloadsAndStartsAfresh) {
    initTextEngine(Stage::programDir() / "fonts");
    registerBookClasses();
    ASSERT_TRUE(fs::exists(Stage::programDir() / "pellumar.umv")) << "the build makes the book's files";
    ShellRun r;
    auto viewers = [&] { return findAll<BookViewer>(r.shell.get()); };
    auto visit = [&]() -> BookViewer* {
        r.h.click("/button_4");
        waitForLoads(*r.h.stage);
        r.h.tick();
        waitForLoads(*r.h.stage);
        r.h.tick();
        auto vs = viewers();
        return vs.size() == 1 ? vs[0] : nullptr;
    };
    auto clickOn = [&](DisplayObject* o) {
        Point c = stageCentre(o);
        return r.h.clickAt(c.x, c.y).rfind(pathOf(o), 0) == 0;
    };

    BookViewer* v = visit();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->stageMatrix().a, 0.5);
    EXPECT_EQ(v->imageLoader->status(), Loader::Status::Loaded);
    EXPECT_EQ(v->imageLoader->url(), sourceOf(1));
    EXPECT_EQ(r.h.traces, std::vector<std::string>{});
    // The page at the start-up zoom stands clear of the controls, within the viewer.
    Rect page = stageBounds(v->imageHolder.get());
    Rect area = stageBounds(v);
    EXPECT_GE(page.x, area.x);
    EXPECT_LE(page.y + page.h, area.y + area.h);
    for (DisplayObject* c : std::initializer_list<DisplayObject*>{
             v->next_btn.get(), v->prev_btn.get(), v->zoomin.get(), v->zoomout2.get(), v->normals.get(),
             static_cast<DisplayObject*>(v->imageTiles.get()), static_cast<DisplayObject*>(v->title_txt.get())}) {
        Rect b = stageBounds(c);
        const bool apart =
            b.x >= page.x + page.w || b.x + b.w <= page.x || b.y >= page.y + page.h || b.y + b.h <= page.y;
        EXPECT_TRUE(apart) << pathOf(c);
        EXPECT_GE(std::min(b.w, b.h), c == v->title_txt.get() ? 0 : 48) << pathOf(c) << " is big enough to touch";
    }

    ASSERT_TRUE(clickOn(v->next_btn.get()));
    ASSERT_TRUE(clickOn(v->zoomin.get()));
    EXPECT_EQ(v->currentImageID, 1);
    EXPECT_NEAR(v->imageHolder->scaleY(), 3.3, 1e-9);
    // Zoomed to the most, the page still paints only inside the viewer.
    for (int i = 0; i < 5; ++i) clickOn(v->zoomin.get());
    EXPECT_NEAR(v->imageHolder->scaleY(), 5.3, 1e-9);
    // Full screen on a 1920 x 1200 display, the page and the thumbnails are not scaled up.
    const double screen = Renderer::fit(r.h.stage->width(), r.h.stage->height(), 1920, 1200).scale;
    auto screenPixelsPerPicturePixel = [&](Picture* pic) {
        return screen * pic->stageMatrix().a * pic->drawWidth() / pic->image()->width;
    };
    waitForLoads(*r.h.stage);
    r.h.tick();
    auto pages = findAll<Picture>(v->imageLoader.get());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(screenPixelsPerPicturePixel(pages[0]), 1 + 1e-6) << "the page at the largest zoom";
    auto thumbnails = findAll<Picture>(v->imageTiles->tileAt(0));
    ASSERT_EQ(thumbnails.size(), 1u);
    EXPECT_LE(screenPixelsPerPicturePixel(thumbnails[0]), 1 + 1e-6) << "a thumbnail";
    for (DisplayObject* o = r.h.stage->hitTestStage(area.x + area.w + 5, area.y + 300); o; o = o->parent())
        EXPECT_NE(o, v) << "the zoomed page is hit outside the viewer";
    EXPECT_LE(stageBounds(v).x + stageBounds(v).w, area.x + area.w + 1e-9);

    // A drag left running by a release over a control ends when Home takes the book away.
    Point p{page.x + 40, page.y + 60};
    r.h.stage->pointerMove(p.x, p.y);
    r.h.stage->pointerDown(p.x, p.y);
    EXPECT_EQ(r.h.platform.cursor, CursorStyle::Hand);
    Point next = stageCentre(v->next_btn.get());
    r.h.stage->pointerMove(next.x, next.y);
    r.h.stage->pointerUp(next.x, next.y);
    ASSERT_NE(r.h.stage->dragged(), nullptr);
    EXPECT_EQ(r.go("/ret"), 1);
    EXPECT_TRUE(viewers().empty());
    EXPECT_EQ(r.h.stage->dragged(), nullptr);
    EXPECT_EQ(r.h.platform.cursor, CursorStyle::Auto);

    v = visit();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentImageID, 0);
    EXPECT_EQ(v->title_txt->text(), kFirstTitle);
    EXPECT_EQ(v->imageHolder->scaleX(), 2.8);
    EXPECT_EQ(v->imageHolder->x(), 400);
    EXPECT_EQ(v->imageHolder->y(), 250);
}
