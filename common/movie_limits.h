// The fixed limits every movie file is read under; the PNG decoder shares the picture side.
#pragma once

#include <cstddef>
#include <cstdint>

struct MovieLimits {
    std::uint64_t fileBytes = 64ull << 20;      // the archive itself
    std::size_t entries = 256;                  // entries in the archive, directories included
    std::uint64_t directoryBytes = 1ull << 20;  // the archive's central directory
    std::size_t extraBytes = 64;                // extra fields of one header, local or central
    std::size_t pictures = 255;
    std::uint64_t manifestBytes = 64ull << 10;
    std::uint64_t entryBytes = 32ull << 20;     // one entry, uncompressed
    std::uint64_t totalBytes = 128ull << 20;    // all entries, uncompressed
    int pictureSide = 8192;                     // pixels, either side
    std::uint64_t picturePixels = 16ull << 20;  // width times height of one picture
    std::uint64_t decodedBytes = 256ull << 20;  // all pictures, decoded
    double movieSideMin = 1;                    // the manifest's width and height
    double movieSide = 16384;
};
