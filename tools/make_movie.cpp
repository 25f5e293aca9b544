// Packs PNG pictures into a movie file:
//   make-movie OUT.umv CLASS WIDTH HEIGHT name=file.png ...
#include "common/movie_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Gives the exit status for a wrong command line, 2; unreadable input or a failed write ends in 1.
int usage() {
    std::fprintf(stderr, "usage: make-movie OUT%s CLASS WIDTH HEIGHT [name=file.png ...]\n", kMovieExtension);
    return 2;
}

// The number has to take up the whole argument: "12px" and an empty argument are refused, while
// "1e3" passes as 1000.
bool parseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    std::filesystem::path out = argv[1];
    if (out.extension() != kMovieExtension) {
        std::fprintf(stderr, "make-movie: %s: a movie file ends in %s\n", argv[1], kMovieExtension);
        return 2;
    }
    double width = 0, height = 0;
    if (!parseNumber(argv[3], width) || !parseNumber(argv[4], height)) return usage();
    std::vector<MoviePicture> pictures;
    for (int i = 5; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        // The first '=' splits the argument, so a path may contain one but a name may not:
        // a=b=c.png is name a and file b=c.png. Neither part may be empty.
        if (!eq || eq == argv[i] || !eq[1]) return usage();
        MoviePicture p;
        p.name.assign(argv[i], size_t(eq - argv[i]));
        std::ifstream in(eq + 1, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make-movie: cannot read %s\n", eq + 1);
            return 1;
        }
        p.png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // Looks at the first eight bytes only; the picture itself is not decoded here.
        if (p.png.size() < 8 || std::memcmp(p.png.data(), signature, 8) != 0) {
            std::fprintf(stderr, "make-movie: %s is not a PNG file\n", eq + 1);
            return 1;
        }
        pictures.push_back(std::move(p));
    }
    std::string error;
    // Reached only once all pictures have been read, so a bad input ends the run before
    // writeMovieFile is called.
    if (!writeMovieFile(out, argv[2], width, height, pictures, &error)) {
        std::fprintf(stderr, "make-movie: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
