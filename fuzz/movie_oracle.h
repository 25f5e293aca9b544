// What every movie the reader returns must be, whatever its input: refused with a reason, or a
// movie of the fuzzers' class whose every picture lies within the limits.
#pragma once

#include "common/movie_file.h"

#include <cstdlib>
#include <set>

inline void registerFuzzMovieClass() {
    registerMovieClass("FuzzMovie", [](const std::shared_ptr<const MovieAssets>&) { return Ptr<DisplayObject>(); });
}

inline void checkMovie(const std::shared_ptr<const MovieAssets>& movie, const std::string& error,
                       const MovieLimits& limits) {
    if (!movie) {
        if (error.empty()) std::abort();
        return;
    }
    if (!error.empty() || movie->rootClass != "FuzzMovie" || movie->pictures.size() > limits.pictures) std::abort();
    if (!(movie->width >= limits.movieSideMin && movie->width <= limits.movieSide)) std::abort();
    std::set<const Image*> distinct;  // a picture named twice is decoded once
    std::uint64_t decoded = 0;
    for (auto& [name, img] : movie->pictures) {
        if (!img || name.empty() || name.find('\0') != std::string::npos || img->width <= 0 || img->height <= 0 ||
            img->width > limits.pictureSide || img->height > limits.pictureSide ||
            img->pixels.size() != size_t(img->stride) * size_t(img->height))
            std::abort();
        if (distinct.insert(img.get()).second) decoded += std::uint64_t(img->stride) * img->height;
    }
    if (decoded > limits.decodedBytes) std::abort();
}
