// PNG pictures in: header facts without decoding, and a decoder that does only the work the
// header declares.
#pragma once

#include "common/display.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Width and height from the header chunk, read without decoding anything; false when the data do
// not begin with a PNG signature and a header chunk.
bool pngHeaderSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

struct PngDecodeStats {
    // Bytes of the file read when the last row was in. The rest is only walked to the end chunk
    // and checked; image data after the last row is not inflated.
    uint64_t readAtLastRow = 0;
};

// Decodes PNG data into premultiplied ARGB32 (cairo's rounding), row by row with libpng. Null for
// what libpng refuses and for a picture over MovieLimits' side; `error` then says why. Safe to
// call from any thread.
std::shared_ptr<Image> decodePng(const uint8_t* data, size_t size, std::string* error = nullptr,
                                 PngDecodeStats* stats = nullptr);
