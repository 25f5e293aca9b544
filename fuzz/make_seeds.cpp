// Writes the fuzzers' seed files: small valid PNG pictures and movie files of each kind, the
// crafted files that once stalled or swelled the loader, and movies as parts for the fuzzer that
// zips them itself.
//   make-fuzz-seeds PNG_DIR MOVIE_DIR PARTS_DIR
#include "common/movie_file.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// PNG integers are big-endian: 258 is written as 0, 0, 1, 2.
void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b += char(v >> s);
}

// The length counts the body alone, while the CRC covers type and body, hence the skip of 4 bytes.
// `type` must have four characters.
Bytes chunk(const char* type, const Bytes& body) {
    Bytes c;
    put32(c, std::uint32_t(body.size()));
    c += Bytes(type, 4) + body;
    put32(c, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), uInt(c.size() - 4))));
    return c;
}

// zlib data of `raw`, then `zeroMegabytes` MiB of zeros in one repeated stand-alone block.
Bytes zdata(const Bytes& raw, int zeroMegabytes = 0) {
    auto run = [](z_stream& z, const Bytes& in, int flush) {
        Bytes out, buf(1 << 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = uInt(in.size());
        // A completely filled buffer means deflate may hold more output, so the call repeats until
        // some room is left over.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf.data());
            z.avail_out = uInt(buf.size());
            deflate(&z, flush);
            out.append(buf.data(), buf.size() - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    z_stream z{};
    deflateInit(&z, 9);
    // A full flush ends on a byte boundary and resets the match history, so the blocks added next
    // need nothing from before them.
    Bytes out = run(z, raw, Z_FULL_FLUSH);
    if (zeroMegabytes > 0) {
        z_stream zz{};
        // Negative window bits give raw deflate with no zlib header or trailer, so the block can
        // stand inside the other stream and be repeated there after being compressed once.
        deflateInit2(&zz, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        Bytes block = run(zz, Bytes(1 << 20, '\0'), Z_FULL_FLUSH);
        deflateEnd(&zz);
        for (int i = 0; i < zeroMegabytes; ++i) out += block;
    }
    out += run(z, {}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A PNG of the given format whose rows are `rowBytes` bytes of a pattern, filters taking turns.
Bytes png(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced, const Bytes& extra = {},
          int zeroMegabytes = 0, size_t rows = 0, size_t rowBytes = 0) {
    Bytes ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += {char(depth), char(colour), 0, 0, char(interlaced)};
    Bytes raw;
    for (size_t y = 0; y < rows; ++y) {
        // Each row begins with its filter type, 0 to 4 in turn. `rows` and `rowBytes` are used as
        // given and not checked against the size, so the caller works out the packed row: five
        // 4-bit pixels take 20 bits, hence 3 bytes.
        raw += char(y % 5);
        for (size_t i = 0; i < rowBytes; ++i) raw += char((y * 31 + i * 7) & 0xff);
    }
    // Without rows there is no IDAT chunk at all, only a header that declares a size.
    Bytes data = rows ? zdata(raw, zeroMegabytes) : Bytes();
    Bytes out = "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + extra;
    // Split in three, as encoders often do.
    if (!data.empty()) {
        // The added 1 keeps the step above zero and the pieces to three at most: 100 bytes split
        // into 34, 34 and 32.
        size_t third = data.size() / 3 + 1;
        for (size_t at = 0; at < data.size(); at += third) out += chunk("IDAT", data.substr(at, third));
    }
    return out + chunk("IEND", {});
}

void write(const fs::path& p, const Bytes& b) { std::ofstream(p, std::ios::binary) << b; }
Bytes slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An archive of the given entries, deflated.
Bytes zipOf(const fs::path& scratch, const std::vector<std::pair<std::string, Bytes>>& entries) {
    int err = 0;
    zip_t* z = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return {};
    for (auto& [name, data] : entries) {
        // The library reads these bytes in zip_close and does not take ownership, so `entries`
        // must live until then.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_int64_t i = zip_file_add(z, name.c_str(), src, 0);
        if (i >= 0) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    zip_close(z);
    Bytes b = slurp(scratch);
    fs::remove(scratch);
    return b;
}

// Names and files go in without XML escaping, so they must hold no quotes, ampersands or angle
// brackets.
Bytes manifest(const std::vector<std::pair<std::string, std::string>>& pictures) {
    Bytes m = "<movie class=\"FuzzMovie\" width=\"640\" height=\"480\">";
    for (auto& [name, file] : pictures) m += "<picture name=\"" + name + "\" file=\"" + file + "\"/>";
    return m + "</movie>";
}

// Little-endian fields after a 4-byte signature: 4+2+2+2+2+4+4+2 makes 22 bytes with an empty
// comment. The entry count appears twice, for this disk and in total.
Bytes endRecord(std::uint16_t entries, std::uint32_t dirSize, std::uint32_t dirOffset) {
    Bytes r = "PK\5\6";
    auto le = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) r += char((v >> (8 * i)) & 0xff);
    };
    le(0, 2), le(0, 2), le(entries, 2), le(entries, 2), le(dirSize, 4), le(dirOffset, 4), le(0, 2);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-fuzz-seeds PNG_DIR MOVIE_DIR PARTS_DIR\n");
        return 2;
    }
    const fs::path pngDir = argv[1], movieDir = argv[2], partsDir = argv[3];
    for (const fs::path& d : {pngDir, movieDir, partsDir}) fs::create_directories(d);
    // The explicit length is needed because the first byte is zero, which would end a C string.
    Bytes trns = chunk("tRNS", Bytes("\x00\x10\x80\xff", 4));
    Bytes plte = chunk("PLTE", Bytes(48, '\x5a'));
    // Movies below take pictures 0, 3, 7 and 8 by position, so a new one belongs at the end.
    const std::vector<std::pair<const char*, Bytes>> pictures = {
        {"rgba8", png(3, 2, 8, 6, false, {}, 0, 2, 12)},
        {"grey1-interlaced", png(9, 9, 1, 0, true, {}, 0, 1, 0)},  // cut short: rows are missing
        {"grey8-interlaced", png(9, 9, 8, 0, true, {}, 0, 15, 9)},
        {"palette4-alpha", png(5, 3, 4, 3, false, plte + trns, 0, 3, 3)},
        {"grey16-keyed", png(4, 4, 16, 0, false, chunk("tRNS", Bytes("\x01\x02", 2)), 0, 4, 8)},
        {"rgb16", png(3, 3, 16, 2, false, chunk("zTXt", Bytes(20, 'z')), 0, 3, 18)},
        {"grey-alpha8", png(2, 2, 8, 4, false, {}, 0, 2, 4)},
        {"bomb", png(1, 1, 8, 6, false, {}, 8, 1, 4)},
        {"header-only-4096", png(4096, 4096, 8, 6, false)},
    };
    for (auto& [name, bytes] : pictures) write(pngDir / (std::string(name) + ".png"), bytes);

    const fs::path scratch = movieDir / "scratch.zip";
    const Bytes a = pictures[0].second, b = pictures[3].second;
    std::vector<std::pair<std::string, Bytes>> movies;
    movies.push_back(
        {"good", zipOf(scratch, {{"movie.xml", manifest({{"page", "pics/1.png"}, {"thumb", "pics/2.png"}})},
                                 {"pics/1.png", a},
                                 {"pics/2.png", b}})});
    movies.push_back(
        {"shared-picture", zipOf(scratch, {{"movie.xml", manifest({{"a", "p.png"}, {"b", "p.png"}})}, {"p.png", a}})});
    movies.push_back({"empty", ""});
    // 86 bytes that claim a directory of 65535 entries at the minimum 46 bytes each, about 3 MB.
    movies.push_back({"end-record-65535-entries", Bytes(64, 'x') + endRecord(65535, 65535u * 46, 0)});
    const Bytes good = movies[0].second;
    Bytes zip64 = good;
    // The 20-byte locator goes right before the end record, which is the last 22 bytes as the
    // archive has no comment.
    zip64.insert(zip64.size() - 22, "PK\6\7" + Bytes(16, '\0'));
    movies.push_back({"64-bit-locator", zip64});
    Bytes twoEnds = good;
    // The last two bytes hold the comment length, low byte first. Setting 22 makes the end record
    // appended next both the comment of the first and a record of its own.
    twoEnds[twoEnds.size() - 2] = 22;
    movies.push_back({"two-end-records", twoEnds + good.substr(good.size() - 22)});
    Bytes dup = zipOf(scratch, {{"movie.xml", manifest({{"page", "p.png"}})}, {"p.png", a}, {"q.png", a}});
    // libzip refuses a repeated name, so the second entry is renamed in the finished bytes, in its
    // local header and in the directory. The length is unchanged, so offsets still hold, and each
    // hit is altered, so the loop ends.
    for (size_t at; (at = dup.find("q.png")) != Bytes::npos;) dup[at] = 'p';
    movies.push_back({"duplicate-entry", dup});
    movies.push_back(
        {"line-break-in-name", zipOf(scratch, {{"movie.xml", manifest({{"page", "a\nb.png"}})}, {"a\nb.png", a}})});
    std::vector<std::pair<std::string, std::string>> many;
    std::vector<std::pair<std::string, Bytes>> huge, bombs;
    // Each 4096 x 4096 RGBA header declares 64 MiB once decoded, so the five together declare 320
    // MiB from very small files.
    for (int i = 0; i < 5; ++i) {
        std::string file = std::to_string(i) + ".png";
        many.push_back({"p" + std::to_string(i), file});
        huge.push_back({file, pictures[8].second});
        if (i < 4) bombs.push_back({file, pictures[7].second});
    }
    huge.insert(huge.begin(), {"movie.xml", manifest(many)});
    movies.push_back({"declared-too-large", zipOf(scratch, huge)});
    // The fifth name is removed only after `huge` has used it, leaving one for each bomb.
    many.pop_back();
    bombs.insert(bombs.begin(), {"movie.xml", manifest(many)});
    movies.push_back({"four-bombs", zipOf(scratch, bombs)});
    movies.push_back({"not-an-archive", Bytes(300, 'x')});
    // A page file that names the book's viewer as its class: a page holder refuses it.
    movies.push_back(
        {"page-naming-the-viewer", zipOf(scratch, {{"movie.xml",
                                                    "<movie class=\"BookViewer\" width=\"852\" height=\"1206\">"
                                                    "<picture name=\"page\" file=\"p.png\"/></movie>"},
                                                   {"p.png", a}})});
    for (auto& [name, bytes] : movies) write(movieDir / (name + kMovieExtension), bytes);

    // As parts: the manifest, then "\n@@\n", an entry's name, a line break and its data.
    auto parts = [](const Bytes& xml, const std::vector<std::pair<std::string, Bytes>>& entries) {
        Bytes out = xml;
        for (auto& [name, data] : entries) out += "\n@@\n" + name + "\n" + data;
        return out;
    };
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string file = "pics/" + std::to_string(i) + ".png";
        write(partsDir / (std::string(pictures[i].first) + ".parts"),
              parts(manifest({{"page", file}}), {{file, pictures[i].second}}));
    }
    // `page` and `again` name one file, so two pictures share one entry.
    write(partsDir / "two-pictures.parts",
          parts(manifest({{"page", "a.png"}, {"thumb", "b.png"}, {"again", "a.png"}}), {{"a.png", a}, {"b.png", b}}));
    write(partsDir / "no-pictures.parts", parts(manifest({}), {}));
    return 0;
}
