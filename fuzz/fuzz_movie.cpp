// Any bytes as a movie archive in memory: the reader either refuses them with a reason or returns
// a movie whose every picture is within the limits.
#include "movie_file.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerMovieClass("FuzzMovie", [](const std::shared_ptr<const MovieAssets>&) { return Ptr<DisplayObject>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MovieLimits limits;
    std::string error;
    auto movie = readMovieBytes(std::string_view(reinterpret_cast<const char*>(data), size), error, limits);
    if (!movie) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!error.empty() || movie->rootClass != "FuzzMovie" || movie->pictures.size() > limits.pictures) std::abort();
    std::set<const Image*> distinct;  // a picture named twice is decoded once
    std::uint64_t decoded = 0;
    for (auto& [name, img] : movie->pictures) {
        if (!img || img->width <= 0 || img->height <= 0 || img->width > limits.pictureSide ||
            img->height > limits.pictureSide)
            std::abort();
        if (distinct.insert(img.get()).second) decoded += std::uint64_t(img->stride) * img->height;
    }
    if (decoded > limits.decodedBytes) std::abort();
    return 0;
}
