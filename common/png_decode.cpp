// libpng, read row by row from memory under limits of its own: the rows the header declares are
// all that is inflated, and chunks the unit has no use for are skipped without decompressing.
#include "common/png_decode.h"

#include "common/movie_limits.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Cairo's rounding, so pictures look the same as they did through cairo.
uint8_t premultiply(uint8_t c, uint8_t a) {
    unsigned t = unsigned(a) * c + 0x80;
    return uint8_t((t + (t >> 8)) >> 8);
}

// Rows arrive as native ARGB32 with straight alpha.
void premultiplyRow(uint8_t* row, uint32_t width) {
    constexpr int A = std::endian::native == std::endian::little ? 3 : 0;
    for (uint32_t x = 0; x < width; ++x, row += 4) {
        const uint8_t a = row[A];
        if (a == 255) continue;
        for (int c = 0; c < 4; ++c)
            if (c != A) row[c] = premultiply(row[c], a);
    }
}

// Everything that may be left after a longjmp lives here, outside the function that calls setjmp.
struct Decode {
    std::string why, warning, damage;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::shared_ptr<Image> img;
    int passes = 1;
    bool ended = false;
    // Whether every row of every pass is in: libpng's own counters, as its progressive reader
    // leaves them after the last row.
    bool rowsDone() const {
        if (!img) return false;
        if (passes > 1) return png_get_current_pass_number(png) >= 7;
        return png_get_current_row_number(png) >= uint32_t(img->height);
    }
    ~Decode() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng's sequential reader refuses a damaged stream, its progressive one only warns; and its
// header errors say why in the warning before them.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decode*>(png_get_error_ptr(png));
    d->why = message;
    if (d->why == "Invalid IHDR data" && !d->warning.empty()) d->why = d->warning;
    png_longjmp(png, 1);
}
void onWarning(png_structp png, png_const_charp message) {
    auto* d = static_cast<Decode*>(png_get_error_ptr(png));
    d->warning = message;
    if (std::strstr(message, "ADLER32") || std::strstr(message, "Truncated compressed data")) d->damage = message;
}

void configure(png_structp png) {
    const int side = MovieLimits{}.pictureSide;
    png_set_user_limits(png, png_uint_32(side), png_uint_32(side));
    png_set_chunk_malloc_max(png, 64 << 10);  // a palette and its alphas are all that is kept
    png_set_chunk_cache_max(png, 64);
    // Every ancillary chunk but the transparency is skipped, compressed text and profiles included.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Lets the fuzzer reach past the checksums.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
}

// Whatever the format, rows come out as 8-bit ARGB32 in the machine's byte order.
void toArgb32(png_structp png, png_infop info) {
    png_set_expand(png);  // palette and low bit depths to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    const png_byte colour = png_get_color_type(png, info);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
}

// The progressive reader: it stops inflating at the first byte past the last row, where the
// sequential one inflates the rest of the stream to find its end.
void onInfo(png_structp png, png_infop info) {
    auto* d = static_cast<Decode*>(png_get_progressive_ptr(png));
    toArgb32(png, info);
    d->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected PNG row size");
    d->img = std::make_shared<Image>();
    d->img->width = int(w);
    d->img->height = int(h);
    d->img->stride = int(w) * 4;
    d->img->pixels.resize(size_t(d->img->stride) * h);
}

void onRow(png_structp png, png_bytep row, png_uint_32 y, int) {
    auto* d = static_cast<Decode*>(png_get_progressive_ptr(png));
    if (!row || !d->img || y >= uint32_t(d->img->height)) return;  // a row an interlace pass skips
    uint8_t* out = d->img->pixels.data() + size_t(y) * size_t(d->img->stride);
    if (d->passes > 1) {
        png_progressive_combine_row(png, out, row);
    } else {
        std::memcpy(out, row, size_t(d->img->stride));
        premultiplyRow(out, uint32_t(d->img->width));
    }
}

void onEnd(png_structp png, png_infop) { static_cast<Decode*>(png_get_progressive_ptr(png))->ended = true; }

bool run(Decode& d, const uint8_t* data, size_t size, PngDecodeStats& stats) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_progressive_read_fn(d.png, &d, onInfo, onRow, onEnd);
    // In pieces, so that the point where the last row is in can be told.
    constexpr size_t kPiece = 32768;
    for (size_t at = 0; at < size && !d.ended; at += kPiece) {
        const size_t n = std::min(kPiece, size - at);
        png_process_data(d.png, d.info, const_cast<uint8_t*>(data) + at, n);
        if (!stats.readAtLastRow && d.rowsDone()) stats.readAtLastRow = at + n;
    }
    if (!d.ended || !d.img) png_error(d.png, "truncated PNG picture");
    if (!d.damage.empty()) png_error(d.png, d.damage.c_str());
    if (!d.rowsDone()) png_error(d.png, "Not enough image data");
    if (d.passes > 1)
        for (int y = 0; y < d.img->height; ++y)
            premultiplyRow(d.img->pixels.data() + size_t(y) * size_t(d.img->stride), uint32_t(d.img->width));
    return true;
}

// Each chunk costs libpng a few hundred cycles, however small: a picture of a million one-byte
// chunks would keep a thread busy for its count alone. Encoders write chunks of kilobytes.
bool tooManyChunks(const uint8_t* data, size_t size) {
    const size_t allowed = 64 + size / 1024;
    size_t count = 0;
    for (size_t at = 8; size - at >= 12; ++count) {
        if (count > allowed) return true;
        const uint32_t length = be32(data + at);
        if (length > size - at - 12 || std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        at += 12 + size_t(length);
    }
    return false;
}

}  // namespace

bool pngHeaderSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) {
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    width = be32(data + 16);
    height = be32(data + 20);
    return true;
}

std::shared_ptr<Image> decodePng(const uint8_t* data, size_t size, std::string* error, PngDecodeStats* stats) {
    PngDecodeStats local;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return nullptr;
    };
    // libpng takes ancillary chunks before the header; the header must come first, as the movie
    // reader bounds a picture by it before decoding.
    uint32_t w, h;
    if (!pngHeaderSize(data, size, w, h)) return fail("not a PNG picture");
    if (tooManyChunks(data, size)) return fail("PNG picture in too many chunks");
    Decode d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.info) return fail("out of memory for a PNG picture");
    configure(d.png);
    if (!run(d, data, size, stats ? *stats : local)) return fail(d.why.empty() ? "corrupt PNG picture" : d.why.c_str());
    return d.img;
}
