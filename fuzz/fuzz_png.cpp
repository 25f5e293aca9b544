// Any bytes into the PNG decoder: it either refuses them with a reason or returns a picture of
// the size its header declares.
#include "common/png_decode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    PngDecodeStats stats;
    auto img = decodePng(data, size, &why, &stats);
    if (stats.readAtLastRow > size) std::abort();
    if (!img) {
        if (why.empty()) std::abort();
        return 0;
    }
    uint32_t w = 0, h = 0;
    if (!pngHeaderSize(data, size, w, h) || img->width != int(w) || img->height != int(h) ||
        img->stride != img->width * 4 || img->pixels.size() != size_t(img->stride) * h)
        std::abort();
    return 0;
}
