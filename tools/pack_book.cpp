// Packs a folder of page pictures into the book's movie files:
//   pack-book PICTURES_DIR OUT_DIR
// reads PICTURES_DIR/1.png to 45.png (any size: scans or the rendered stand-ins) and writes
// OUT_DIR/pellumar.umv and OUT_DIR/vondrik/1.umv to 45.umv.
#include "book/book_viewer.h"
#include "common/movie_file.h"
#include "common/png_decode.h"

#include <cstdio>
#include <fstream>
#include <iterator>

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
        if (!decodePng(png.data(), png.size(), &error)) {
            std::fprintf(stderr, "pack-book: %s: %s\n", pic.c_str(), png.empty() ? "cannot read" : error.c_str());
            return 1;
        }
        const auto movie = out / book::kPageFolder / (std::to_string(i) + kMovieExtension);
        if (!writeMovieFile(movie, book::kPageClass, book::kPageWidth, book::kPageHeight,
                            {{book::kPagePicture, std::move(png)}}, &error)) {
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
