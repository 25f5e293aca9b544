// PNG pictures in: header facts without decoding, and the decoder with a count of its work.
#pragma once

#include "render.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Width and height from the header chunk, read without decoding anything; false when the data do
// not begin with a PNG signature and a header chunk.
bool pngHeaderSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);

struct PngDecodeStats {
    uint64_t declaredBytes = 0;  // filtered image data the header's size and format call for
    uint64_t inflatedBytes = 0;  // image data actually inflated; never more than declaredBytes
};

// decodePng, also saying how much work it did.
std::shared_ptr<Image> decodePng(const uint8_t* data, size_t size, std::string* error, PngDecodeStats* stats);
