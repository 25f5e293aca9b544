// The thumbnail strip under the book viewer, driven by pointer events and frames.
#include "tests/support.h"

#include "common/movie_file.h"
#include "common/render.h"
#include "common/thumbnail.h"
#include "common/tile_list.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Checks the thumbnail strip from outside: real movie files go into a temporary folder, a list is
// bound to them, and input goes in at the stage just as a user's would. The fixture builds the
// files and a half-scale scene, so every test also exercises the mapping between stage pixels and
// the list's own pixels. Loading finishes apart from the test's calls, so a test that needs
// finished thumbnails binds first, calls settle, and only then looks at tile states. Clicks come
// back through a small listener sprite that records what it was told, and trace lines collected by
// the harness show which loads were reported.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// A page picture: red over blue, so that a shrunk copy shows which way up it is.
std::vector<std::uint8_t> pagePng(int w, int h) {
    // The colours meet at h / 2, so a 300 by 400 page turns from red to blue at row 200. Callers
    // get the encoded PNG bytes, not pixels, because that is what writeMovieFile is given.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, w, h / 2.0);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, h / 2.0, w, h / 2.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::vector<std::uint8_t> out;
    cairo_surface_write_to_png_stream(
        s,
        [](void* c, const unsigned char* d, unsigned n) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(c);
            v->insert(v->end(), d, d + n);
            // Cairo hands over the PNG in pieces, so each call appends to the vector passed as the
            // closure.
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    cairo_surface_destroy(s);
    return out;
}

// Rows are found by stride, which counts bytes and may exceed width * 4. The four bytes are copied
// into a native 32-bit value, the form in which kRed and kBlue are written. Nothing checks x and
// y, so they must lie inside the image.
uint32_t imagePixel(const Image& img, int x, int y) {
    uint32_t v;
    std::memcpy(&v, img.pixels.data() + size_t(y) * img.stride + size_t(x) * 4, 4);
    return v;
}

// Stands in for the list's owner. It notes the selection at the moment of the click and, when
// asked, rebinds the list from inside the handler.
struct Viewer : Sprite {
    Ptr<TileList> tiles = create<TileList>();
    std::vector<TileEntry> clicked;
    std::vector<int> selectedWhenClicked;
    std::vector<TileEntry> rebindWith;  // bound again from the handler when not empty
    void itemClick(Event& e) {
        selectedWhenClicked.push_back(tiles->selectedIndex());
        // Rebinding comes before the event's item is read on purpose: the entry must survive a
        // change of the very list that sent it. Reading the item first would leave that untested.
        if (!rebindWith.empty()) tiles->setDataProvider(rebindWith);
        const ItemClickEvent* click = asItemClick(e);
        ASSERT_TRUE(click && click->item);
        clicked.push_back(*click->item);
        // Holds because the entries used in click tests carry their own position as imgID.
        EXPECT_EQ(click->itemIndex, click->item->imgID);
    }
};

constexpr int kEntries = 12;
// These are file numbers, counted from 1, while tiles count from 0: file 3 belongs to tile 2.
// Hence the i + 1 wherever a tile is looked up here.
const std::set<int> kBad = {3, 4, 5, 6};  // missing, truncated, not a movie file, not a movie of pictures

class TileListTest : public testing::Test {
protected:
    void SetUp() override {
        registerMovieClass(
            "TilePage", [](const std::shared_ptr<const MovieAssets>&) { return create<Sprite>(); },
            MovieKind::Pictures);
        registerMovieClass("TileProgram", [](const std::shared_ptr<const MovieAssets>&) { return create<Sprite>(); });
        saved_ = Stage::programDir();
        // The process id keeps test processes running side by side out of each other's files; a
        // folder left by an earlier process with the same id is cleared next.
        dir_ = fs::temp_directory_path() / ("tiles-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pages");
        Stage::setProgramDir(dir_);
        auto png = pagePng(300, 400);
        for (int i = 1; i <= kEntries; ++i)
            if (!kBad.count(i))
                ASSERT_TRUE(writeMovieFile(dir_ / "pages" / (std::to_string(i) + ".umv"), "TilePage", 300, 400,
                                           {{"page", png}}));
        std::ifstream in(dir_ / "pages/1.umv", std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half of a good file begins correctly and then breaks off, unlike file 5, which is wrong
        // from its first byte. File 3 is simply never written.
        std::ofstream(dir_ / "pages/4.umv", std::ios::binary) << whole.substr(0, whole.size() / 2);
        std::ofstream(dir_ / "pages/5.umv", std::ios::binary) << "not a movie at all";
        // A well-formed file whose class was registered without MovieKind::Pictures, so what makes
        // it bad is the kind of its class and not its contents.
        ASSERT_TRUE(writeMovieFile(dir_ / "pages/6.umv", "TileProgram", 300, 400, {{"page", png}}));

        // In a parent at half scale, as the book movie stands in the shell.
        auto root = create<Sprite>();
        half_ = create<Sprite>();
        half_->setScale(0.5);
        half_->setPosition(0, 30);
        viewer_ = create<Viewer>();
        half_->addChild(viewer_);
        root->addChild(half_);
        h_.stage->setRoot(root);
        TileLayout l;
        l.viewWidth = 500;
        l.viewHeight = 200;
        l.thumbWidth = 60;
        l.thumbHeight = 80;
        l.captionHeight = 20;
        l.padding = 5;
        l.gap = 10;  // tiles 70 wide, one every 80; strip 970 long
        viewer_->tiles->setLayout(l);
        viewer_->tiles->setPosition(100, 400);
        viewer_->addChild(viewer_->tiles);
        viewer_->tiles->addEventListener(EventType::ItemClick, viewer_.get(), &Viewer::itemClick);
        for (int i = 0; i < kEntries; ++i)
            entries_.push_back({"ص " + std::to_string(52 + i), "pages/" + std::to_string(i + 1) + ".umv", i});
    }
    void TearDown() override {
        // Waits for reads still under way before the folder they read from is deleted and the
        // program directory, which is shared by the whole process, is put back.
        settle();
        Stage::setProgramDir(saved_);
        fs::remove_all(dir_);
    }
    // Sleeps until no load is pending, then runs one frame; tile states are meant to be read after
    // that frame. Loads that the frame itself starts are not waited for. After 20 seconds it gives
    // up without failing, and the caller's own expectations have to notice.
    void settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (h_.stage->pendingLoads() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h_.tick();
    }
    // Stage pixels of a point in the list's own pixels.
    Point onStage(double x, double y) { return viewer_->tiles->localToStage({x, y}); }
    // Centre of tile i at the present scroll, in stage pixels.
    Point tileCentre(int i) { return onStage(10 + i * 80 + 35 - viewer_->tiles->scrollPosition(), 100); }

    // Declared first and so destroyed last: the stage outlives the sprites that the members below
    // hold.
    Harness h_{StageConfig{1280, 800, 24}};
    fs::path dir_, saved_;
    Ptr<Sprite> half_;
    Ptr<Viewer> viewer_;
    std::vector<TileEntry> entries_;
};

}  // namespace

TEST_F(TileListTest, ThumbnailsLoadSmallAndBadFilesKeepACalmPlaceholder) {
    auto& list = *viewer_->tiles;
    list.setDataProvider(entries_);
    ASSERT_EQ(list.length(), size_t(kEntries));
    for (int i = 0; i < kEntries; ++i) {
        EXPECT_EQ(list.tileAt(i)->state(), ThumbnailTile::State::Loading);
        EXPECT_EQ(list.tileAt(i)->caption()->text(), entries_[i].label);
        EXPECT_EQ(findByPath(h_.stage->root().get(), pathOf(list.tileAt(i))), list.tileAt(i));
    }
    EXPECT_EQ(pathOf(list.tileAt(2)), "/#0/#0/#0/strip/tile_2");
    // Cleared so that the count further down covers only lines written while the thumbnails load.
    h_.traces.clear();
    // All twelve tiles load without scrolling: the last one starts at 890, within the view of 500
    // and the further 500 asked for ahead.
    settle();

    for (int i = 0; i < kEntries; ++i) {
        SCOPED_TRACE(entries_[i].source);
        auto* tile = list.tileAt(i);
        // Relies on the tile's child order: index 1 is what shows while there is no picture, index
        // 2 is the picture itself.
        auto kids = childrenOf(tile);
        auto* pic = dynamic_cast<Picture*>(kids[2]);
        ASSERT_NE(pic, nullptr);
        if (kBad.count(i + 1)) {
            EXPECT_EQ(tile->state(), ThumbnailTile::State::Failed);
            EXPECT_FALSE(pic->visible());
            EXPECT_TRUE(kids[1]->visible());
            continue;
        }
        EXPECT_EQ(tile->state(), ThumbnailTile::State::Shown);
        EXPECT_FALSE(kids[1]->visible());
        ASSERT_TRUE(pic->visible());
        // Only the small copy is kept, the right way up.
        const Image& img = *pic->image();
        EXPECT_EQ(img.width, 60);
        EXPECT_EQ(img.height, 80);
        // Shrinking 400 rows to 80 puts the colour change at row 40, so rows 10 and 70 are well
        // clear of blended pixels.
        EXPECT_EQ(imagePixel(img, 30, 10), kRed);
        EXPECT_EQ(imagePixel(img, 30, 70), kBlue);
    }
    // The total and the count per file work together: each bad file is reported once, and no good
    // file adds a line.
    ASSERT_EQ(h_.traces.size(), kBad.size());
    for (int bad : kBad) {
        std::string src = "pages/" + std::to_string(bad) + ".umv";
        EXPECT_EQ(std::count_if(h_.traces.begin(), h_.traces.end(),
                                [&](const std::string& t) { return t.find(src) != std::string::npos; }),
                  1)
            << src;
    }
    // Written beside the test folder and not in it, so the picture is still there to look at after
    // TearDown.
    writeStagePng(*h_.stage, (fs::temp_directory_path() / "tiles-test.png").string());
}

TEST_F(TileListTest, PressesClickDragOrScrollTheStrip) {
    struct Step {
        char kind;  // 'd' down, 'm' move, 'u' up, at stage offsets from the start
        double dx, dy;
    };
    struct Case {
        const char* name;
        int pressTile;  // -1: on the backdrop below the tiles
        std::vector<Step> steps;
        int clicked;    // -1 for none
        double scroll;  // afterwards, in the list's pixels
    };
    // At half scale: 8 stage pixels of threshold are 16 of the list's.
    const Case cases[] = {
        {"press and release on a tile", 1, {{'d', 0, 0}, {'u', 0, 0}}, 1, 0},
        {"wobble within the threshold", 1, {{'d', 0, 0}, {'m', 6, 4}, {'u', 5, 0}}, 1, 0},
        {"drag past the threshold", 2, {{'d', 0, 0}, {'m', -50, 0}, {'u', -50, 0}}, -1, 100},
        {"drag away and back onto the tile", 2, {{'d', 0, 0}, {'m', -50, 0}, {'m', 0, 0}, {'u', 0, 0}}, -1, 0},
        {"drag across the strip's side", 2, {{'d', 0, 0}, {'m', 0, 30}, {'m', -30, 30}, {'u', -30, 90}}, -1, 60},
        {"drag released off the list", 3, {{'d', 0, 0}, {'m', -60, 0}, {'u', -60, 300}}, -1, 120},
        {"drag towards the start stops at 0", 1, {{'d', 0, 0}, {'m', 200, 0}, {'u', 200, 0}}, -1, 0},
        {"drag far clamps at the end", 5, {{'d', 0, 0}, {'m', -400, 0}, {'u', -400, 0}}, -1, 470},
        {"release on the next tile", 1, {{'d', 0, 0}, {'u', 40, 0}}, -1, 0},
        {"press on the backdrop", -1, {{'d', 0, 0}, {'u', 0, 0}}, -1, 0},
        {"press where a tile lies beyond the view", 7, {{'d', 0, 0}, {'u', 0, 0}}, -1, 0},
    };
    // Each case starts from scroll 0 with no recorded clicks. The start point is fixed before the
    // first step, so offsets are measured from the press even while the strip moves under the
    // pointer. A move of -50 on the stage is 100 in the list; -400 would be 800 but stops at 970 -
    // 500 = 470.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewer_->tiles->setDataProvider(entries_);
        viewer_->tiles->setScrollPosition(0);
        viewer_->clicked.clear();
        // Tile 7 has its centre at 605, past the view's width of 500, so that press lands outside
        // the list. The point at 195 is inside the view's height of 200 but under the tiles.
        Point start = c.pressTile >= 0 ? tileCentre(c.pressTile) : onStage(250, 195);
        for (auto& s : c.steps) {
            double x = start.x + s.dx, y = start.y + s.dy;
            if (s.kind == 'd')
                h_.stage->pointerDown(x, y);
            else if (s.kind == 'm')
                h_.stage->pointerMove(x, y);
            else
                h_.stage->pointerUp(x, y);
        }
        EXPECT_DOUBLE_EQ(viewer_->tiles->scrollPosition(), c.scroll);
        EXPECT_FALSE(h_.stage->followingPointer());
        if (c.clicked < 0) {
            EXPECT_TRUE(viewer_->clicked.empty());
            continue;
        }
        ASSERT_EQ(viewer_->clicked.size(), 1u);
        EXPECT_EQ(viewer_->clicked[0].imgID, c.clicked);
        EXPECT_EQ(viewer_->clicked[0].label, entries_[c.clicked].label);
        EXPECT_EQ(viewer_->clicked[0].source, entries_[c.clicked].source);
        // The list must select the tile before it sends the event, since a handler may read
        // selectedIndex. Only the last record counts, because this vector is not cleared between
        // cases.
        EXPECT_EQ(viewer_->selectedWhenClicked.back(), c.clicked);
        EXPECT_TRUE(viewer_->tiles->tileAt(c.clicked)->selected());
    }
}

TEST_F(TileListTest, WheelScrollsATileAtATimeWithinTheStrip) {
    viewer_->tiles->setDataProvider(entries_);
    Point over = tileCentre(0);
    // The cases form one run, each starting where the last ended: 80, then two more tiles to 240,
    // then one back to 160. Half a notch from 470 goes back 40 to 430, so fractions are not
    // rounded to whole tiles.
    struct Case {
        double notches, scroll;
    } cases[] = {{-1, 80}, {-2, 240}, {1, 160}, {-100, 470}, {0.5, 430}, {100, 0}, {1, 0}};
    for (auto& c : cases) {
        h_.stage->pointerWheel(over.x, over.y, c.notches);
        EXPECT_DOUBLE_EQ(viewer_->tiles->scrollPosition(), c.scroll) << c.notches;
    }
    // The scroll is 0 here and a notch of -1 would move it to 80, so an unchanged 0 does show that
    // the wheel was ignored.
    h_.stage->pointerWheel(over.x, over.y - 300, -1);  // not over the list
    EXPECT_DOUBLE_EQ(viewer_->tiles->scrollPosition(), 0);
}

TEST_F(TileListTest, BindingAgainKeepsThumbnailsSelectionAndScroll) {
    auto& list = *viewer_->tiles;
    list.setDataProvider(entries_);
    settle();
    // Raw pointers, kept only to compare identity: binding the same entries again must reuse these
    // tiles, not build equal ones.
    std::vector<ThumbnailTile*> before;
    for (int i = 0; i < kEntries; ++i) before.push_back(list.tileAt(i));

    // Bound again from the item-click handler, as the viewer does: the event's entry stays whole.
    list.setScrollPosition(200);
    std::vector<TileEntry> shorter(entries_.begin(), entries_.begin() + 8);
    viewer_->rebindWith = entries_;
    Point p = tileCentre(6);
    h_.clickAt(p.x, p.y);
    ASSERT_EQ(viewer_->clicked.size(), 1u);
    EXPECT_EQ(viewer_->clicked[0].source, "pages/7.umv");
    // Nothing is pending straight after the rebind, so the kept tiles did not start their loads
    // again.
    EXPECT_EQ(h_.stage->pendingLoads(), 0);
    for (int i = 0; i < kEntries; ++i) EXPECT_EQ(list.tileAt(i), before[i]);
    EXPECT_EQ(list.selectedIndex(), 6);
    EXPECT_TRUE(list.tileAt(6)->selected());
    EXPECT_EQ(list.tileAt(6)->state(), ThumbnailTile::State::Shown);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 200);

    viewer_->rebindWith = shorter;
    p = tileCentre(7);
    h_.clickAt(p.x, p.y);
    ASSERT_EQ(viewer_->clicked.size(), 2u);
    EXPECT_EQ(viewer_->clicked[1].label, entries_[7].label);  // copied before the list changed
    EXPECT_EQ(list.length(), 8u);
    EXPECT_EQ(list.selectedIndex(), 7);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), list.maxScroll());  // 10 + 8 * 80 - 500
    EXPECT_DOUBLE_EQ(list.maxScroll(), 150);
    // Index 7 no longer exists, so the selection is dropped. Three tiles make a strip of 250,
    // shorter than the view, which leaves 0 as the only scroll.
    list.setDataProvider({entries_.begin(), entries_.begin() + 3});
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_DOUBLE_EQ(list.scrollPosition(), 0);
}

TEST_F(TileListTest, ListLeavingTheStageMidPressOrLoadIsHarmless) {
    auto& list = *viewer_->tiles;
    list.setDataProvider(entries_);
    Point p = tileCentre(1);
    h_.stage->pointerDown(p.x, p.y);
    // 40 stage pixels is well past the threshold of 8, so this is a running drag when the list is
    // taken away.
    h_.stage->pointerMove(p.x - 40, p.y);
    viewer_->removeChild(viewer_->tiles);  // thumbnails still loading, a drag running
    h_.stage->pointerMove(p.x - 80, p.y);
    EXPECT_FALSE(h_.stage->followingPointer());
    h_.stage->pointerUp(p.x - 80, p.y);
    EXPECT_TRUE(viewer_->clicked.empty());
    // Gives up the viewer's own pointer to the list, so the reference taken at the top must not be
    // used from here on.
    viewer_->tiles.reset();
    settle();  // results for a list that is gone are dropped
}

TEST_F(TileListTest, ThumbnailsAreAskedForInOrderOfNeed) {
    auto& list = *viewer_->tiles;
    // The files outside kBad, used in rotation for 40 tiles, so that a failed load cannot be
    // mistaken for one never asked for.
    const int good[] = {1, 2, 7, 8, 9, 10, 11, 12};
    std::vector<TileEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"ص " + std::to_string(i), "pages/" + std::to_string(good[i % 8]) + ".umv", i});
    auto expectAskedFor = [&](const std::function<bool(int)>& asked, const char* when) {
        for (int i = 0; i < 40; ++i) EXPECT_EQ(list.tileAt(i)->requested(), asked(i)) << when << ", tile " << i;
    };
    // One tile every 80 in a view of 500: tiles 0 to 6 in view, up to 12 a screenful ahead.
    list.setDataProvider(many);
    // Checked before any frame has run: binding itself decides what to ask for. Tile 12 starts at
    // 970, inside the 1000 covered by two screenfuls, and tile 13 at 1050 is not.
    expectAskedFor([](int i) { return i <= 12; }, "bound");
    EXPECT_TRUE(list.inView(6));
    EXPECT_FALSE(list.inView(7));
    settle();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(list.tileAt(i)->state(), i <= 12 ? ThumbnailTile::State::Shown : ThumbnailTile::State::Loading) << i;

    // Straight to the end: tiles 33 to 39 in view, from 27 a screenful before; none passed over.
    list.setScrollPosition(list.maxScroll());
    // The strip is 3210 long, so the end is at 2710. Tile 27 ends at 2240, just past 2210 where
    // the screenful before begins, while tile 26 ends at 2160. Tiles 13 to 26 stay unasked
    // although the scroll jumped over them.
    expectAskedFor([](int i) { return i <= 12 || i >= 27; }, "at the end");
    settle();
    for (int i = 27; i < 40; ++i) EXPECT_EQ(list.tileAt(i)->state(), ThumbnailTile::State::Shown) << i;

    // Back to the start at once, then on to the middle before a frame: what was asked for on the
    // way and is now far is dropped, and asked for again only when the strip comes back to it.
    list.setDataProvider({});
    list.setDataProvider(many);
    list.setScrollPosition(1600);  // tiles 20 to 26 in view
    // The reach is 1100 to 2600: tile 13 ends at 1120 and tile 32 starts at 2570, so both just
    // fall inside.
    expectAskedFor([](int i) { return i >= 13 && i <= 32; }, "in the middle");
    settle();
    EXPECT_EQ(h_.stage->pendingLoads(), 0);
    // (A read that had finished before the scroll still shows.)
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(list.tileAt(i)->state() == ThumbnailTile::State::Shown || !list.tileAt(i)->requested()) << i;
    for (int i = 20; i <= 26; ++i) EXPECT_EQ(list.tileAt(i)->state(), ThumbnailTile::State::Shown) << i;
    list.setScrollPosition(0);
    settle();
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(list.tileAt(i)->state(), ThumbnailTile::State::Shown) << i;
    // Dropping a load because its tile is now far away is no failure and must not be traced.
    EXPECT_TRUE(h_.traces.empty());
}

TEST_F(TileListTest, AThumbnailDecodesOnlyItsSmallCopyOfThePage) {
    // The page is damaged inside its data; the small copy beside it is whole.
    std::vector<std::uint8_t> damaged = pagePng(300, 400);
    const std::string idat = "IDAT";
    auto at = std::search(damaged.begin(), damaged.end(), idat.begin(), idat.end());
    ASSERT_NE(at, damaged.end());
    // The iterator is at the chunk's type, four letters long, so this changes the byte 20 into the
    // compressed data and leaves the chunk's length and the PNG header as they were. XOR with a
    // nonzero value is sure to change the byte.
    at[24] ^= 0x55;
    ASSERT_TRUE(
        writeMovieFile(dir_ / "pages/2.umv", "TilePage", 300, 400, {{"page", damaged}, {"thumb", pagePng(30, 40)}}));
    auto& list = *viewer_->tiles;
    list.setDataProvider({entries_[0], entries_[1]});
    settle();
    ASSERT_EQ(list.tileAt(1)->state(), ThumbnailTile::State::Shown);
    auto* pic = dynamic_cast<Picture*>(childrenOf(list.tileAt(1))[2]);
    ASSERT_NE(pic, nullptr);
    // The size tells which picture was used: the page would shrink to 60 by 80, as in the first
    // test. It also shows that a copy smaller than the thumbnail box is kept at its own size.
    EXPECT_EQ(pic->image()->width, 30);
    EXPECT_EQ(pic->image()->height, 40);
    EXPECT_TRUE(h_.traces.empty());
}
