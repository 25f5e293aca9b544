// One process of the book-opening comparison, on the recording platform with the files the build
// made. It starts the unit, draws its start screen and then, by its argument:
//   bench-book-screen start   ends there
//   bench-book-screen book    clicks the book, runs frames until its first screen (the first page
//                             and every tile in view) shows, draws it and ends
//   bench-book-screen end     also scrolls the strip to its end, runs frames until every tile in
//                             view there shows, draws it and ends
// Prints the milliseconds from the start of main to each screen drawn.
#include "app/unit.h"
#include "bench/run_until.h"
#include "book/book_viewer.h"
#include "book/register.h"
#include "common/inspect.h"
#include "common/render.h"
#include "common/stage.h"
#include "common/text_engine.h"
#include "common/tile_list.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

BookViewer* viewerIn(DisplayObject* root) {
    BookViewer* found = nullptr;
    visitTree(root, [&](DisplayObject* o) {
        if (!found) found = dynamic_cast<BookViewer*>(o);
    });
    return found;
}

bool tilesInView(BookViewer* v) {
    for (int i = 0; i < book::kPageCount; ++i) {
        auto* t = v->imageTiles->tileAt(i);
        if (!t || (v->imageTiles->inView(i) && t->state() == ThumbnailTile::State::Loading)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto t0 = Clock::now();
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "start" && mode != "book" && mode != "end") {
        std::fprintf(stderr, "usage: bench-book-screen start|book|end\n");
        return 2;
    }
    if (!initTextEngine(Stage::programDir() / "fonts")) {
        std::fprintf(stderr, "bench-book-screen: no fonts beside the program\n");
        return 1;
    }
    registerBookClasses();
    RecordingPlatform platform;
    RecordingAudio audio;
    Stage stage(StageConfig{1280, 800, 24}, platform, audio);
    auto shell = createUnit();
    stage.setRoot(shell);
    std::vector<std::uint8_t> pixels(1280u * 800u * 4u);
    Renderer renderer;
    auto draw = [&](const char* what) {
        stage.tick();
        renderer.render(stage, pixels.data(), 1280, 800, 1280 * 4, 1, 0, 0);
        std::printf("%s %.1f ms\n", what, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        std::fflush(stdout);
    };
    auto runUntil = [&](auto done) { return runFramesUntil(stage, done); };
    draw("start");
    if (mode == "start") return 0;

    Point c = stageCentre(shell->button_4.get());
    stage.pointerMove(c.x, c.y);
    stage.pointerDown(c.x, c.y);
    stage.pointerUp(c.x, c.y);
    BookViewer* v = nullptr;
    if (!runUntil([&] {
            v = viewerIn(shell.get());
            return v && v->imageLoader && v->imageLoader->status() == Loader::Status::Loaded && tilesInView(v);
        })) {
        std::fprintf(stderr, "bench-book-screen: the book did not show\n");
        return 1;
    }
    draw("book");
    if (mode == "book") return 0;

    TileList& tiles = *v->imageTiles;
    c = stageCentre(&tiles);
    stage.pointerWheel(c.x, c.y, -double(book::kPageCount));
    if (tiles.scrollPosition() != tiles.maxScroll() || !runUntil([&] { return tilesInView(v); })) {
        std::fprintf(stderr, "bench-book-screen: the tiles at the end did not show\n");
        return 1;
    }
    draw("end");
    return 0;
}
