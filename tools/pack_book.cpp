// Packs a folder of page pictures into the book's movie files:
//   pack-book PICTURES_DIR OUT_DIR
// reads PICTURES_DIR/1.png to 45.png (any size: scans or the rendered stand-ins) and writes
// OUT_DIR/pellumar.umv and OUT_DIR/vondrik/1.umv to 45.umv. Each page file also holds a small copy
// of its page for the thumbnail strip, so that a tile decodes that copy and never the page.
#include "book/book_viewer.h"
#include "common/movie_file.h"
#include "common/png_decode.h"
#include "common/thumbnail.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Wide enough for a tile on a 1920-pixel screen.
constexpr int kThumbWidth = 240;

cairo_status_t appendBytes(void* out, const unsigned char* data, unsigned int n) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(out);
    v->insert(v->end(), data, data + n);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> thumbnailPng(const Image& page) {
    std::vector<std::uint8_t> png;
    auto small = shrinkToFit(page, kThumbWidth, kThumbWidth * page.height / std::max(1, page.width) + 1);
    if (!small) return png;
    cairo_surface_t* s = cairo_image_surface_create_for_data(small->pixels.data(), CAIRO_FORMAT_ARGB32, small->width,
                                                             small->height, small->stride);
    if (cairo_surface_write_to_png_stream(s, appendBytes, &png) != CAIRO_STATUS_SUCCESS) png.clear();
    cairo_surface_destroy(s);
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack-book PICTURES_DIR OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path in = argv[1], out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out / book::kPageFolder, ec);
    std::string error;
    for (int i = 1; i <= book::kPageCount; ++i) {
        const auto pic = in / (std::to_string(i) + ".png");
        std::ifstream f(pic, std::ios::binary);
        std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (!f.good() && !f.eof()) png.clear();
        // Checked here so that a damaged scan stops the build, not the pupil.
        auto page = decodePng(png.data(), png.size(), &error);
        if (!page) {
            std::fprintf(stderr, "pack-book: %s: %s\n", pic.c_str(), png.empty() ? "cannot read" : error.c_str());
            return 1;
        }
        auto thumb = thumbnailPng(*page);
        if (thumb.empty()) {
            std::fprintf(stderr, "pack-book: %s: cannot make its thumbnail\n", pic.c_str());
            return 1;
        }
        const auto movie = out / book::kPageFolder / (std::to_string(i) + kMovieExtension);
        if (!writeMovieFile(movie, book::kPageClass, book::kPageWidth, book::kPageHeight,
                            {{book::kPagePicture, std::move(png)}, {kThumbnailPicture, std::move(thumb)}}, &error)) {
            std::fprintf(stderr, "pack-book: %s: %s\n", movie.c_str(), error.c_str());
            return 1;
        }
    }
    const auto viewer = out / (std::string("pellumar") + kMovieExtension);
    if (!writeMovieFile(viewer, book::kViewerClass, book::kWidth, book::kHeight, {}, &error)) {
        std::fprintf(stderr, "pack-book: %s: %s\n", viewer.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
