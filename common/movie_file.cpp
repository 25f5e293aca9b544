/*
 * Reads movie files, which are zip archives with an XML manifest and PNG pictures, into
 * MovieAssets, and writes such files. A read from disk opens the path without following links,
 * checks the archive's structure through a few bounded reads, loads the bytes and checks the
 * structure again on what was loaded. libzip then opens the bytes in memory, the entries are
 * listed, the manifest is parsed, and the declared picture sizes are summed before the first
 * picture is decoded. The first step that fails ends the read and leaves its reason in the error
 * string.
 */
#include "common/movie_file.h"

#include "common/png_decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace {

// zip_discard closes the archive without writing anything back, which suits one opened read-only
// over borrowed memory.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The length is counted in bytes, and bytes from 0x80 up pass, so UTF-8 names are accepted. The
// loop variable has to be unsigned: as a signed char such a byte would be negative and fall under
// the 0x20 test.
bool plainName(const std::string& s, size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// An entry name is a relative path of plain components; a trailing '/' marks a directory.
bool safeEntryName(const std::string& name, bool& isDir) {
    // plainName has to come first: it refuses the empty string, on which front() and back() are
    // undefined.
    if (!plainName(name, 255) || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return false;
    isDir = name.back() == '/';
    // Dropping one trailing slash lets "pics/" pass as the single component "pics", while "pics//"
    // still leaves an empty component and is refused.
    std::string_view rest(name.data(), isDir ? name.size() - 1 : name.size());
    while (true) {
        size_t cut = rest.find('/');
        std::string_view part = rest.substr(0, cut);
        if (part.empty() || part == "." || part == "..") return false;
        if (cut == std::string_view::npos) return true;
        rest.remove_prefix(cut + 1);
    }
}

// Both bounds are inclusive. The tests are written so that they must hold, which makes NaN fail;
// from_chars can produce one from the text "nan".
bool sideWithin(double v, const MovieLimits& limits) { return v >= limits.movieSideMin && v <= limits.movieSide; }

bool parseSide(const char* text, const MovieLimits& limits, double& out) {
    std::string_view s(text);
    // A missing attribute arrives here as an empty string, so leaving out a side is refused like a
    // malformed one.
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up the whole text: "400" passes, "400px" stops at the 'p' and is
    // refused, and from_chars takes no leading blank.
    return ec == std::errc() && end == s.data() + s.size() && sideWithin(out, limits);
}

// Whether XML text holds a character reference to NUL (&#0; &#x00; ...), which the parser would
// turn into the end of a name.
bool refersToNul(std::string_view xml) {
    // The scan pays no heed to XML structure, so a reference inside a comment is found as well.
    for (size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
        size_t p = at + 2;
        const bool hex = p < xml.size() && (xml[p] == 'x' || xml[p] == 'X');
        p += hex;
        const size_t digits = p;
        while (p < xml.size() && xml[p] == '0') ++p;
        // Zeros alone may stand before the semicolon: "&#x00;" matches, "&#10;" stops at the 1,
        // and "&#;" has no digit at all.
        if (p > digits && p < xml.size() && xml[p] == ';') return true;
    }
    return false;
}

// Putting the value together from bytes gives the same result on any host byte order and needs no
// alignment of p.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
    // The bytes are widened before shifting, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Outside text in a message is cut short; trace() escapes what it holds.
std::string shortened(const std::string& s) { return s.size() > 80 ? s.substr(0, 80) + "..." : s; }

constexpr std::uint32_t kEndSig = 0x06054b50u;  // "PK\5\6"

std::string errnoText(int e) { return std::system_category().message(e); }

// Why a path that open() refused with ELOOP was refused.
std::string loopReason(const std::filesystem::path& file) {
    struct stat ls;
    // An open with O_NOFOLLOW gives ELOOP for a link in the last place as well as for a real loop,
    // so errno alone cannot tell them apart. lstat looks at the name itself; the stat below
    // follows it and fails with ELOOP again if the links go round in circles.
    if (::lstat(file.c_str(), &ls) != 0 || !S_ISLNK(ls.st_mode)) return "symbolic link loop in the path";
    struct stat ts;
    if (::stat(file.c_str(), &ts) != 0 && errno == ELOOP) return "symbolic link loop";
    return "a symbolic link (not followed)";
}

const char* kindOf(mode_t m) {
    if (S_ISDIR(m)) return "a directory";
    if (S_ISFIFO(m)) return "a FIFO";
    if (S_ISSOCK(m)) return "a socket";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    return "not a plain file";
}

// Owns a descriptor and closes it on whichever return ends the scope; -1 means there is none. It
// must not be copied, or two destructors would close the same number.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Where the pre-check reads from: the file itself, or the archive in memory.
class ArchiveBytes {
public:
    virtual ~ArchiveBytes() = default;
    virtual std::uint64_t size() const = 0;
    // `n` bytes at `at`, all of them, or false.
    virtual bool read(std::uint64_t at, size_t n, std::string& out) const = 0;
};

// Holds a view, not a copy: the bytes must stay alive and unchanged as long as this object is
// used.
class MemoryBytes : public ArchiveBytes {
public:
    explicit MemoryBytes(std::string_view b) : b_(b) {}
    std::uint64_t size() const override { return b_.size(); }
    bool read(std::uint64_t at, size_t n, std::string& out) const override {
        // The first test keeps the subtraction from wrapping, and comparing the remainder avoids
        // an overflow in at + n. With 100 bytes, a read of 20 at 90 finds 10 left and is refused.
        if (at > b_.size() || b_.size() - at < n) return false;
        out.assign(b_.data() + at, n);
        return true;
    }

private:
    std::string_view b_;
};

// Borrows the descriptor and does not close it. pread leaves the file position alone, so
// readWholeFile can afterwards read from the start without seeking.
class FileBytes : public ArchiveBytes {
public:
    FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t at, size_t n, std::string& out) const override {
        // The buffer is sized before anything is read, so a caller has to bound n first.
        // ArchiveCheck does so with its window size, the directory limit, and the limits on names
        // and extra fields.
        out.resize(n);
        for (size_t got = 0; got < n;) {
            ssize_t r = ::pread(fd_, out.data() + got, n - got, off_t(at + got));
            if (r < 0 && errno == EINTR) continue;
            // A short read is continued by the loop, but an end of file before n bytes counts as
            // failure, because callers index the buffer up to n.
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

// The archive's structure, checked before the archive library sees the file: the end record, the
// directory and every local header, each read at a fixed place with a bounded size, so that no
// count, size or record in the file can make the library's open call long. What a movie file
// never needs is refused: a comment, 64-bit records or fields, more than a few bytes of extra
// fields, a second end record anywhere the library would look for one.
class ArchiveCheck {
public:
    ArchiveCheck(const ArchiveBytes& in, const MovieLimits& limits) : in_(in), limits_(limits) {}

    // The entry count the end record declares, once check() passed.
    std::uint32_t entries() const { return entries_; }

    // Works from the end of the file backwards: the end record gives the place of the directory,
    // and the directory gives the places of the local headers. The counts and sizes found are
    // compared with the limits before they set the length of a read or loop. On failure the reason
    // is in error and entries() keeps its old value.
    bool check(std::string& error) {
        const std::uint64_t size = in_.size();
        // bad words a damaged archive, refuse one that may be well formed but uses something movie
        // files do not.
        auto bad = [&](const std::string& why) {
            error = "not a valid movie archive (" + why + ")";
            return false;
        };
        auto refuse = [&](const std::string& why) {
            error = why;
            return false;
        };
        if (size < 22) return bad("too short");
        // The library searches this much of the file's end for end records, and tries each.
        const size_t window = size_t(std::min<std::uint64_t>(size, 0xFFFF + 22 + 20));
        std::string tail;
        if (!in_.read(size - window, window, tail)) return bad("unreadable");
        const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
        // An end record without a comment is 22 bytes long, so the one accepted place for it is
        // the very end of the file.
        const size_t at = window - 22;  // in the tail
        size_t others = 0;
        // The signature is looked for at every byte offset, so a chance match inside entry data
        // near the end of the file also counts as another record. The bound p + 4 keeps le32
        // inside the tail.
        for (size_t p = 0; p + 4 <= window; ++p)
            if (p != at && le32(t + p) == kEndSig) ++others;
        // With no record in the last place, a signature further up means that bytes follow it, as
        // an archive comment would.
        if (le32(t + at) != kEndSig) return others ? refuse("archive has a comment") : bad("no end record");
        if (others) return bad("more than one end record");
        const unsigned char* e = t + at;
        const std::uint32_t entries = le16(e + 10), cdSize = le32(e + 12), cdOffset = le32(e + 16);
        // A 64-bit archive has a 20-byte locator right before the end record, or fields of all
        // ones whose real values stand elsewhere. The test of at comes first because a small file
        // may have no 20 bytes there.
        if ((at >= 20 && le32(t + at - 20) == 0x07064b50u) || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu)
            return refuse("64-bit archives are not supported");
        // A split archive shows a non-zero disk number, or fewer entries on this disk than in
        // total.
        if (le16(e + 4) != 0 || le16(e + 6) != 0 || le16(e + 8) != entries)
            return refuse("split archives are not supported");
        if (entries > limits_.entries)
            return refuse("archive holds too many entries (" + std::to_string(entries) + ", at most " +
                          std::to_string(limits_.entries) + ")");
        if (cdSize > limits_.directoryBytes)
            return refuse("archive directory is larger than " + std::to_string(limits_.directoryBytes) + " bytes");
        const std::uint64_t end = size - 22;  // of the directory, in the file
        // The directory must end exactly where the end record begins: in a 1000-byte file a
        // directory of 100 bytes has to start at 878. The sum is made in 64 bits, since two 32-bit
        // values could wrap.
        if (std::uint64_t(cdOffset) + cdSize != end) return bad("directory out of place");
        // 46 bytes is the fixed part of a directory entry, so three entries need at least 138. A
        // count that is too large fails here, before the loop starts.
        if (std::uint64_t(cdSize) < 46ull * entries) return bad("directory too small for its entries");
        std::string cd;
        if (!in_.read(cdOffset, cdSize, cd)) return bad("unreadable");
        const auto* d = reinterpret_cast<const unsigned char*>(cd.data());
        std::set<std::string> names;
        size_t p = 0;
        for (std::uint32_t i = 0; i < entries; ++i) {
            // p cannot pass cdSize, because the whole record is checked before p moves on; the
            // subtraction therefore does not wrap. The 46 bytes must be there before the fields
            // below are read.
            if (cdSize - p < 46 || le32(d + p) != 0x02014b50u) return bad("damaged directory");
            const unsigned char* c = d + p;
            const size_t nameLen = le16(c + 28), extraLen = le16(c + 30), commentLen = le16(c + 32);
            if (cdSize - p - 46 < nameLen + extraLen + commentLen) return bad("damaged directory");
            const std::string name(cd.data() + p + 46, nameLen);
            bool isDir = false;
            if (!safeEntryName(name, isDir)) return refuse("unsafe entry name \"" + shortened(name) + "\"");
            // Names are compared byte for byte, so "a.png" and "A.png" are two entries.
            if (!names.insert(name).second) return refuse("duplicate entry \"" + shortened(name) + "\"");
            if (commentLen) return refuse("entry \"" + name + "\" has a comment");
            if (!checkExtra(c + 46 + nameLen, extraLen, name, error)) return false;
            if (le32(c + 20) == 0xFFFFFFFFu || le32(c + 24) == 0xFFFFFFFFu || le32(c + 42) == 0xFFFFFFFFu)
                return refuse("64-bit archives are not supported");
            if (le16(c + 34) != 0) return refuse("split archives are not supported");
            if (!checkLocalHeader(c, name, cdOffset, error)) return false;
            p += 46 + nameLen + extraLen + commentLen;
        }
        // Bytes left over after the last entry mean that the declared size and count disagree.
        if (p != cdSize) return bad("damaged directory");
        // Stored on success alone; MovieReader later compares it with the number of entries libzip
        // reports.
        entries_ = entries;
        return true;
    }

private:
    // Extra fields: at most a few bytes, each field whole, none of them 64-bit sizes.
    bool checkExtra(const unsigned char* x, size_t length, const std::string& name, std::string& error) const {
        // This test must stay ahead of any use of x, because checkLocalHeader passes a null
        // pointer together with a length that is over the limit.
        if (length > limits_.extraBytes) {
            error =
                "entry \"" + name + "\" has more than " + std::to_string(limits_.extraBytes) + " bytes of extra fields";
            return false;
        }
        for (size_t q = 0; q < length;) {
            // A field is a 2-byte id, a 2-byte length and that many bytes of data. The first test
            // guarantees the four header bytes before the length is read. A field with 5 bytes of
            // data takes 9, so it fits exactly when length is 9.
            if (length - q < 4 || length - q - 4 < le16(x + q + 2)) {
                error = "not a valid movie archive (damaged extra fields of \"" + name + "\")";
                return false;
            }
            // Id 1 marks the 64-bit size field of the zip format.
            if (le16(x + q) == 0x0001) {
                error = "64-bit archives are not supported";
                return false;
            }
            q += 4 + le16(x + q + 2);
        }
        return true;
    }

    // The entry's local header agrees with its directory entry, and it and its data lie before
    // the directory: what the library's consistency pass would check, without its costs.
    bool checkLocalHeader(const unsigned char* c, const std::string& name, std::uint64_t cdOffset,
                          std::string& error) const {
        // Kept in 64 bits so that the sums below cannot wrap, whatever 32-bit values the directory
        // holds.
        const std::uint64_t offset = le32(c + 42), compressed = le32(c + 20);
        auto mismatch = [&] {
            error = "not a valid movie archive (local header of \"" + shortened(name) + "\" does not match)";
            return false;
        };
        std::string head, rest;
        if (offset + 30 > cdOffset || !in_.read(offset, 30, head)) return mismatch();
        const auto* l = reinterpret_cast<const unsigned char*>(head.data());
        const size_t nameLen = le16(l + 26), extraLen = le16(l + 28);
        // Header, name, extra fields and data must end at or before the directory. With offset 0,
        // a 9-byte name, no extra fields and 100 bytes of data, the entry ends at 139, so the
        // directory may not start earlier.
        if (le32(l) != 0x04034b50u || nameLen != name.size() ||
            offset + 30 + nameLen + extraLen + compressed > cdOffset)
            return mismatch();
        // Version needed, method, and modification time and date.
        if (le16(l + 4) > le16(c + 6) || le16(l + 8) != le16(c + 10) || le32(l + 10) != le32(c + 12)) return mismatch();
        // CRC and sizes: equal, or zero when they follow the data in a descriptor.
        const bool descriptor = le16(l + 6) & 0x08;
        // The three fields are CRC, compressed size and uncompressed size: at 14, 18 and 22 in the
        // local header, and at 16, 20 and 24 in the directory entry.
        for (int f = 0; f < 3; ++f) {
            const std::uint32_t local = le32(l + 14 + 4 * f), central = le32(c + 16 + 4 * f);
            if (local != central && !(descriptor && local == 0)) return mismatch();
        }
        // An oversized length is refused before the read below would allocate for it. The call is
        // made for its message and returns before it touches the null pointer.
        if (extraLen > limits_.extraBytes) return checkExtra(nullptr, extraLen, name, error);
        // The name is compared with the directory's, so an entry cannot go by one name there and
        // by another in front of its data.
        if (!in_.read(offset + 30, nameLen + extraLen, rest) || rest.compare(0, nameLen, name) != 0) return mismatch();
        return checkExtra(reinterpret_cast<const unsigned char*>(rest.data()) + nameLen, extraLen, name, error);
    }

    // Both are references, so the byte source and the limits must outlive this object.
    const ArchiveBytes& in_;
    const MovieLimits& limits_;
    std::uint32_t entries_ = 0;
};

std::string openFailure(int e, const std::filesystem::path& file) {
    // ENOTDIR means that something used as a folder on the way is not one, so the file cannot
    // exist under that path.
    if (e == ENOENT || e == ENOTDIR) return "file not found";
    if (e == ELOOP) return loopReason(file);
    if (e == EACCES || e == EPERM) return "permission denied";
    return "cannot open the file (" + errnoText(e) + ")";
}

// Opens a movie file for reading, each folder on the way and the file itself without following a
// symbolic link, so that a link anywhere on the path is refused (the program's folder, as the
// system reports it, holds none). Never blocks on a FIFO.
int openMovieFile(const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path base = file.is_absolute() ? "/" : ".", rest = file.relative_path();
    Fd dir;
    // O_PATH gives a handle that serves just as a starting point for openat, so the folders need
    // not be readable.
    dir.fd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) {
        error = openFailure(errno, file);
        return -1;
    }
    std::vector<std::filesystem::path> parts;
    // Dropping empty and "." components makes "./a//b.umv" walk like "a/b.umv"; a path that
    // consists of nothing else leaves parts empty.
    for (const auto& part : rest)
        if (!part.empty() && part != ".") parts.push_back(part);
    // Opens the folders and leaves the last component for the call below: for "a/b/c.umv" the loop
    // opens a, then b inside it. Starting from the handle of the previous folder keeps the walk in
    // place even if a folder is renamed meanwhile.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = ::openat(dir.fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // errno is saved because fstatat may overwrite it. The extra look is needed since a
            // link refused with O_DIRECTORY can come back as ENOTDIR, which openFailure would word
            // as a missing file.
            const int e = errno;
            struct stat ls;
            if (::fstatat(dir.fd, parts[i].c_str(), &ls, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(ls.st_mode))
                error = "a symbolic link in the path (not followed)";
            else
                error = openFailure(e, file);
            return -1;
        }
        ::close(dir.fd);
        // dir owns the new handle from here on; on an early return its destructor closes the last
        // folder reached.
        dir.fd = next;
    }
    // O_NONBLOCK lets the open of a FIFO return at once, so that the file type check in
    // readWholeFile can refuse it. The descriptor returned belongs to the caller.
    int fd = parts.empty()
                 ? -1
                 : ::openat(dir.fd, parts.back().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) error = parts.empty() ? "file not found" : openFailure(errno, file);
    return fd;
}

// The archive: opened first, then the opened file is checked, then its structure from a few
// bounded reads, and only then is it read whole; so that nothing can swap the path for a FIFO or
// a link between a check and the read, and a hostile file is refused before it fills memory.
bool readWholeFile(const std::filesystem::path& file, const MovieLimits& limits, std::string& bytes,
                   std::string& error) {
    Fd f;
    f.fd = openMovieFile(file, error);
    if (f.fd < 0) return false;
    struct stat st;
    if (::fstat(f.fd, &st) != 0) {
        error = "cannot examine the file (" + errnoText(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
        return false;
    }
    const std::string tooLarge = "file is larger than " + std::to_string(limits.fileBytes) + " bytes";
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (st.st_size < 0 || std::uint64_t(st.st_size) > limits.fileBytes) {
        error = tooLarge;
        return false;
    }
    // An empty file skips the structure check and is left to MovieReader::read, which reports it
    // as empty instead of too short.
    if (st.st_size > 0) {
        FileBytes in(f.fd, std::uint64_t(st.st_size));
        if (!ArchiveCheck(in, limits).check(error)) return false;
    }
    // The size fstat reports is only a hint (a file may grow while it is read): read at most one
    // byte past the limit. What is read is checked again.
    bytes.clear();
    bytes.reserve(size_t(st.st_size));
    char chunk[65536];
    while (true) {
        ssize_t n = ::read(f.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "read error (" + errnoText(errno) + ")";
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, size_t(n));
        // Tested after each append, so a file that grows while it is read overshoots the limit by
        // at most one 65536-byte chunk before it is refused.
        if (bytes.size() > limits.fileBytes) {
            error = tooLarge;
            return false;
        }
    }
    return true;
}

// Reads one archive per object: the entry lists, the names seen and the byte total are not reset
// between calls. The steps depend on their order, since listEntries needs the checked entry count
// and the open archive, and readManifest looks names up in the list that listEntries built.
class MovieReader {
public:
    MovieReader(const MovieLimits& limits, const MovieProgress& keepGoing,
                const std::vector<std::string>* preferred = nullptr)
        : limits_(limits), keepGoing_(keepGoing), preferred_(preferred) {}

    std::shared_ptr<const MovieAssets> read(std::string_view bytes, std::string& error) {
        bytes_ = bytes;
        if (bytes_.empty()) {
            error = "empty file";
            return nullptr;
        }
        // readMovieBytes comes here without any file check, so the size limit has to be applied
        // again.
        if (bytes_.size() > limits_.fileBytes) {
            error = "file is larger than " + std::to_string(limits_.fileBytes) + " bytes";
            return nullptr;
        }
        MemoryBytes in(bytes_);
        ArchiveCheck check(in, limits_);
        if (!check.check(error)) return nullptr;
        declaredEntries_ = check.entries();
        if (!openArchive(error) || !listEntries(error)) return nullptr;
        auto assets = std::make_shared<MovieAssets>();
        if (!readManifest(*assets, error)) return nullptr;
        return assets;
    }

private:
    // An entry as libzip numbers it, with the uncompressed size its header declares; readEntry
    // holds the real data against that size.
    struct Entry {
        zip_uint64_t index;
        std::uint64_t size;
    };
    // A picture the manifest names, and the entry it is decoded from.
    struct Wanted {
        std::string name, file;
    };

    bool openArchive(std::string& error) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        // The 0 tells libzip not to free the buffer. It reads straight from these bytes, so they
        // must stay valid until zip_ is gone.
        zip_source_t* src = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &zerr);
        if (src) {
            zip_.reset(zip_open_from_source(src, ZIP_RDONLY, &zerr));
            // The archive takes over the source when the open succeeds; after a failure the source
            // still belongs to this code and must be freed here.
            if (!zip_) zip_source_free(src);
        }
        if (!zip_) {
            // The message is copied before zip_error_fini, which may release the memory it stands
            // in.
            error = std::string("not a valid movie archive (") + zip_error_strerror(&zerr) + ")";
            zip_error_fini(&zerr);
            return false;
        }
        zip_error_fini(&zerr);
        return true;
    }

    bool listEntries(std::string& error) {
        zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
        // A different count would mean that libzip read another directory than the one
        // ArchiveCheck went through.
        if (count < 0 || std::uint64_t(count) != declaredEntries_) {
            error = "not a valid movie archive (entry count)";
            return false;
        }
        std::uint64_t total = 0;
        for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            // The raw flag returns the name as stored, without character conversion, so these are
            // the same bytes that ArchiveCheck judged. A field of st counts only if its bit in
            // valid is set.
            if (zip_stat_index(zip_.get(), i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_SIZE)) {
                error = "unreadable archive entry";
                return false;
            }
            std::string name = st.name;
            bool isDir = false;
            if (!safeEntryName(name, isDir)) {
                error = "unsafe entry name \"" + shortened(name) + "\"";
                return false;
            }
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
                error = "encrypted entry \"" + name + "\"";
                return false;
            }
            if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
                st.comp_method != ZIP_CM_DEFLATE) {
                error = "entry \"" + name + "\" uses an unsupported compression";
                return false;
            }
            if (st.size > limits_.entryBytes) {
                error = "entry \"" + name + "\" is larger than " + std::to_string(limits_.entryBytes) + " bytes";
                return false;
            }
            // Adds up declared uncompressed sizes. Since an entry is held to entryBytes above and
            // the total is tested after each addition, the sum stays close to the limit and does
            // not run on towards an overflow.
            total += st.size;
            if (total > limits_.totalBytes) {
                error = "archive contents are larger than " + std::to_string(limits_.totalBytes) + " bytes";
                return false;
            }
            // Directories are kept apart from entries_, so a manifest that names one as a picture
            // file gets the "no entry" error.
            if (isDir) {
                if (st.size != 0) {
                    error = "directory entry \"" + name + "\" holds data";
                    return false;
                }
                if (!dirs_.insert(name).second) {
                    error = "duplicate entry \"" + name + "\"";
                    return false;
                }
                continue;
            }
            if (!entries_.emplace(name, Entry{i, st.size}).second) {
                error = "duplicate entry \"" + name + "\"";
                return false;
            }
        }
        return true;
    }

    // Reads an entry, or its first `prefix` bytes, through a cap: the sizes in the archive's
    // headers are only a first check.
    bool readEntry(const std::string& name, std::uint64_t cap, std::vector<std::uint8_t>& out, std::string& error,
                   size_t prefix = 0) {
        auto it = entries_.find(name);
        if (it == entries_.end()) {
            error = "no entry \"" + shortened(name) + "\" in the archive";
            return false;
        }
        // The smallest of three bounds applies: with 70 of 100 total bytes used and 50 allowed per
        // entry, the cap is 30. readTotal_ cannot exceed totalBytes, as what is added to it has
        // stayed under this cap, so the subtraction does not wrap.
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
        out.clear();
        out.reserve(size_t(prefix ? std::min<std::uint64_t>(prefix, it->second.size) : it->second.size));
        std::uint8_t chunk[65536];
        // A prefix of 0 stands for the whole entry; the loop then runs until the stream ends.
        while (!prefix || out.size() < prefix) {
            const size_t want = prefix ? std::min(sizeof chunk, prefix - out.size()) : sizeof chunk;
            zip_int64_t n = zip_fread(f.get(), chunk, want);
            if (n < 0) {
                error = "entry \"" + name + "\" is damaged (" + zip_file_strerror(f.get()) + ")";
                return false;
            }
            if (n == 0) break;
            // Tested before the insert, so out stays within the cap even when the data unpacks to
            // more than the header declares.
            if (out.size() + std::uint64_t(n) > cap) {
                error = "entry \"" + name + "\" is too large";
                return false;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
        // A prefix read is not added to readTotal_, because the same entry is read in full and
        // counted later. The entry may be shorter than the prefix, so the caller has to go by the
        // size of out.
        if (prefix) return true;
        if (out.size() != it->second.size) {
            error = "entry \"" + name + "\" does not match its recorded size";
            return false;
        }
        readTotal_ += out.size();
        return true;
    }

    bool readManifest(MovieAssets& assets, std::string& error) {
        std::vector<std::uint8_t> text;
        if (!entries_.count(kMovieManifest)) {
            error = std::string("no ") + kMovieManifest + " in the archive";
            return false;
        }
        if (!readEntry(kMovieManifest, limits_.manifestBytes, text, error)) return false;
        if (refersToNul(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
            error = std::string(kMovieManifest) + " refers to a NUL character";
            return false;
        }
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
        if (!parsed) {
            error = std::string(kMovieManifest) + " is not well-formed XML (" + parsed.description() + ")";
            return false;
        }
        pugi::xml_node movie = doc.document_element();
        size_t tops = 0;
        // Adds one for each element or text at the top level. document_element returns the first
        // element alone, so without this count a second root would go unnoticed; comments are not
        // counted.
        for (pugi::xml_node n : doc.children()) tops += n.type() == pugi::node_element || n.type() == pugi::node_pcdata;
        if (std::strcmp(movie.name(), "movie") != 0 || tops != 1) {
            error = std::string(kMovieManifest) + " must hold one <movie> element";
            return false;
        }
        // An unknown attribute is refused rather than skipped, so a misspelt "widht" is reported
        // by its name.
        for (pugi::xml_attribute a : movie.attributes()) {
            std::string_view n = a.name();
            if (n != "class" && n != "width" && n != "height") {
                error = "unknown attribute \"" + shortened(a.name()) + "\" on <movie>";
                return false;
            }
        }
        // A missing class attribute gives an empty string, which isMovieClassName refuses.
        assets.rootClass = movie.attribute("class").value();
        if (!isMovieClassName(assets.rootClass)) {
            error = "bad root class name \"" + shortened(assets.rootClass) + "\"";
            return false;
        }
        // Asked before any picture is touched, so a file that the program has no class for costs
        // no decoding.
        if (!movieClassKnown(assets.rootClass)) {
            error = "unknown root class \"" + assets.rootClass + "\"";
            return false;
        }
        if (!parseSide(movie.attribute("width").value(), limits_, assets.width) ||
            !parseSide(movie.attribute("height").value(), limits_, assets.height)) {
            error = "bad movie width or height";
            return false;
        }
        std::vector<Wanted> wanted;
        // Any other child is refused, stray text included. A movie without pictures is accepted
        // and ends with an empty map.
        for (pugi::xml_node node : movie.children()) {
            if (node.type() != pugi::node_element || std::strcmp(node.name(), "picture") != 0) {
                error = "unexpected content in <movie>";
                return false;
            }
            if (!readPictureNode(node, wanted, error)) return false;
        }
        // The order of the preferred list decides, not that of the manifest: with pictures a, b
        // and the list b, a, the choice is b. If no listed name is present, the first picture of
        // the manifest is taken. The other picture elements have been checked by now but are not
        // decoded.
        if (preferred_ && !wanted.empty()) {
            auto pick = wanted.begin();
            for (auto& n : *preferred_) {
                auto it = std::find_if(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.name == n; });
                if (it != wanted.end()) {
                    pick = it;
                    break;
                }
            }
            // The braces copy the element before the vector is overwritten, so pick may point into
            // that same vector.
            wanted = {*pick};
        }
        if (!checkDeclaredSizes(wanted, error)) return false;
        return decodePictures(wanted, assets, error);
    }

    bool readPictureNode(pugi::xml_node node, std::vector<Wanted>& wanted, std::string& error) {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view n = a.name();
            if (n != "name" && n != "file") {
                error = "unknown attribute \"" + shortened(a.name()) + "\" on <picture>";
                return false;
            }
        }
        std::string name = node.attribute("name").value();
        std::string file = node.attribute("file").value();
        if (!plainName(name, 128)) {
            error = "bad picture name \"" + shortened(name) + "\"";
            return false;
        }
        // Picture names must be unique, whereas several pictures may share one file.
        if (!names_.insert(name).second) {
            error = "picture \"" + name + "\" is named twice";
            return false;
        }
        if (wanted.size() >= limits_.pictures) {
            error = "too many pictures";
            return false;
        }
        if (!entries_.count(file)) {
            error = "no entry \"" + shortened(file) + "\" in the archive";
            return false;
        }
        wanted.push_back({name, file});
        return true;
    }

    // Every picture's size from its header, all summed before any is decoded: a small file must
    // not make the reader decode hundreds of megabytes before the limit is seen.
    bool checkDeclaredSizes(const std::vector<Wanted>& wanted, std::string& error) {
        std::set<std::string> seen;
        std::uint64_t decoded = 0;
        for (const Wanted& p : wanted) {
            if (!seen.insert(p.file).second) continue;  // an entry named twice is decoded once
            std::vector<std::uint8_t> head;
            // A PNG's first 24 bytes reach to the end of its width and height: 8 of signature, 8
            // of chunk length and type, and 4 for either side.
            if (!readEntry(p.file, limits_.entryBytes, head, error, 24)) return false;
            std::uint32_t w = 0, h = 0;
            if (!pngHeaderSize(head.data(), head.size(), w, h)) {
                error = "picture \"" + p.name + "\": not a PNG picture";
                return false;
            }
            // The product is formed in 64 bits, because two 32-bit sides could wrap and slip under
            // the pixel limit.
            if (w == 0 || h == 0 || w > std::uint32_t(limits_.pictureSide) || h > std::uint32_t(limits_.pictureSide) ||
                std::uint64_t(w) * h > limits_.picturePixels) {
                error = "picture \"" + p.name + "\" of " + std::to_string(w) + "x" + std::to_string(h) +
                        " pixels is out of bounds";
                return false;
            }
            // Four bytes per pixel: a picture of 1000 by 500 adds 2,000,000. Testing after each
            // picture stops at the first one that goes past the limit.
            decoded += std::uint64_t(w) * h * 4;
            if (decoded > limits_.decodedBytes) {
                error = "pictures need more than " + std::to_string(limits_.decodedBytes) + " bytes decoded";
                return false;
            }
        }
        return true;
    }

    // Pictures that share an entry get the same Image object. A failure or a cancel part way
    // returns false, and read() then drops the pictures decoded so far.
    bool decodePictures(const std::vector<Wanted>& wanted, MovieAssets& assets, std::string& error) {
        std::map<std::string, std::shared_ptr<const Image>> decoded;  // by entry, decoded once
        for (size_t i = 0; i < wanted.size(); ++i) {
            const Wanted& p = wanted[i];
            // The first lookup of a file inserts a null pointer; through the reference, the
            // decoded image lands in the map for later pictures that name the same file.
            auto& img = decoded[p.file];
            if (!img) {
                // Asked right before the costly work, with the position in wanted. Positions whose
                // entry is decoded already are not reported, so the numbers passed may have gaps.
                if (keepGoing_ && !keepGoing_(i)) {
                    error = "cancelled";
                    return false;
                }
                std::vector<std::uint8_t> png;
                if (!readEntry(p.file, limits_.entryBytes, png, error)) return false;
                std::string why;
                img = decodePng(png.data(), png.size(), &why);
                if (!img) {
                    error = "picture \"" + p.name + "\": " + why;
                    return false;
                }
            }
            assets.pictures.emplace(p.name, img);
        }
        return true;
    }

    // The limits are copied, but the callback and the preferred list are borrowed, so both have to
    // outlive the reader.
    MovieLimits limits_;
    const MovieProgress& keepGoing_;
    const std::vector<std::string>* preferred_;  // decode one picture only
    std::string_view bytes_;
    std::unique_ptr<zip_t, ZipCloser> zip_;
    std::uint64_t declaredEntries_ = 0;
    std::map<std::string, Entry> entries_;
    std::set<std::string> dirs_, names_;
    std::uint64_t readTotal_ = 0;
};

}  // namespace

std::shared_ptr<const MovieAssets> readMovieBytes(std::string_view bytes, std::string& error, const MovieLimits& limits,
                                                  const MovieProgress& keepGoing) {
    // Clearing first means that the string is empty after a successful read, whatever the caller
    // left in it.
    error.clear();
    MovieReader reader(limits, keepGoing);
    return reader.read(bytes, error);
}

namespace {

std::shared_ptr<const MovieAssets> readFile(const std::filesystem::path& file, std::string& error,
                                            const MovieLimits& limits, const MovieProgress& keepGoing,
                                            const std::vector<std::string>* preferred) {
    error.clear();
    std::string bytes;
    if (!readWholeFile(file, limits, bytes, error)) return nullptr;
    MovieReader reader(limits, keepGoing, preferred);
    auto read = reader.read(bytes, error);
    if (!read) return nullptr;
    // The reader hands back a const object, so setting the path takes a copy. It is a cheap one:
    // the pictures are shared pointers, and the images themselves are not duplicated.
    auto named = std::make_shared<MovieAssets>(*read);
    // generic_string writes '/' as the separator. Loader replaces this path with the relative one
    // it was asked for.
    named->path = file.generic_string();
    return named;
}

}  // namespace

std::shared_ptr<const MovieAssets> readMovieFile(const std::filesystem::path& file, std::string& error,
                                                 const MovieLimits& limits, const MovieProgress& keepGoing) {
    return readFile(file, error, limits, keepGoing, nullptr);
}

std::shared_ptr<const MovieAssets> readMoviePicture(const std::filesystem::path& file,
                                                    const std::vector<std::string>& preferred, std::string& error,
                                                    const MovieLimits& limits, const MovieProgress& keepGoing) {
    return readFile(file, error, limits, keepGoing, &preferred);
}

// Checks its arguments against the default limits before it touches the disk, so a refused call
// leaves an existing file as it was. It does not ask whether the class is registered, nor whether
// the bytes are PNG data; a reader finds that out.
bool writeMovieFile(const std::filesystem::path& file, const std::string& rootClass, double width, double height,
                    const std::vector<MoviePicture>& pictures, std::string* error) {
    // error may be null, in which case the caller learns no more than that the write failed.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    MovieLimits limits;
    if (!isMovieClassName(rootClass)) return fail("bad root class name \"" + rootClass + "\"");
    if (!sideWithin(width, limits) || !sideWithin(height, limits)) return fail("bad movie width or height");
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
        if (!plainName(p.name, 128) || !names.insert(p.name).second)
            return fail("bad or repeated picture name \"" + p.name + "\"");
        if (p.png.size() > limits.entryBytes) return fail("picture \"" + p.name + "\" is too large");
        // Entry names are numbered from "pics/1.png" and do not use the picture's name, which may
        // hold characters such as ':' that safeEntryName refuses.
        files.push_back("pics/" + std::to_string(i + 1) + ".png");
        pugi::xml_node pic = movie.append_child("picture");
        pic.append_attribute("name") = p.name.c_str();
        pic.append_attribute("file") = files.back().c_str();
    }
    std::ostringstream xml;
    doc.save(xml, "  ", pugi::format_default | pugi::format_no_declaration);
    std::string manifest = xml.str();

    std::error_code ec;
    // The error code overload is used so that nothing is thrown and a file that does not exist is
    // no failure. Once the old file is removed, a later error does not bring it back.
    std::filesystem::remove(file, ec);
    int zerr = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) return fail("cannot create " + file.string());
    auto add = [&](const std::string& name, const void* data, size_t size, bool compress) {
        // The 0 means that libzip neither copies nor frees the data. It is read when the archive
        // is closed, so the manifest string and the pictures must live until zip_close returns.
        zip_source_t* src = zip_source_buffer(z, data, size, 0);
        if (!src) return false;
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source when it succeeds; after a failure it must be freed
        // here.
        if (idx < 0) {
            zip_source_free(src);
            return false;
        }
        return zip_set_file_compression(z, zip_uint64_t(idx), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    };
    bool ok = add(kMovieManifest, manifest.data(), manifest.size(), true);
    for (size_t i = 0; ok && i < pictures.size(); ++i)
        ok = add(files[i], pictures[i].png.data(), pictures[i].png.size(), false);  // PNG is compressed already
    if (!ok) {
        // The text is copied out first, because it belongs to the archive that zip_discard frees.
        std::string why = zip_strerror(z);
        zip_discard(z);
        return fail("cannot write " + file.string() + ": " + why);
    }
    // The entries are written to disk in this call, so a full disk shows up here. A failed close
    // leaves the archive open, and it still has to be discarded.
    if (zip_close(z) != 0) {
        std::string why = zip_strerror(z);
        zip_discard(z);
        return fail("cannot write " + file.string() + ": " + why);
    }
    return true;
}
