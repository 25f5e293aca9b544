// A PNG decoder that does exactly the work the header declares: image data is inflated only until
// every declared row is in, so a tiny file cannot keep a thread busy inflating what nobody reads.
#include "png_decode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

// Cairo's rounding, so pictures look the same as they did through cairo.
uint8_t premultiply(uint8_t c, uint8_t a) {
    unsigned t = unsigned(a) * c + 0x80;
    return uint8_t((t + (t >> 8)) >> 8);
}

struct Pass {
    int x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> kAdam7 = {{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4},
                                         {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr std::array<Pass, 1> kWhole = {{{0, 0, 1, 1}}};

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0;
    bool interlaced = false;
    int channels() const {
        switch (colour) {
            case 0: return 1;
            case 2: return 3;
            case 3: return 1;
            case 4: return 2;
            default: return 4;
        }
    }
    int bitsPerPixel() const { return channels() * depth; }
    uint64_t rowBytes(uint64_t pixels) const { return (pixels * uint64_t(bitsPerPixel()) + 7) / 8; }
};

bool validFormat(int colour, int depth) {
    switch (colour) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

struct SubImage {
    const Pass* pass;
    uint32_t width, height;
    uint64_t offset;  // of its first row in the inflated data
    uint64_t rowBytes;
};

class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    ~Decoder() {
        if (zOpen_) inflateEnd(&z_);
    }

    std::shared_ptr<Image> run(std::string& why, PngDecodeStats& stats) {
        if (!data_ || size_ < 8 || std::memcmp(data_, kSignature, 8) != 0) return fail(why, "not a PNG picture");
        pos_ = 8;
        if (!readHeader(why)) return nullptr;
        stats.declaredBytes = declared_;
        bool ok = readChunksAndInflate(why);
        stats.inflatedBytes = raw_.size();
        if (!ok) return nullptr;
        if (!unfilter(why)) return nullptr;
        return convert();
    }

private:
    static std::shared_ptr<Image> fail(std::string& why, const char* text) {
        why = text;
        return nullptr;
    }

    // The next chunk's length, type and data; false at the end of the data or when it is cut short.
    bool nextChunk(uint32_t& length, const uint8_t*& type, const uint8_t*& body, std::string& why) {
        if (size_ - pos_ < 12) {
            why = "truncated PNG picture";
            return false;
        }
        length = be32(data_ + pos_);
        if (length > 0x7FFFFFFFu || length > size_ - pos_ - 12) {
            why = "truncated PNG picture";
            return false;
        }
        type = data_ + pos_ + 4;
        body = data_ + pos_ + 8;
        pos_ += 12 + size_t(length);
        return true;
    }

    static bool crcMatches(const uint8_t* type, uint32_t length) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        (void)type, (void)length;
        return true;  // lets the fuzzer reach past the checksums
#else
        uLong c = crc32(0, type, 4 + length);
        return uint32_t(c) == be32(type + 4 + length);
#endif
    }

    bool readHeader(std::string& why) {
        uint32_t length;
        const uint8_t *type, *body;
        if (!nextChunk(length, type, body, why)) return false;
        if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) {
            why = "not a PNG picture";
            return false;
        }
        h_.width = be32(body);
        h_.height = be32(body + 4);
        h_.depth = body[8];
        h_.colour = body[9];
        if (h_.width == 0 || h_.height == 0) {
            why = "empty PNG picture";
            return false;
        }
        if (h_.width > uint32_t(kMaxPictureSide) || h_.height > uint32_t(kMaxPictureSide)) {
            why = "PNG picture too large";
            return false;
        }
        if (!validFormat(h_.colour, h_.depth) || body[10] != 0 || body[11] != 0 || body[12] > 1) {
            why = "unsupported PNG format";
            return false;
        }
        if (!crcMatches(type, length)) {
            why = "corrupt PNG picture (header checksum)";
            return false;
        }
        h_.interlaced = body[12] == 1;
        const Pass* passes = h_.interlaced ? kAdam7.data() : kWhole.data();
        size_t count = h_.interlaced ? kAdam7.size() : kWhole.size();
        for (size_t i = 0; i < count; ++i) {
            const Pass& p = passes[i];
            uint32_t w = h_.width > uint32_t(p.x0) ? (h_.width - p.x0 + p.dx - 1) / p.dx : 0;
            uint32_t ht = h_.height > uint32_t(p.y0) ? (h_.height - p.y0 + p.dy - 1) / p.dy : 0;
            if (w == 0 || ht == 0) continue;  // an empty pass has no rows, not even filter bytes
            SubImage s{&p, w, ht, declared_, h_.rowBytes(w)};
            subs_.push_back(s);
            declared_ += uint64_t(ht) * (1 + s.rowBytes);
        }
        return true;
    }

    bool readChunksAndInflate(std::string& why) {
        bool seenData = false;
        while (raw_.size() < declared_) {
            uint32_t length;
            const uint8_t *type, *body;
            if (!nextChunk(length, type, body, why)) return false;
            const bool isData = std::memcmp(type, "IDAT", 4) == 0;
            if (seenData && !isData) {
                why = "PNG image data ends before its last row";
                return false;
            }
            if (isData) {
                seenData = true;
                if (!crcMatches(type, length)) {
                    why = "corrupt PNG picture (data checksum)";
                    return false;
                }
                if (h_.colour == 3 && palette_.empty()) {
                    why = "PNG picture without a palette";
                    return false;
                }
                if (!inflateSome(body, length, why)) return false;
            } else if (std::memcmp(type, "PLTE", 4) == 0) {
                if (!crcMatches(type, length)) {
                    why = "corrupt PNG picture (palette checksum)";
                    return false;
                }
                if (length % 3 != 0 || length == 0 || length > 768 || !palette_.empty()) {
                    why = "bad PNG palette";
                    return false;
                }
                for (uint32_t i = 0; i < length; i += 3)
                    palette_.push_back({body[i], body[i + 1], body[i + 2], 255});
            } else if (std::memcmp(type, "tRNS", 4) == 0) {
                if (crcMatches(type, length)) readTransparency(body, length);
            } else if (std::memcmp(type, "IEND", 4) == 0) {
                why = "truncated PNG picture";
                return false;
            } else if (!(type[0] & 0x20)) {
                why = "unknown critical PNG chunk";
                return false;
            }
            // Other ancillary chunks (text, colour profiles) are skipped unread: some are compressed.
        }
        return true;
    }

    void readTransparency(const uint8_t* body, uint32_t length) {
        if (h_.colour == 3) {
            for (uint32_t i = 0; i < length && i < palette_.size(); ++i) palette_[i][3] = body[i];
        } else if (h_.colour == 0 && length == 2) {
            keyed_ = true;
            key_ = {be16(body), 0, 0};
        } else if (h_.colour == 2 && length == 6) {
            keyed_ = true;
            key_ = {be16(body), be16(body + 2), be16(body + 4)};
        }
    }

    // Inflates one data chunk's bytes, never past the declared size.
    bool inflateSome(const uint8_t* in, uint32_t length, std::string& why) {
        if (!zOpen_) {
            std::memset(&z_, 0, sizeof z_);
            if (inflateInit(&z_) != Z_OK) {
                why = "cannot inflate PNG image data";
                return false;
            }
            zOpen_ = true;
        }
        z_.next_in = const_cast<Bytef*>(in);
        z_.avail_in = length;
        while (z_.avail_in > 0 && raw_.size() < declared_) {
            if (ended_) {
                why = "PNG image data ends before its last row";
                return false;
            }
            const uint64_t want = std::min<uint64_t>(declared_ - raw_.size(), 1u << 16);
            const size_t at = raw_.size();
            // No more room than the data left in the file could inflate to (deflate stays under
            // 1032 to 1), so that a header's claim alone reserves nothing.
            if (raw_.capacity() < at + want) {
                const uint64_t dataLeft = uint64_t(size_ - pos_) + z_.avail_in;
                raw_.reserve(size_t(std::min<uint64_t>(declared_, at + dataLeft * 1032 + want)));
            }
            raw_.resize(at + size_t(want));  // grows with the data actually there, not the header's claim
            z_.next_out = raw_.data() + at;
            z_.avail_out = uInt(want);
            int r = inflate(&z_, Z_NO_FLUSH);
            raw_.resize(at + size_t(want - z_.avail_out));
            if (r == Z_STREAM_END) ended_ = true;
            else if (r == Z_DATA_ERROR && raw_.size() == declared_) break;  // past the last row: not read
            else if (r != Z_OK && r != Z_BUF_ERROR) {
                why = "corrupt PNG image data";
                return false;
            }
            if (r == Z_BUF_ERROR && z_.avail_out > 0) break;  // needs the next chunk
        }
        if (ended_ && raw_.size() < declared_) {
            why = "PNG image data ends before its last row";
            return false;
        }
        return true;
    }

    bool unfilter(std::string& why) {
        const size_t bpp = size_t(std::max(1, h_.bitsPerPixel() / 8));
        for (const SubImage& s : subs_) {
            const size_t stride = size_t(s.rowBytes) + 1;
            uint8_t* prev = nullptr;
            for (uint32_t y = 0; y < s.height; ++y) {
                uint8_t* row = raw_.data() + s.offset + size_t(y) * stride;
                const uint8_t filter = row[0];
                uint8_t* px = row + 1;
                const size_t n = size_t(s.rowBytes);
                switch (filter) {
                    case 0: break;
                    case 1:
                        for (size_t i = bpp; i < n; ++i) px[i] = uint8_t(px[i] + px[i - bpp]);
                        break;
                    case 2:
                        if (prev)
                            for (size_t i = 0; i < n; ++i) px[i] = uint8_t(px[i] + prev[i]);
                        break;
                    case 3:
                        for (size_t i = 0; i < n; ++i) {
                            unsigned left = i >= bpp ? px[i - bpp] : 0, up = prev ? prev[i] : 0;
                            px[i] = uint8_t(px[i] + ((left + up) >> 1));
                        }
                        break;
                    case 4:
                        for (size_t i = 0; i < n; ++i) {
                            int a = i >= bpp ? px[i - bpp] : 0, b = prev ? prev[i] : 0,
                                c = (prev && i >= bpp) ? prev[i - bpp] : 0;
                            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                            px[i] = uint8_t(px[i] + ((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c)));
                        }
                        break;
                    default: why = "corrupt PNG image data (row filter)"; return false;
                }
                prev = px;
            }
        }
        return true;
    }

    // One sample of a row at full precision.
    unsigned sample(const uint8_t* row, uint64_t index) const {
        switch (h_.depth) {
            case 16: return be16(row + index * 2);
            case 8: return row[index];
            default: {
                uint64_t bit = index * uint64_t(h_.depth);
                unsigned shift = unsigned(8 - h_.depth - int(bit % 8));
                return (row[bit / 8] >> shift) & ((1u << h_.depth) - 1);
            }
        }
    }
    uint8_t to8(unsigned v) const {
        if (h_.depth == 16) return uint8_t(v >> 8);
        if (h_.depth == 8) return uint8_t(v);
        return uint8_t(v * 255 / ((1u << h_.depth) - 1));
    }

    // The common formats of whole rows, 8 bits a sample and no key colour: a straight loop.
    bool convertRowFast(const uint8_t* row, uint8_t* out, const SubImage& s) const {
        if (h_.depth != 8 || s.pass->dx != 1 || keyed_ || (h_.colour != 2 && h_.colour != 6)) return false;
        const int ch = h_.colour == 2 ? 3 : 4;
        for (uint32_t x = 0; x < s.width; ++x, row += ch, out += 4) {
            const uint8_t a = ch == 4 ? row[3] : 255;
            uint32_t argb = a == 255 ? (0xFF000000u | (uint32_t(row[0]) << 16) | (uint32_t(row[1]) << 8) | row[2])
                                     : (uint32_t(a) << 24) | (uint32_t(premultiply(row[0], a)) << 16) |
                                           (uint32_t(premultiply(row[1], a)) << 8) | premultiply(row[2], a);
            std::memcpy(out, &argb, 4);
        }
        return true;
    }

    std::shared_ptr<Image> convert() {
        auto img = std::make_shared<Image>();
        img->width = int(h_.width);
        img->height = int(h_.height);
        img->stride = int(h_.width) * 4;
        img->pixels.assign(size_t(img->stride) * h_.height, 0);
        const int ch = h_.channels();
        for (const SubImage& s : subs_) {
            const size_t stride = size_t(s.rowBytes) + 1;
            for (uint32_t y = 0; y < s.height; ++y) {
                const uint8_t* row = raw_.data() + s.offset + size_t(y) * stride + 1;
                const uint32_t oy = uint32_t(s.pass->y0) + y * uint32_t(s.pass->dy);
                uint8_t* out = img->pixels.data() + size_t(oy) * size_t(img->stride);
                if (convertRowFast(row, out, s)) continue;
                for (uint32_t x = 0; x < s.width; ++x) {
                    uint8_t r, g, b, a = 255;
                    const uint64_t i = uint64_t(x) * ch;
                    if (h_.colour == 3) {
                        unsigned idx = sample(row, x);
                        if (idx < palette_.size()) {
                            r = palette_[idx][0], g = palette_[idx][1], b = palette_[idx][2], a = palette_[idx][3];
                        } else {
                            r = g = b = 0;  // an index past the palette shows black
                        }
                    } else if (h_.colour == 0 || h_.colour == 4) {
                        unsigned v = sample(row, i);
                        r = g = b = to8(v);
                        if (h_.colour == 4) a = to8(sample(row, i + 1));
                        else if (keyed_ && v == key_[0]) a = 0;
                    } else {
                        unsigned rv = sample(row, i), gv = sample(row, i + 1), bv = sample(row, i + 2);
                        r = to8(rv), g = to8(gv), b = to8(bv);
                        if (h_.colour == 6) a = to8(sample(row, i + 3));
                        else if (keyed_ && rv == key_[0] && gv == key_[1] && bv == key_[2]) a = 0;
                    }
                    const uint32_t ox = uint32_t(s.pass->x0) + x * uint32_t(s.pass->dx);
                    uint32_t argb = (uint32_t(a) << 24) | (uint32_t(premultiply(r, a)) << 16) |
                                    (uint32_t(premultiply(g, a)) << 8) | premultiply(b, a);
                    std::memcpy(out + size_t(ox) * 4, &argb, 4);
                }
            }
        }
        return img;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    Header h_;
    std::vector<SubImage> subs_;
    uint64_t declared_ = 0;
    std::vector<std::array<uint8_t, 4>> palette_;
    bool keyed_ = false;
    std::array<unsigned, 3> key_{};
    std::vector<uint8_t> raw_;
    z_stream z_;
    bool zOpen_ = false, ended_ = false;
};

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
    std::string why;
    Decoder d(data, size);
    auto img = d.run(why, stats ? *stats : local);
    if (!img && error) *error = why;
    return img;
}

std::shared_ptr<Image> decodePng(const uint8_t* data, size_t size, std::string* error) {
    return decodePng(data, size, error, nullptr);
}
