// Movie files: a ZIP archive holding the manifest "movie.xml" and the PNG pictures it names.
//
//   <movie class="BookViewer" width="1600" height="1200">
//     <picture name="page" file="pics/page.png"/>
//   </movie>
//
// The reader trusts nothing in the file: every size, count and name is checked, entry names
// are only ever looked up inside the archive, and no entry is read past its limit.
#pragma once

#include "common/movie_classes.h"
#include "common/movie_limits.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMovieManifest = "movie.xml";

// Asked before each picture is decoded, with its index; false stops the read ("cancelled").
using MovieProgress = std::function<bool(std::size_t picture)>;

// Reads and checks a movie file; on failure returns null and says why in `error`.
// Safe to call on any thread. `path` of the result is the file's path as given. The file is
// opened without blocking and without following a symbolic link anywhere on its path; only a
// regular file is read, and only after its archive structure passed a check from a few bounded
// reads.
std::shared_ptr<const MovieAssets> readMovieFile(const std::filesystem::path& file, std::string& error,
                                                 const MovieLimits& limits = {}, const MovieProgress& keepGoing = {});
// The same for an archive already in memory; `path` of the result is empty.
std::shared_ptr<const MovieAssets> readMovieBytes(std::string_view bytes, std::string& error,
                                                  const MovieLimits& limits = {}, const MovieProgress& keepGoing = {});

// The same, decoding one picture only: the first of `preferred` that the movie names, else its
// first picture (for a thumbnail, which shows one picture).
std::shared_ptr<const MovieAssets> readMoviePicture(const std::filesystem::path& file,
                                                    const std::vector<std::string>& preferred, std::string& error,
                                                    const MovieLimits& limits = {},
                                                    const MovieProgress& keepGoing = {});

struct MoviePicture {
    std::string name;
    std::vector<std::uint8_t> png;
};

// Writes a movie file (for tools and tests). The pictures are stored as "pics/<n>.png".
bool writeMovieFile(const std::filesystem::path& file, const std::string& rootClass, double width, double height,
                    const std::vector<MoviePicture>& pictures, std::string* error = nullptr);
