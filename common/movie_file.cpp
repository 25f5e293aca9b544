/*
 * Reads and writes movie files: zip archives with an XML manifest and PNG pictures. A read loads
 * the whole file into memory, opens it as an archive, checks the list of entries, then parses the
 * manifest and decodes the pictures it names. Each step relies on the checks of the one before,
 * and the first failure ends the read with a message and no result. Sizes are checked as declared
 * and counted again as data arrives. Writing applies several of the same limits before it touches
 * the target.
 */
#include "movie_file.h"

#include "render.h"

#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// zip_discard closes the archive without writing anything back, which suits an archive that is
// only read.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The length counts bytes, not characters. Bytes from 0x80 up pass, so UTF-8 names are accepted.
bool plainName(const std::string& s, size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// An entry name is a relative path of plain components; a trailing '/' marks a directory.
bool safeEntryName(const std::string& name, bool& isDir) {
    // plainName comes first because it refuses an empty name, and front() and back() need at least
    // one character.
    if (!plainName(name, 255) || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    isDir = name.back() == '/';
    // One trailing slash is dropped before the split: "pics/" leaves "pics", while "pics//" leaves
    // "pics/", whose empty last part is refused.
    std::string_view rest(name.data(), isDir ? name.size() - 1 : name.size());
    while (true) {
        size_t cut = rest.find('/');
        std::string_view part = rest.substr(0, cut);
        if (part.empty() || part == "." || part == "..") return false;
        if (cut == std::string_view::npos) return true;
        rest.remove_prefix(cut + 1);
    }
}

// The whole text must be one number: "550" passes, while "550px", " 550" and an absent attribute's
// empty text fail. from_chars ignores the locale, so the decimal sign is a point everywhere. It
// also accepts "inf" and "nan", hence the isfinite test. out may already hold a refused value when
// this returns false.
bool parseSide(const char* text, double limit, double& out) {
    std::string_view s(text);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out) && out > 0 && out <= limit;
}

// Width and height from the PNG header: the limits apply before anything is decoded, so that a
// small file cannot ask for a huge picture.
bool pngSize(const std::vector<std::uint8_t>& png, std::uint64_t& w, std::uint64_t& h) {
    // A PNG starts with 8 signature bytes, then a 4-byte chunk length and the type "IHDR" at
    // offset 12. Width follows at 16 and height at 20, so 24 bytes are needed.
    if (png.size() < 24 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](size_t at) {
        // Big-endian, so the bytes 00 00 02 26 give 2 * 256 + 38 = 550. Widening before the shift
        // keeps a high first byte from landing in an int's sign bit.
        return (std::uint64_t(png[at]) << 24) | (std::uint64_t(png[at + 1]) << 16) | (std::uint64_t(png[at + 2]) << 8) |
               png[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return true;
}

// Serves a single read: the buffer, the entry list and the two running totals are filled along the
// way and not reset.
class MovieReader {
public:
    MovieReader(const MovieLimits& limits) : limits_(limits) {}

    std::shared_ptr<const MovieAssets> read(const std::filesystem::path& file, std::string& error) {
        // The order matters: openArchive works on the bytes just read, and listEntries fills the
        // map that readEntry searches. The || stops at the first failure, so error keeps that
        // step's message.
        if (!readWholeFile(file, error) || !openArchive(error) || !listEntries(error)) return nullptr;
        auto assets = std::make_shared<MovieAssets>();
        assets->path = file.generic_string();
        if (!readManifest(*assets, error)) return nullptr;
        return assets;
    }

private:
    // Where an entry sits in the archive and the unpacked size its header declares.
    struct Entry {
        zip_uint64_t index;
        std::uint64_t size;
    };

    bool readWholeFile(const std::filesystem::path& file, std::string& error) {
        std::error_code ec;
        // status follows symbolic links, so a link to a regular file is accepted. Directories,
        // pipes and devices are turned away before the open, which could block on a pipe.
        auto status = std::filesystem::status(file, ec);
        if (ec || !std::filesystem::exists(status)) {
            error = "file not found";
            return false;
        }
        if (!std::filesystem::is_regular_file(status)) {
            error = "not a regular file";
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot open the file";
            return false;
        }
        // The size the file system reports is only a hint: read at most one byte past the limit.
        std::uintmax_t hint = std::filesystem::file_size(file, ec);
        if (!ec && hint > limits_.fileBytes) {
            error = "file is larger than " + std::to_string(limits_.fileBytes) + " bytes";
            return false;
        }
        // The reserve only saves reallocations; it comes after the limit check so that the
        // reported size cannot ask for more memory than a file may use.
        if (!ec) bytes_.reserve(size_t(hint));
        char chunk[65536];
        while (in) {
            in.read(chunk, sizeof chunk);
            // The last read usually comes up short and sets the fail bit, yet gcount still tells
            // how many bytes arrived. They must be appended before the loop tests the stream.
            bytes_.append(chunk, size_t(in.gcount()));
            // Checked again on the real bytes, since the file may have grown after its size was
            // taken or the size may have been unavailable.
            if (bytes_.size() > limits_.fileBytes) {
                error = "file is larger than " + std::to_string(limits_.fileBytes) + " bytes";
                return false;
            }
        }
        // Reaching the end of the file sets eof and fail as well; only bad() marks a real read
        // error.
        if (in.bad()) {
            error = "read error";
            return false;
        }
        return true;
    }

    bool openArchive(std::string& error) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the buffer. It is not copied either, so bytes_ must stay
        // unchanged while the archive is open.
        zip_source_t* src = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &zerr);
        if (src) {
            // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse
            // one that disagrees with itself.
            zip_.reset(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
            // A successful open hands src over to the archive; after a failed one it still belongs
            // to this code and must be freed here.
            if (!zip_) zip_source_free(src);
        }
        if (!zip_) {
            // The message is copied into error before zip_error_fini, because the text belongs to
            // zerr.
            error = std::string("not a valid movie archive (") + zip_error_strerror(&zerr) + ")";
            zip_error_fini(&zerr);
            return false;
        }
        zip_error_fini(&zerr);
        return true;
    }

    // Checks the headers of the whole archive before any entry is unpacked, so one bad entry
    // refuses the file even if the manifest does not mention it.
    bool listEntries(std::string& error) {
        zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
        if (count < 0 || std::uint64_t(count) > limits_.entries) {
            error = "archive holds too many entries";
            return false;
        }
        std::uint64_t total = 0;
        for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // libzip flags which fields it could fill in. Without a name or a size the checks
            // below would have nothing to test, so such an entry is refused.
            if (zip_stat_index(zip_.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE)) {
                error = "unreadable archive entry";
                return false;
            }
            std::string name = st.name;
            bool isDir = false;
            // The name is checked first; later messages can then quote it as it is, with no
            // control characters in it.
            if (!safeEntryName(name, isDir)) {
                error = "unsafe entry name \"" + printable(name) + "\"";
                return false;
            }
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
                error = "encrypted entry \"" + name + "\"";
                return false;
            }
            if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
                error = "entry \"" + name + "\" uses an unsupported compression";
                return false;
            }
            if (st.size > limits_.entryBytes) {
                error = "entry \"" + name + "\" is larger than " + std::to_string(limits_.entryBytes) + " bytes";
                return false;
            }
            // The entry was just held to entryBytes and total was within totalBytes before the
            // addition, so the sum is tested before it can grow far past the limit.
            total += st.size;
            if (total > limits_.totalBytes) {
                error = "archive contents are larger than " + std::to_string(limits_.totalBytes) + " bytes";
                return false;
            }
            if (isDir) {
                if (st.size != 0) {
                    error = "directory entry \"" + name + "\" holds data";
                    return false;
                }
                // Directories count towards the number of entries but are not recorded, so a
                // picture whose file is "pics/" is reported as not in the archive.
                continue;
            }
            // emplace leaves an existing name alone and reports it. Two entries of one name would
            // make it unclear which data a picture refers to.
            if (!entries_.emplace(name, Entry{i, st.size}).second) {
                error = "duplicate entry \"" + name + "\"";
                return false;
            }
        }
        return true;
    }

    // Reads an entry through a cap: the sizes in the archive's headers are only a first check.
    bool readEntry(const std::string& name, std::uint64_t cap, std::vector<std::uint8_t>& out, std::string& error) {
        auto it = entries_.find(name);
        if (it == entries_.end()) {
            error = "no entry \"" + printable(name) + "\" in the archive";
            return false;
        }
        // The tightest of three limits applies. readTotal_ grows by at most cap per entry, so it
        // stays within totalBytes and the subtraction cannot wrap. With a total of 100 and 70
        // already read, an entry may bring 30 at most.
        cap = std::min({cap, limits_.entryBytes, limits_.totalBytes - readTotal_});
        if (it->second.size > cap) {
            error = "entry \"" + name + "\" is too large";
            return false;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(zip_.get(), it->second.index, 0));
        if (!f) {
            error = "cannot open entry \"" + name + "\" (" + zip_strerror(zip_.get()) + ")";
            return false;
        }
        // The reserve is bounded because the declared size has passed the cap.
        out.clear();
        out.reserve(size_t(it->second.size));
        std::uint8_t chunk[65536];
        // Reads on until libzip returns 0, since it compares the checksum when the data runs out;
        // a mismatch arrives as a negative count.
        while (true) {
            zip_int64_t n = zip_fread(f.get(), chunk, sizeof chunk);
            if (n < 0) {
                error = "entry \"" + name + "\" is damaged (" + zip_file_strerror(f.get()) + ")";
                return false;
            }
            if (n == 0) break;
            // Tested before the insert, so out does not exceed the cap even when an entry unpacks
            // to more than its header says.
            if (out.size() + std::uint64_t(n) > cap) {
                error = "entry \"" + name + "\" is too large";
                return false;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
        // Catches data that ended early or ran past the declared size but stayed under the cap.
        if (out.size() != it->second.size) {
            error = "entry \"" + name + "\" does not match its recorded size";
            return false;
        }
        readTotal_ += out.size();
        return true;
    }

    // Fills assets from the manifest. On failure assets may be half filled, and read() then drops
    // it.
    bool readManifest(MovieAssets& assets, std::string& error) {
        std::vector<std::uint8_t> text;
        if (!entries_.count(kMovieManifest)) {
            error = std::string("no ") + kMovieManifest + " in the archive";
            return false;
        }
        if (!readEntry(kMovieManifest, limits_.manifestBytes, text, error)) return false;
        pugi::xml_document doc;
        // parse_default leaves comments, processing instructions and whitespace-only text out of
        // the tree, so the strict checks below still allow an indented and commented manifest.
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
        if (!parsed) {
            error = std::string(kMovieManifest) + " is not well-formed XML (" + parsed.description() + ")";
            return false;
        }
        pugi::xml_node movie = doc.document_element();
        size_t tops = 0;
        // pugixml accepts several top-level elements and document_element() returns just the
        // first, so they are counted to refuse a second one.
        for (pugi::xml_node n : doc.children()) tops += n.type() == pugi::node_element || n.type() == pugi::node_pcdata;
        if (std::strcmp(movie.name(), "movie") != 0 || tops != 1) {
            error = std::string(kMovieManifest) + " must hold one <movie> element";
            return false;
        }
        // Unknown attributes are errors, so a misspelt name is reported rather than ignored.
        for (pugi::xml_attribute a : movie.attributes()) {
            std::string_view n = a.name();
            if (n != "class" && n != "width" && n != "height") {
                error = "unknown attribute \"" + printable(a.name()) + "\" on <movie>";
                return false;
            }
        }
        // An absent attribute yields an empty string, which isMovieClassName refuses.
        assets.rootClass = movie.attribute("class").value();
        if (!isMovieClassName(assets.rootClass)) {
            error = "bad root class name \"" + printable(assets.rootClass) + "\"";
            return false;
        }
        // Classes must be registered before a file that names them is read. Asking here refuses an
        // unknown class before any picture is decoded.
        if (!movieClassKnown(assets.rootClass)) {
            error = "unknown root class \"" + assets.rootClass + "\"";
            return false;
        }
        if (!parseSide(movie.attribute("width").value(), limits_.movieSide, assets.width) ||
            !parseSide(movie.attribute("height").value(), limits_.movieSide, assets.height)) {
            error = "bad movie width or height";
            return false;
        }
        // Pictures with different names may share a file: they then share one Image, and its size
        // counts once towards the decoded total.
        std::map<std::string, std::shared_ptr<const Image>> decoded;  // by entry, decoded once
        for (pugi::xml_node node : movie.children()) {
            if (node.type() != pugi::node_element || std::strcmp(node.name(), "picture") != 0) {
                error = "unexpected content in <movie>";
                return false;
            }
            if (!readPicture(node, assets, decoded, error)) return false;
        }
        return true;
    }

    // Adds one <picture> to assets, decoding its file unless an earlier picture already did.
    bool readPicture(pugi::xml_node node, MovieAssets& assets,
                     std::map<std::string, std::shared_ptr<const Image>>& decoded, std::string& error) {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view n = a.name();
            if (n != "name" && n != "file") {
                error = "unknown attribute \"" + printable(a.name()) + "\" on <picture>";
                return false;
            }
        }
        std::string name = node.attribute("name").value();
        std::string file = node.attribute("file").value();
        if (!plainName(name, 128)) {
            error = "bad picture name \"" + printable(name) + "\"";
            return false;
        }
        if (assets.pictures.count(name)) {
            error = "picture \"" + name + "\" is named twice";
            return false;
        }
        // Tested before the insertion, so exactly limits_.pictures pictures are still allowed.
        if (assets.pictures.size() >= limits_.pictures) {
            error = "too many pictures";
            return false;
        }
        // The lookup creates an empty slot for a new file, and img refers to that slot, so the
        // assignment below also fills the cache. A failure leaves the slot empty, but the whole
        // read ends then.
        auto& img = decoded[file];
        if (!img) {
            std::vector<std::uint8_t> png;
            // An absent file attribute ends here too: entry names are not empty, so the lookup of
            // "" fails.
            if (!readEntry(file, limits_.entryBytes, png, error)) return false;
            std::uint64_t w = 0, h = 0;
            if (pngSize(png, w, h)) {
                // The sides are tested besides the product, because a strip 1 pixel high can be
                // far too wide and still have few pixels. Both values fit in 32 bits, so their
                // product fits in 64.
                if (w > std::uint64_t(limits_.pictureSide) || h > std::uint64_t(limits_.pictureSide) ||
                    w * h > limits_.picturePixels) {
                    error = "picture \"" + name + "\" of " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels is out of bounds";
                    return false;
                }
                // Four bytes per pixel: a 550x400 picture adds 880000. The sum runs over all
                // pictures of the file, so many modest ones can reach the limit together.
                decodedBytes_ += w * h * 4;
                if (decodedBytes_ > limits_.decodedBytes) {
                    error = "pictures need more than " + std::to_string(limits_.decodedBytes) + " bytes decoded";
                    return false;
                }
            }
            std::string why;
            img = decodePng(png.data(), png.size(), &why);
            if (!img) {
                error = "picture \"" + name + "\": " + why;
                return false;
            }
        }
        assets.pictures.emplace(name, img);
        return true;
    }

    // Makes unchecked names fit for a message: at most 80 bytes, with "?" for control characters,
    // so a line break cannot split a trace line.
    static std::string printable(const std::string& s) {
        std::string out;
        for (unsigned char c : s.substr(0, 80)) out += (c < 0x20 || c == 0x7f) ? '?' : char(c);
        return out;
    }

    MovieLimits limits_;
    // Must stay declared before zip_: members are destroyed in reverse order, and the archive
    // reads from this buffer until it is closed.
    std::string bytes_;
    std::unique_ptr<zip_t, ZipCloser> zip_;
    std::map<std::string, Entry> entries_;
    // Unpacked bytes of the entries read in full so far; not above limits_.totalBytes.
    std::uint64_t readTotal_ = 0;
    std::uint64_t decodedBytes_ = 0;
};

}  // namespace

// Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit: "Page_1"
// passes, "1Page" does not. The ranges are spelled out so that the locale has no say.
// Registration, reading and writing share this rule.
bool isMovieClassName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

std::shared_ptr<const MovieAssets> readMovieFile(const std::filesystem::path& file, std::string& error,
                                                 const MovieLimits& limits) {
    // Cleared first so that a caller's old message does not survive a successful read.
    error.clear();
    MovieReader reader(limits);
    return reader.read(file, error);
}

// Arguments are checked while the manifest is built, before the target is touched, so a refused
// call leaves an existing file as it was. The class need not be registered here, though
// readMovieFile will ask for that.
bool writeMovieFile(const std::filesystem::path& file, const std::string& rootClass, double width, double height,
                    const std::vector<MoviePicture>& pictures, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    MovieLimits limits;
    if (!isMovieClassName(rootClass)) return fail("bad root class name \"" + rootClass + "\"");
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(width > 0 && width <= limits.movieSide && height > 0 && height <= limits.movieSide))
        return fail("bad movie width or height");
    if (pictures.size() > limits.pictures) return fail("too many pictures");

    pugi::xml_document doc;
    pugi::xml_node movie = doc.append_child("movie");
    movie.append_attribute("class") = rootClass.c_str();
    movie.append_attribute("width") = width;
    movie.append_attribute("height") = height;
    std::set<std::string> names;
    std::vector<std::string> files;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto& p = pictures[i];
        // insert both records the name and tells whether it was there before; the reader would
        // refuse a repeated one.
        if (!plainName(p.name, 128) || !names.insert(p.name).second) return fail("bad or repeated picture name \"" + p.name + "\"");
        if (p.png.size() > limits.entryBytes) return fail("picture \"" + p.name + "\" is too large");
        // Entries are named by position, from "pics/1.png" on, so a picture's own name may hold
        // characters that an entry name may not.
        files.push_back("pics/" + std::to_string(i + 1) + ".png");
        pugi::xml_node pic = movie.append_child("picture");
        pic.append_attribute("name") = p.name.c_str();
        pic.append_attribute("file") = files.back().c_str();
    }
    std::ostringstream xml;
    doc.save(xml, "  ", pugi::format_default | pugi::format_no_declaration);
    // This string must outlive zip_close: libzip keeps a pointer to its data and reads it at that
    // point.
    std::string manifest = xml.str();

    std::error_code ec;
    // Once this has removed the old file, a later failure does not bring it back.
    std::filesystem::remove(file, ec);
    int zerr = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) return fail("cannot create " + file.string());
    auto add = [&](const std::string& name, const void* data, size_t size, bool compress) {
        // The data is not copied, so the manifest and the caller's pictures must stay in place
        // until zip_close.
        zip_source_t* src = zip_source_buffer(z, data, size, 0);
        if (!src) return false;
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // The archive takes over src only when the add succeeds; otherwise it must be freed here.
        if (idx < 0) {
            zip_source_free(src);
            return false;
        }
        return zip_set_file_compression(z, zip_uint64_t(idx), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    };
    bool ok = add(kMovieManifest, manifest.data(), manifest.size(), true);
    // Stops at the first failure, so that zip_strerror below describes that one.
    for (size_t i = 0; ok && i < pictures.size(); ++i)
        ok = add(files[i], pictures[i].png.data(), pictures[i].png.size(), false);  // PNG is compressed already
    if (!ok) {
        // Copied before zip_discard, which frees the archive and the message with it.
        std::string why = zip_strerror(z);
        zip_discard(z);
        return fail("cannot write " + file.string() + ": " + why);
    }
    // The archive is written out here, so a full disk shows up at this call. A failed close leaves
    // z open, and it must still be discarded.
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        return fail("cannot write " + file.string() + ": " + why);
    }
    return true;
}
