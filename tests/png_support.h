// Hand-made PNG files for tests, for what no encoder writes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace png_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes chunk(const char* type, const Bytes& body) {
    Bytes c = {std::uint8_t(body.size() >> 24), std::uint8_t(body.size() >> 16), std::uint8_t(body.size() >> 8),
               std::uint8_t(body.size())};
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), body.begin(), body.end());
    uLong crc = crc32(0, c.data() + 4, uInt(4 + body.size()));
    for (int s = 24; s >= 0; s -= 8) c.push_back(std::uint8_t(crc >> s));
    return c;
}

inline Bytes header(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced = false) {
    Bytes b;
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
    b.insert(b.end(), {std::uint8_t(depth), std::uint8_t(colour), 0, 0, std::uint8_t(interlaced)});
    return chunk("IHDR", b);
}

inline Bytes file(std::initializer_list<Bytes> chunks) {
    Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks) f.insert(f.end(), c.begin(), c.end());
    return f;
}

// Deflates `in` into `out`, flushing with `flush`.
inline void deflateInto(z_stream& z, const Bytes& in, int flush, Bytes& out) {
    Bytes buf(1 << 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    do {
        z.next_out = buf.data();
        z.avail_out = uInt(buf.size());
        deflate(&z, flush);
        out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    } while (z.avail_out == 0);
}

// A zlib stream of `raw`, then `megabytes` MiB of zeros. A fully flushed block stands alone, so
// one block of zeros is made once and repeated; the closing checksum then covers `raw` only.
inline Bytes bombStream(const Bytes& raw, int megabytes) {
    z_stream z{};
    deflateInit(&z, 9);
    Bytes out;
    deflateInto(z, raw, Z_FULL_FLUSH, out);
    if (megabytes > 0) {
        z_stream zeros{};
        deflateInit2(&zeros, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        Bytes block;
        deflateInto(zeros, Bytes(1 << 20, 0), Z_FULL_FLUSH, block);
        deflateEnd(&zeros);
        for (int i = 0; i < megabytes; ++i) out.insert(out.end(), block.begin(), block.end());
    }
    deflateInto(z, {}, Z_FINISH, out);
    deflateEnd(&z);
    return out;
}

// A picture of `w` by `h` 16-bit RGBA whose image data, stored uncompressed, comes one byte a
// chunk: cheap to inflate, costly only for its count of chunks.
inline Bytes inOneByteChunks(std::uint32_t w, std::uint32_t h) {
    Bytes raw(size_t(h) * (1 + size_t(w) * 8), 0);
    uLongf n = compressBound(uLong(raw.size()));
    Bytes z(n);
    compress2(z.data(), &n, raw.data(), uLong(raw.size()), 0);
    Bytes f = file({header(w, h, 16, 6)});
    for (size_t i = 0; i < n; ++i) {
        Bytes c = chunk("IDAT", {z[i]});
        f.insert(f.end(), c.begin(), c.end());
    }
    Bytes end = chunk("IEND", {});
    f.insert(f.end(), end.begin(), end.end());
    return f;
}

}  // namespace png_support
