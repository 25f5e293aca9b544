// The school book in the unit shell with the files the build made: how soon the first page and
// the first screen (the first page and every tile in view) show after the book frames start, how
// soon the tiles at the end show after a scroll there, the CPU time each takes (all threads) and
// the process's peak memory, and how long a frame takes to draw while the page is dragged at the
// largest zoom.
#include "app/unit.h"
#include "bench/run_until.h"
#include "book/book_viewer.h"
#include "book/register.h"
#include "common/inspect.h"
#include "common/render.h"
#include "common/stage.h"
#include "common/text_engine.h"
#include "common/tile_list.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

bool ready() {
    static const bool ok = [] {
        registerBookClasses();
        return initTextEngine(Stage::programDir() / "fonts") &&
               std::filesystem::exists(Stage::programDir() / "pellumar.umv");
    }();
    return ok;
}

struct Unit {
    RecordingPlatform platform;
    RecordingAudio audio;
    Stage stage{StageConfig{1280, 800, 24}, platform, audio};
    Ptr<UnitShell> shell = createUnit();
    Unit() { stage.setRoot(shell); }

    BookViewer* viewer() {
        BookViewer* found = nullptr;
        visitTree(shell.get(), [&](DisplayObject* o) {
            if (!found) found = dynamic_cast<BookViewer*>(o);
        });
        return found;
    }
    void clickCentre(DisplayObject* o) {
        Point c = stageCentre(o);
        stage.pointerMove(c.x, c.y);
        stage.pointerDown(c.x, c.y);
        stage.pointerUp(c.x, c.y);
    }
    // Every tile in view has its thumbnail (or has failed).
    static bool tilesInView(BookViewer* v) {
        for (int i = 0; i < book::kPageCount; ++i) {
            auto* t = v->imageTiles->tileAt(i);
            if (!t) return false;
            if (v->imageTiles->inView(i) && t->state() == ThumbnailTile::State::Loading) return false;
        }
        return true;
    }
    bool firstScreen(bool tiles) {
        BookViewer* v = viewer();
        if (!v || !v->imageLoader || v->imageLoader->status() != Loader::Status::Loaded) return false;
        return !tiles || tilesInView(v);
    }
    template <class F>
    bool runUntil(F done) {
        return runFramesUntil(stage, done);
    }
};

// From the click that starts the book frames to the frame that shows the first page (range 0)
// or the first screen (range 1).
void BM_BookFramesTo(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("fonts or book files not found");
    const bool tiles = state.range(0) == 1;
    double cpu = 0;
    for (auto _ : state) {
        Unit u;
        auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        u.clickCentre(u.shell->button_4.get());
        bool ok = u.runUntil([&] { return u.firstScreen(tiles); });
        auto t1 = Clock::now();
        cpu += cpuSeconds() - c0;
        if (!ok) return state.SkipWithError("the book did not show");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_BookFramesTo)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// From a scroll of the strip to its end, the first screen shown, to the frame by which every tile
// in view there shows.
void BM_BookTilesAfterScrollToTheEnd(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("fonts or book files not found");
    double cpu = 0;
    for (auto _ : state) {
        Unit u;
        u.clickCentre(u.shell->button_4.get());
        if (!u.runUntil([&] { return u.firstScreen(true); })) return state.SkipWithError("the book did not show");
        u.stage.tick();
        TileList& tiles = *u.viewer()->imageTiles;
        const Point over = stageCentre(&tiles);
        auto t0 = Clock::now();
        const double c0 = cpuSeconds();
        u.stage.pointerWheel(over.x, over.y, -double(book::kPageCount));
        bool ok =
            tiles.scrollPosition() == tiles.maxScroll() && u.runUntil([&] { return Unit::tilesInView(u.viewer()); });
        auto t1 = Clock::now();
        cpu += cpuSeconds() - c0;
        if (!ok) return state.SkipWithError("the tiles at the end did not show");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / double(state.iterations()));
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_BookTilesAfterScrollToTheEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// One frame of the book screen while the page, zoomed to 5.3, follows the pointer; drawn full
// screen on a display of range(0) by range(1) pixels.
void BM_BookDragFrameAtLargestZoom(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("fonts or book files not found");
    Unit u;
    u.clickCentre(u.shell->button_4.get());
    BookViewer* v = nullptr;
    if (!u.runUntil([&] { return u.firstScreen(true) && (v = u.viewer()); }))
        return state.SkipWithError("the book did not show");
    for (int i = 0; i < 5; ++i) u.clickCentre(v->zoomin.get());
    if (std::abs(v->imageHolder->scaleY() - 5.3) > 1e-9) return state.SkipWithError("not zoomed to 5.3");
    const Rect page = v->imageHolder->stageMatrix().applyBounds({0, 0, book::kPageWidth / 4, book::kPageHeight / 4});
    Point p{page.x + page.w / 2, page.y + page.h / 2};
    u.stage.pointerMove(p.x, p.y);
    u.stage.pointerDown(p.x, p.y);
    if (u.stage.dragged() != v->imageHolder.get()) return state.SkipWithError("the drag did not start");

    const int w = int(state.range(0)), h = int(state.range(1));
    auto fit = Renderer::fit(1280, 800, w, h);
    std::vector<uint32_t> pixels(size_t(w) * h);
    Renderer r;
    r.render(u.stage, reinterpret_cast<uint8_t*>(pixels.data()), w, h, w * 4, fit.scale, fit.offsetX, fit.offsetY);
    int step = 0;
    for (auto _ : state) {
        const double d = (step++ % 20) - 10;
        u.stage.pointerMove(p.x + d, p.y + d / 2);
        r.render(u.stage, reinterpret_cast<uint8_t*>(pixels.data()), w, h, w * 4, fit.scale, fit.offsetX, fit.offsetY);
        benchmark::DoNotOptimize(pixels.data());
    }
    u.stage.pointerUp(p.x, p.y);
}
BENCHMARK(BM_BookDragFrameAtLargestZoom)
    ->Args({1280, 800})
    ->Args({1920, 1200})
    ->Args({2560, 1600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
