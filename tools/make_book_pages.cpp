// Renders the stand-in pages of the school book with the unit's own text engine:
//   make-book-pages FONT_DIR OUT_DIR
// writes OUT_DIR/1.png to OUT_DIR/45.png (the introduction, then book pages 52 to 95).
#include "book/book_viewer.h"
#include "common/render.h"
#include "common/stage.h"
#include "common/text_engine.h"
#include "tools/book_pages/layout.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Picture size: the page box at the pixels per unit that keep it sharp at the largest zoom.
const int kPictureW = int(std::lround(book::kPageWidth * book::kPagePixelsPerUnit));
const int kPictureH = int(std::lround(book::kPageHeight * book::kPagePixelsPerUnit));
const int kW = pages::kSheetWidth;
const int kH = pages::sheetHeight();

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-book-pages FONT_DIR OUT_DIR\n");
        return 2;
    }
    if (!initTextEngine(argv[1])) {
        std::fprintf(stderr, "make-book-pages: no fonts in %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const auto& all = pages::bookPages();
    if (int(all.size()) != book::kPageCount) {
        std::fprintf(stderr, "make-book-pages: %zu pages, not %d\n", all.size(), book::kPageCount);
        return 1;
    }
    bool ok = true;
    for (int i = 0; i < book::kPageCount; ++i) {
        RecordingPlatform platform;
        RecordingAudio audio;
        Stage stage(StageConfig{kW, kH, 24}, platform, audio);
        auto root = create<Sprite>();
        ok = pages::layoutPage(*root, all[size_t(i)], i + 1) && ok;
        stage.setRoot(root);
        const auto file = out / (std::to_string(i + 1) + ".png");
        if (!writeStagePng(stage, file.string(), double(kPictureW) / kW)) {
            std::fprintf(stderr, "make-book-pages: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return ok ? 0 : 1;
}
