// The PNG decoder against pictures written by libpng in every format, and against crafted files:
// a decompression bomb, cut and damaged data.
#include "common/png_decode.h"
#include "tests/png_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>

namespace {

using namespace png_support;

// How a picture is stored: colour is the PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with
// alpha, 6 RGBA) and depth the bits per sample.
struct Format {
    int colour, depth;
    bool interlaced;
    int filter;  // the one row filter libpng may use, 0 to 4
    bool keyed;  // a tRNS chunk: a transparent colour, or palette alphas
};

// Samples per pixel for a PNG colour type. A palette pixel is one index, so type 3 counts as one
// channel; what is left over, type 6, has four.
int channelsOf(int colour) { return colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4; }

// Samples of a picture, one int per channel per pixel, and what the decoder should make of them.
struct Picture {
    // Samples run row by row with the channels of a pixel side by side; for a palette picture they
    // are indices. paletteAlpha may be shorter than palette, and entries without an alpha are
    // opaque.
    int w, h;
    std::vector<unsigned> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    png_color_16 key{};
};

// Writes the picture as a PNG in memory and returns its bytes. On a libpng error the test is
// marked as failed and the result is empty.
Bytes encodeWithLibpng(const Picture& p, const Format& f) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it has to be set before the writing
    // calls. The branch frees both structures, since the normal end of the function is then not
    // reached.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the picture";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep d, png_size_t n) {
            // The pointer handed to png_set_write_fn comes back here, so the bytes are appended
            // straight to out.
            auto* v = static_cast<Bytes*>(png_get_io_ptr(s));
            v->insert(v->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(p.w), png_uint_32(p.h), f.depth, f.colour,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Indexed by the PNG filter number, 0 to 4. Passing a single mask, not a combination, leaves
    // libpng no choice of filter per row.
    static const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
    png_set_filter(png, 0, filters[f.filter]);
    if (f.colour == 3) png_set_PLTE(png, info, p.palette.data(), int(p.palette.size()));
    if (f.keyed) {
        // The same chunk means two things: a list of alphas for a palette picture, one transparent
        // colour for grey and RGB.
        if (f.colour == 3)
            png_set_tRNS(png, info, p.paletteAlpha.data(), int(p.paletteAlpha.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&p.key));
    }
    // Writes the chunks that come before the image data, so the header, palette and transparency
    // must all be set by now.
    png_write_info(png, info);
    const int ch = channelsOf(f.colour);
    // Rounds up to whole bytes: 13 one-bit pixels give (13 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (size_t(p.w) * ch * f.depth + 7) / 8;
    std::vector<Bytes> rows(size_t(p.h), Bytes(rowBytes, 0));
    for (int y = 0; y < p.h; ++y)
        for (int i = 0; i < p.w * ch; ++i) {
            unsigned v = p.samples[size_t(y) * p.w * ch + i];
            Bytes& r = rows[size_t(y)];
            // PNG stores 16-bit samples with the high byte first.
            if (f.depth == 16) {
                r[size_t(i) * 2] = png_byte(v >> 8);
                r[size_t(i) * 2 + 1] = png_byte(v);
            } else if (f.depth == 8) {
                r[size_t(i)] = png_byte(v);
            } else {
                // Small samples are packed from the high bits down. At depth 2, sample 1 starts at
                // bit 2 and shifts by 8 - 2 - 2 = 4, so the value 3 becomes 0x30. The bytes start
                // at zero, so or-ing is enough.
                size_t bit = size_t(i) * f.depth;
                r[bit / 8] |= png_byte(v << (8 - f.depth - bit % 8));
            }
        }
    // The pointers refer into rows, which must not change size until the image is written.
    // png_write_image takes whole rows and makes the interlace passes itself.
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Computes a * c / 255 rounded to nearest, without dividing. For a = 128 and c = 255: 32640 + 128
// = 32768, plus its own upper part 128 is 32896, and the shift gives 128.
std::uint8_t premul(unsigned c, unsigned a) {
    unsigned t = a * c + 0x80;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// Expected premultiplied ARGB32 of pixel (x, y), by the rules of the format, not the decoder's code.
std::uint32_t expected(const Picture& p, const Format& f, int x, int y) {
    const int ch = channelsOf(f.colour);
    // Points at the first channel of the pixel; the other channels follow it.
    const unsigned* s = &p.samples[(size_t(y) * p.w + x) * ch];
    const unsigned maxv = (1u << f.depth) - 1;
    // Brings a sample to eight bits: 16-bit ones lose their low byte, smaller ones are stretched
    // over the full range. At depth 2 the value 2 gives 2 * 255 / 3 = 170.
    auto to8 = [&](unsigned v) { return f.depth == 16 ? v >> 8 : v * 255 / maxv; };
    unsigned r, g, b, a = 255;
    switch (f.colour) {
        case 3: {
            const png_color& c = p.palette[s[0]];
            r = c.red, g = c.green, b = c.blue;
            // An index past the end of the alpha list keeps the 255 set above.
            if (f.keyed && s[0] < p.paletteAlpha.size()) a = p.paletteAlpha[s[0]];
            break;
        }
        case 0:
            r = g = b = to8(s[0]);
            // The key is compared with the stored sample, before it is brought to eight bits. Two
            // 16-bit greys that share a high byte look the same afterwards, but just the exact
            // match is transparent.
            if (f.keyed && s[0] == p.key.gray) a = 0;
            break;
        case 4: r = g = b = to8(s[0]), a = to8(s[1]); break;
        case 2:
            r = to8(s[0]), g = to8(s[1]), b = to8(s[2]);
            // All three channels must match the key; a pixel that shares one or two of them stays
            // opaque.
            if (f.keyed && s[0] == p.key.red && s[1] == p.key.green && s[2] == p.key.blue) a = 0;
            break;
        default: r = to8(s[0]), g = to8(s[1]), b = to8(s[2]), a = to8(s[3]); break;
    }
    // Since the colours are multiplied by alpha, a fully transparent pixel comes out as plain 0,
    // whatever its colour was.
    return (a << 24) | (unsigned(premul(r, a)) << 16) | (unsigned(premul(g, a)) << 8) | premul(b, a);
}

// Builds a picture from a seed, so the same format, size and seed give the same samples on each
// run and a failure can be repeated.
Picture randomPicture(const Format& f, int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Picture p{w, h, {}, {}, {}, {}};
    const unsigned maxv = (1u << f.depth) - 1;
    if (f.colour == 3) {
        // Fills the palette with as many colours as the depth can index, so no random sample
        // points past its end.
        for (unsigned i = 0; i <= maxv; ++i) p.palette.push_back({png_byte(rng()), png_byte(rng()), png_byte(rng())});
        // At depth 2 this gives alphas for entries 0 and 1 of the four, which exercises both
        // listed and missing alphas.
        for (unsigned i = 0; i <= maxv / 2; ++i) p.paletteAlpha.push_back(png_byte(rng()));  // the rest opaque
    }
    // Half the samples small, so that neighbours tie and the filters' tie rules matter.
    for (int i = 0; i < w * h * channelsOf(f.colour); ++i)
        p.samples.push_back(rng() % 2 ? rng() & maxv : rng() % 4 & maxv);
    // The key colour is the first pixel's, so that some pixels really are keyed out.
    if (f.colour == 0) p.key.gray = png_uint_16(p.samples[0]);
    // The fields are index, red, green, blue and grey, in that order; index and grey are not used
    // for an RGB key.
    if (f.colour == 2) p.key = {0, png_uint_16(p.samples[0]), png_uint_16(p.samples[1]), png_uint_16(p.samples[2]), 0};
    return p;
}

TEST(PngDecode, EveryFormatDecodesAsLibpngWroteIt) {
    std::vector<Format> formats;
    int n = 0;
    for (auto [colour, depth] : std::vector<std::pair<int, int>>{{0, 1},
                                                                 {0, 2},
                                                                 {0, 4},
                                                                 {0, 8},
                                                                 {0, 16},
                                                                 {2, 8},
                                                                 {2, 16},
                                                                 {3, 1},
                                                                 {3, 2},
                                                                 {3, 4},
                                                                 {3, 8},
                                                                 {4, 8},
                                                                 {4, 16},
                                                                 {6, 8},
                                                                 {6, 16}})
        for (bool interlaced : {false, true}) {
            // Types 4 and 6 carry their own alpha channel, and PNG allows no tRNS chunk with them.
            bool keyable = colour == 0 || colour == 2 || colour == 3;
            // The counter rotates through the five filters, so the plain and the interlaced
            // version of a format use different ones. The key is added to interlaced pictures
            // alone, which leaves the plain ones to cover the case without it.
            formats.push_back({colour, depth, interlaced, n++ % 5, keyable && interlaced});
        }
    // Every filter on the formats where neighbouring bytes matter most.
    for (int filter = 0; filter < 5; ++filter) formats.push_back({6, 8, false, filter, false});
    for (int filter = 0; filter < 5; ++filter) formats.push_back({0, 2, true, filter, false});

    for (const Format& f : formats) {
        // 13x11 is no multiple of the 8x8 interlace pattern, so some passes end in partial blocks.
        // In a 1x1 picture just the first pass holds a pixel, and the decoder must cope with the
        // empty ones.
        for (auto [w, h] : std::vector<std::pair<int, int>>{{13, 11}, {1, 1}, {2, 9}}) {
            SCOPED_TRACE("colour " + std::to_string(f.colour) + " depth " + std::to_string(f.depth) +
                         (f.interlaced ? " interlaced" : "") + " filter " + std::to_string(f.filter) +
                         (f.keyed ? " keyed" : "") + " " + std::to_string(w) + "x" + std::to_string(h));
            Picture p = randomPicture(f, w, h, unsigned(f.colour * 100 + f.depth + w));
            Bytes file = encodeWithLibpng(p, f);
            std::string why;
            auto img = decodePng(file.data(), file.size(), &why);
            ASSERT_TRUE(img) << why;
            ASSERT_EQ(img->width, w);
            ASSERT_EQ(img->height, h);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint32_t got;
                    // Rows are found through the stride, which need not equal the width times 4.
                    // The copy reads the pixel as one 32-bit number without relying on alignment.
                    std::memcpy(&got, img->pixels.data() + size_t(y) * img->stride + size_t(x) * 4, 4);
                    // wrong goes up for each bad pixel but just the first three are reported, so a
                    // broken format does not flood the output. The order matters: a matching pixel
                    // stops the test before the counter is touched.
                    if (got != expected(p, f, x, y) && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " not "
                                      << expected(p, f, x, y);
                }
        }
    }
}

TEST(PngDecode, ABombInflatesOnlyTheDeclaredRows) {
    // One RGBA pixel (filter byte and four samples), then a GiB of zeros; and a 9x9 interlaced grey
    // picture, every pass with rows, all zero like the bomb's tail. A GiB deflates to a MiB: when
    // the last row is in, no more of the file than a few reads of libpng's may have been read.
    Bytes onePixel = {0, 10, 20, 30, 255};
    struct Case {
        const char* what;
        Bytes png;
    };
    std::vector<Case> cases = {
        {"1x1", file({header(1, 1, 8, 6), chunk("IDAT", bombStream(onePixel, 1024)), chunk("IEND", {})})},
        {"9x9 interlaced", file({header(9, 9, 8, 0, true), chunk("IDAT", bombStream({}, 1024)), chunk("IEND", {})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes sure the file really is large. Against a small one the limit on bytes read below
        // would prove nothing.
        ASSERT_GT(c.png.size(), 1000000u);
        PngDecodeStats stats;
        std::string why;
        auto img = decodePng(c.png.data(), c.png.size(), &why, &stats);
        ASSERT_TRUE(img) << why;
        // 64 << 10 is 65536 bytes, far below the million or more the file holds, so a decoder that
        // inflated the whole stream before stopping would fail here.
        EXPECT_LT(stats.readAtLastRow, 64u << 10);
    }
    // The one pixel came through.
    auto img = decodePng(cases[0].png.data(), cases[0].png.size());
    std::uint32_t px;
    std::memcpy(&px, img->pixels.data(), 4);
    // The samples 10, 20, 30 are 0x0A, 0x14, 0x1E, and with an alpha of 255 multiplying changes
    // nothing.
    EXPECT_EQ(px, 0xFF0A141Eu);
}

// Reads one pixel as premultiplied ARGB. There is no range check, so the image must exist and
// contain (x, y).
std::uint32_t pixel(const Image& img, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, img.pixels.data() + size_t(y) * img.stride + size_t(x) * 4, 4);
    return v;
}

// Damaged and odd files answer as libpng answers them: refused with its reason, or decoded with
// what it keeps of them.
TEST(PngDecode, DamagedFilesAnswerAsLibpngDoes) {
    // Each row is a filter byte and three greys. The last grey is 6, which decodes to 0xFF060606,
    // the default for lastPixel below.
    Bytes rows = {0, 1, 2, 3, 0, 4, 5, 6};  // 3x2 grey, filter 0
    Bytes good = bombStream(rows, 0);
    // Three bytes where the picture needs eight: the stream itself is complete and valid, but the
    // rows run out.
    Bytes shortStream = bombStream({0, 1, 2}, 0);
    // The first row names filter 7, while PNG defines 0 to 4.
    Bytes badFilter = bombStream({7, 1, 2, 3, 0, 4, 5, 6}, 0);
    Bytes badCrc = chunk("IDAT", good);
    // A chunk ends in its CRC, so flipping a bit of the last byte spoils the checksum and leaves
    // the data intact.
    badCrc.back() ^= 1;
    Bytes badAdler = good;
    // The last byte of a zlib stream belongs to its Adler-32. The chunk is built from this
    // afterwards, so its CRC is right and the stream checksum alone is wrong.
    badAdler.back() ^= 1;
    Bytes badEnd = chunk("IEND", {});
    badEnd.back() ^= 1;
    // A two-colour palette picture, indices 0 1 0 / 1 0 1: index 0 red, index 1 blue.
    Bytes indexed = bombStream({0, 0x10, 0, 0x44}, 0);  // 3x2 at 2 bits
    Bytes palette = chunk("PLTE", {255, 0, 0, 0, 0, 255});
    const Bytes idat = chunk("IDAT", good), end = chunk("IEND", {});
    struct Case {
        const char* what;
        Bytes png;
        const char* reason;  // empty: decoded, and the last pixel is then checked
        // The transparency cases are told apart by this pixel. With index 1, the alphas 0x80 and 0
        // give 0, while a list that is ignored leaves opaque blue, 0xFF0000FF. In the case with
        // two lists, 0 shows that the first one holds.
        std::uint32_t lastPixel = 0xFF060606;
    };
    std::vector<Case> cases = {
        {"good", file({header(3, 2, 8, 0), idat, end}), ""},
        {"data split over chunks",
         file({header(3, 2, 8, 0), chunk("IDAT", Bytes(good.begin(), good.begin() + 5)),
               chunk("IDAT", Bytes(good.begin() + 5, good.end())), end}),
         ""},
        {"ancillary chunk skipped", file({header(3, 2, 8, 0), chunk("zTXt", Bytes(40, 1)), idat, end}), ""},
        {"cut in the data",
         [&] {
             auto f = file({header(3, 2, 8, 0), idat});
             // Removes the four bytes of the CRC and two of the data before it, so the file stops
             // inside the chunk.
             f.resize(f.size() - 6);
             return f;
         }(),
         "truncated"},
        {"no end chunk", file({header(3, 2, 8, 0), idat}), "truncated"},
        {"no data", file({header(3, 2, 8, 0), end}), "out of place"},
        {"stream ends early", file({header(3, 2, 8, 0), chunk("IDAT", shortStream), end}), "Not enough image data"},
        {"data checksum", file({header(3, 2, 8, 0), badCrc, end}), "CRC error"},
        {"end chunk checksum", file({header(3, 2, 8, 0), idat, badEnd}), "CRC error"},
        {"stream checksum", file({header(3, 2, 8, 0), chunk("IDAT", badAdler), end}), "ADLER32"},
        {"row filter", file({header(3, 2, 8, 0), chunk("IDAT", badFilter), end}), "filter"},
        {"palette missing", file({header(3, 2, 8, 3), idat, end}), "PLTE"},
        {"unknown critical chunk", file({header(3, 2, 8, 0), chunk("ABCD", {}), idat, end}), "critical"},
        {"unknown critical chunk after the data", file({header(3, 2, 8, 0), idat, chunk("ABCD", {}), end}), "critical"},
        {"chunk type with digits", file({header(3, 2, 8, 0), chunk("ab1d", {}), idat, end}), "chunk type"},
        {"bad bit depth", file({header(3, 2, 3, 0), idat, end}), "Invalid bit depth"},
        {"empty", file({header(0, 2, 8, 0), idat, end}), "width is zero"},
        {"too large", file({header(9000, 2, 8, 0), idat, end}), "exceeds user limit"},
        {"not a PNG", Bytes(40, 'x'), "not a PNG"},
        {"a chunk before the header", file({chunk("tEXt", {'a', 0, 'b'}), header(3, 2, 8, 0), idat, end}), "not a PNG"},
        {"data one byte a chunk", inOneByteChunks(64, 64), "too many chunks"},
        // Transparency libpng does not take: longer than the palette, or a second one.
        {"palette", file({header(3, 2, 2, 3), palette, chunk("IDAT", indexed), end}), "", 0xFF0000FF},
        {"palette alphas", file({header(3, 2, 2, 3), palette, chunk("tRNS", {0x80, 0}), chunk("IDAT", indexed), end}),
         "", 0},
        {"palette alphas past the palette",
         file({header(3, 2, 2, 3), palette, chunk("tRNS", {0x80, 0, 0}), chunk("IDAT", indexed), end}), "", 0xFF0000FF},
        {"second palette alphas",
         file({header(3, 2, 2, 3), palette, chunk("tRNS", {0x80, 0}), chunk("tRNS", {0x80, 0x80}),
               chunk("IDAT", indexed), end}),
         "", 0},
        // A key colour of 0x0106 in an 8-bit picture: only the low eight bits count.
        {"key colour bits above the depth", file({header(3, 2, 8, 0), chunk("tRNS", {1, 6}), idat, end}), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto img = decodePng(c.png.data(), c.png.size(), &why);
        // An empty reason marks a file that must decode in spite of its oddity; the others must be
        // refused.
        if (!*c.reason) {
            ASSERT_TRUE(img) << why;
            // (2, 1) is the last pixel of the 3x2 picture, so a right value also shows that
            // decoding got to the end.
            EXPECT_EQ(pixel(*img, 2, 1), c.lastPixel) << std::hex << pixel(*img, 2, 1);
            continue;
        }
        EXPECT_FALSE(img);
        // The reason is searched for as a part of the message, so wording around it may differ.
        // This also tells a refusal on the intended ground from one on another.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
