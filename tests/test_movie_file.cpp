// The movie-file reader against archives as zip tools and our packer write them, and against
// archives built byte by byte: shapes that stay inside every limit and once cost seconds.
#include "book/register.h"
#include "common/loader.h"
#include "common/movie_file.h"
#include "common/stage.h"
#include "tests/png_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using png_support::Bytes;

// The PNG helpers deal in byte vectors while the archive builder holds everything as std::string;
// this copies across by length, so zero bytes survive.
std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// One row of two 8-bit RGBA pixels. The nine bytes are a filter byte of 0 and then 2 x 4 channel
// bytes, which is why the load test expects a width of 2.
const std::string kPng =
    str(png_support::file({png_support::header(2, 1, 8, 6),
                           png_support::chunk("IDAT", png_support::bombStream({0, 1, 2, 3, 255, 4, 5, 6, 255}, 0)),
                           png_support::chunk("IEND", {})}));

// Arguments go into the XML unescaped. Cases rely on this to plant character references such as
// &#0; or odd number texts, so a value containing a quote or an angle bracket would change the
// markup itself.
std::string manifest(const std::string& pictureName = "page", const std::string& file = "pics/page.png",
                     const std::string& width = "640") {
    return "<movie class=\"ArchiveMovie\" width=\"" + width + "\" height=\"480\"><picture name=\"" + pictureName +
           "\" file=\"" + file + "\"/></movie>";
}

// The factory ignores the assets and returns a bare sprite, so these tests exercise reading and
// checking the archive rather than any movie's behaviour.
void registerClass() {
    registerMovieClass("ArchiveMovie", [](const std::shared_ptr<const MovieAssets>&) { return create<Sprite>(); });
}

// Appends the low bytes of v, lowest first, as zip headers need: le(s, 0x5021, 2) adds 0x21 then
// 0x50. Higher bytes are dropped without notice, and bytes must not exceed 4, since a shift by 32
// is undefined for this type.
void le(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
}

// An archive of stored entries, every header field in reach.
struct Zip {
    // The local header and the directory entry have separate extra fields, so a case can spoil one
    // copy and leave the other well formed.
    struct Entry {
        std::string name, data, localExtra, centralExtra, comment;
        std::string localName;  // when it differs from the directory's
    };
    std::vector<Entry> entries;
    std::string beforeEnd;  // bytes between the directory and the end record
    std::string comment;

    // Returns the archive itself so calls chain. Names are not checked for duplicates or form, and
    // entries keep the order in which they were added.
    Zip& add(std::string name, std::string data) {
        entries.push_back({std::move(name), std::move(data), {}, {}, {}, {}});
        return *this;
    }
    // The smallest archive that loads. Cases index into it, so the order matters: entries[0] is
    // the manifest and entries[1] the picture.
    static Zip movie(const std::string& xml = manifest()) {
        return Zip().add("movie.xml", xml).add("pics/page.png", kPng);
    }

    // Builds the local part and the directory side by side in one pass, then joins them with the
    // end record. Lengths and checksums come from the current fields, so a case that edits an
    // entry still gets a consistent archive except for the one thing it spoils.
    std::string bytes() const {
        std::string out, dir;
        for (const Entry& e : entries) {
            const std::uint32_t crc =
                std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
            const std::string& localName = e.localName.empty() ? e.name : e.localName;
            // Taken before the local header is appended, because the directory must point at that
            // header's first byte.
            const std::uint32_t offset = std::uint32_t(out.size());
            // The run of 26 bytes that both header kinds share, from the needed version to the
            // extra-field length. Entries are stored, so the compressed and plain sizes are the
            // same number. Name and extra are parameters because the two headers may differ in
            // them.
            auto common = [&](std::string& h, const std::string& name, const std::string& extra) {
                le(h, 20, 2), le(h, 0, 2), le(h, 0, 2), le(h, 0x5021, 2),
                    le(h, 0x5a21, 2);  // version, flags, stored, time, date
                le(h, crc, 4), le(h, std::uint32_t(e.data.size()), 4), le(h, std::uint32_t(e.data.size()), 4);
                le(h, std::uint32_t(name.size()), 2), le(h, std::uint32_t(extra.size()), 2);
            };
            out += "PK\3\4";
            common(out, localName, e.localExtra);
            out += localName + e.localExtra + e.data;
            dir += "PK\1\2";
            // The directory entry has one field more than the local header ahead of the shared
            // run, the version that made it; leaving it out would shift all that follows by two
            // bytes.
            le(dir, 0x031E, 2);
            common(dir, e.name, e.centralExtra);
            // Comment length, disk number, internal and external attributes, then the local
            // header's offset.
            le(dir, std::uint32_t(e.comment.size()), 2), le(dir, 0, 2), le(dir, 0, 2), le(dir, 0, 4),
                le(dir, offset, 4);
            dir += e.name + e.centralExtra + e.comment;
        }
        std::string end = "PK\5\6";
        le(end, 0, 2), le(end, 0, 2), le(end, std::uint32_t(entries.size()), 2),
            le(end, std::uint32_t(entries.size()), 2);
        le(end, std::uint32_t(dir.size()), 4), le(end, std::uint32_t(out.size()), 4),
            le(end, std::uint32_t(comment.size()), 2);
        // The end record gives the directory's offset as out.size(), so the directory must follow
        // the entries directly. Bytes in beforeEnd are not counted in the directory's size and
        // leave a gap between its stated end and the end record.
        return out + dir + beforeEnd + end + comment;
    }
};

// A field is a 2-byte id, a 2-byte body length and the body, so it takes 4 bytes more than its
// body; an empty one still costs 4.
std::string extraField(std::uint16_t id, const std::string& body) {
    std::string f;
    le(f, id, 2), le(f, std::uint32_t(body.size()), 2);
    return f + body;
}

class MovieArchive : public testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    // Clearing it first removes what an earlier run with the same id may have left.
    void SetUp() override {
        registerClass();
        dir_ = fs::canonical(fs::temp_directory_path()) / ("movie-archive-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a caller reads it.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(MovieArchive, ZipToolsAndOurPackerWriteArchivesThatLoad) {
    std::string error;
    // Debian's zip, with its extended timestamp and Unix ids on every entry, a folder entry, and
    // each way it compresses.
    fs::create_directories(dir_ / "src/pics");
    std::ofstream(dir_ / "src/movie.xml") << manifest();
    std::ofstream(dir_ / "src/pics/page.png", std::ios::binary) << kPng;
    for (const char* level : {"-0", "-6", "-9"}) {
        SCOPED_TRACE(level);
        const fs::path out = dir_ / (std::string("zip") + level + ".umv");
        // Running zip from inside src makes the entry names relative, movie.xml and pics/page.png,
        // as the manifest's file attribute needs. The quotes keep paths with spaces whole.
        const std::string cmd =
            "cd '" + (dir_ / "src").string() + "' && zip -q -r " + level + " '" + out.string() + "' movie.xml pics";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "the zip tool (tools/setup.sh installs it)";
        auto movie = readMovieFile(out, error);
        ASSERT_NE(movie, nullptr) << error;
        ASSERT_NE(movie->picture("page"), nullptr);
        EXPECT_EQ(movie->picture("page")->width, 2);
    }
    // Our writer, as make-movie and pack-book use it, and the book as the build packed it.
    ASSERT_TRUE(
        writeMovieFile(dir_ / "ours.umv", "ArchiveMovie", 640, 480, {{"page", Bytes(kPng.begin(), kPng.end())}}));
    EXPECT_NE(readMovieFile(dir_ / "ours.umv", error), nullptr) << error;
    registerBookClasses();
    for (const char* built : {"pellumar.umv", "vondrik/1.umv", "vondrik/45.umv"}) {
        SCOPED_TRACE(built);
        // Looked up under the program's folder rather than the temporary one, so the packed book
        // must be there before this test runs.
        auto page = readMovieFile(Stage::programDir() / built, error);
        ASSERT_NE(page, nullptr) << error;
    }
}

// Shapes within every limit that cost the archive library or the decoder seconds; each is now
// refused by a step before the library opens the archive or libpng sees a picture, well within
// the time bound (a wide one, for loaded machines and sanitizer builds).
TEST_F(MovieArchive, CraftedShapesAreRefusedBeforeAnyCostlyStep) {
    struct Case {
        const char* what;
        // A function rather than a finished string, so each archive is built only when its turn
        // comes and the large ones are not all in memory together.
        std::function<std::string()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"256 entries, each local header with 16,383 empty extra fields",
         [] {
             Zip z = Zip::movie();
             for (int i = 0; z.entries.size() < 256; ++i) z.add("f/" + std::to_string(i), "x");
             for (auto& e : z.entries)
                 for (int i = 0; i < 16383; ++i) e.localExtra += extraField(0xCAFE, "");
             return z.bytes();
         },
         "more than 64 bytes of extra fields"},
        {"63 MB whose comment holds 668 fake 64-bit end records and locators",
         [] {
             Zip z = Zip::movie();
             z.add("bulk", std::string(63u << 20, '\0'));
             // Each record and locator pair takes 52 + 20 = 72 bytes, so 668 of them make 48,096
             // and still fit the 16-bit comment length.
             for (int i = 0; i < 668; ++i) {
                 std::string record = "PK\6\6", locator = "PK\6\7";
                 le(record, 44, 4), record += std::string(52 - 8, '\0');
                 le(locator, 0, 4), le(locator, 0, 4), le(locator, 0, 4), le(locator, 1, 4);
                 z.comment += record + locator;
             }
             return z.bytes();
         },
         "archive has a comment"},
        {"a second end record in the last entry's data",
         [] {
             Zip z = Zip::movie();
             // Signature plus 18 zero bytes is 22, the full size of an end record without a
             // comment, so the entry's data holds a complete, empty one.
             z.add("tail", "PK\5\6" + std::string(18, '\0'));
             return z.bytes();
         },
         "more than one end record"},
        {"a 64-bit locator before the end record",
         [] {
             Zip z = Zip::movie();
             z.beforeEnd = "PK\6\7" + std::string(16, '\0');
             return z.bytes();
         },
         "64-bit"},
        {"a 64-bit extra field in a directory entry",
         [] {
             Zip z = Zip::movie();
             z.entries[1].centralExtra = extraField(0x0001, std::string(8, '\0'));
             return z.bytes();
         },
         "64-bit"},
        {"a 64-bit extra field in a local header",
         [] {
             Zip z = Zip::movie();
             // 4 + 16 = 20 bytes, well under the 64-byte bound, so it is the field's id that must
             // cause the refusal.
             z.entries[1].localExtra = extraField(0x0001, std::string(16, '\0'));
             return z.bytes();
         },
         "64-bit"},
        {"65 bytes of extra fields",
         [] {
             Zip z = Zip::movie();
             // 4 + 61 = 65, one byte past the bound; EntryLimitHoldsExactly loads the 64-byte
             // neighbour.
             z.entries[1].localExtra = extraField(0xCAFE, std::string(61, '\0'));
             return z.bytes();
         },
         "more than 64 bytes"},
        {"an extra field cut short",
         [] {
             Zip z = Zip::movie();
             // The whole field is 7 bytes. Cut to 5, its header still promises a 3-byte body but
             // only one byte of it is left.
             z.entries[1].centralExtra = extraField(0xCAFE, "abc").substr(0, 5);
             return z.bytes();
         },
         "damaged extra fields"},
        {"an entry comment",
         [] {
             Zip z = Zip::movie();
             z.entries[0].comment = "hello";
             return z.bytes();
         },
         "has a comment"},
        {"an entry name with a NUL byte",
         [] {
             Zip z = Zip::movie();
             // The explicit length of 18 counts 13 characters, the NUL and ".txt"; without it the
             // string would end at the NUL and be the ordinary name.
             z.entries[1].name = std::string("pics/page.png\0.txt", 18);
             return z.bytes();
         },
         "unsafe entry name"},
        {"a local header naming another entry",
         [] {
             Zip z = Zip::movie();
             // Same length as the directory's name, so only a comparison of the characters can
             // tell them apart.
             z.entries[1].localName = "pics/pagf.png";
             return z.bytes();
         },
         "does not match"},
        {"four pictures of 8192 x 8 in two million one-byte chunks",
         [] {
             std::string xml = "<movie class=\"ArchiveMovie\" width=\"640\" height=\"480\">";
             Zip z;
             const std::string png = str(png_support::inOneByteChunks(8192, 8));
             for (int i = 0; i < 4; ++i) {
                 xml += "<picture name=\"p" + std::to_string(i) + "\" file=\"" + std::to_string(i) + ".png\"/>";
                 z.add(std::to_string(i) + ".png", png);
             }
             // The manifest goes in front once the loop has listed the four pictures in it.
             z.entries.insert(z.entries.begin(), {"movie.xml", xml + "</movie>", {}, {}, {}, {}});
             return z.bytes();
         },
         "too many chunks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.make();
        // Keeps each case honest: an archive over the file limit could be refused for its size and
        // never reach the check under test.
        ASSERT_LE(bytes.size(), MovieLimits{}.fileBytes);
        const fs::path file = write("crafted.umv", bytes);
        // The path and the in-memory entry points must both refuse, for the same stated reason and
        // within the same time.
        for (bool fromFile : {true, false}) {
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            auto movie = fromFile ? readMovieFile(file, error) : readMovieBytes(bytes, error);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(movie, nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_LT(took, std::chrono::seconds(1));
        }
    }
}

// Linux lists one "name: value" pair per line here, so the key read keeps its colon. rchar counts
// bytes handed over by read calls even when they come from the page cache, so a file just written
// still counts. The result is 0 if the entry is not found.
std::uint64_t bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

TEST_F(MovieArchive, AHostileFileIsRefusedFromAFewReadsOfIt) {
    Zip z = Zip::movie();
    z.add("bulk", std::string(60u << 20, '\0'));
    // The archive is otherwise loadable; the comment shows in the end record at the tail, so a
    // refusal need not read the 60 MiB before it.
    z.comment = "comment";
    const fs::path file = write("hostile.umv", z.bytes());
    std::string error;
    // Taken after the file is written and just before the read, so the difference covers little
    // besides the reader's own work.
    const std::uint64_t before = bytesReadByThisProcess();
    EXPECT_EQ(readMovieFile(file, error), nullptr);
    EXPECT_LT(bytesReadByThisProcess() - before, 1u << 20) << "of a 60 MiB file";
    EXPECT_NE(error.find("comment"), std::string::npos) << error;
}

TEST_F(MovieArchive, EntryLimitHoldsExactly) {
    const size_t limit = MovieLimits{}.entries;
    // The count includes the manifest and the picture. At the limit the archive must load even
    // though the manifest mentions none of the filler entries.
    for (size_t count : {limit, limit + 1}) {
        SCOPED_TRACE(count);
        Zip z = Zip::movie();
        for (int i = 0; z.entries.size() < count; ++i) z.add("f/" + std::to_string(i), "x");
        std::string error;
        auto movie = readMovieBytes(z.bytes(), error);
        if (count == limit) {
            EXPECT_NE(movie, nullptr) << error;
        } else {
            EXPECT_EQ(movie, nullptr);
            // The message must carry the actual count, so the refusal is shown to come from this
            // limit and no other.
            EXPECT_NE(error.find("too many entries (" + std::to_string(count)), std::string::npos) << error;
        }
    }
    // The extra-field bound likewise: 64 bytes load.
    Zip z = Zip::movie();
    // 4 + 60 = 64 bytes in both headers, the largest size allowed.
    z.entries[1].localExtra = z.entries[1].centralExtra = extraField(0xCAFE, std::string(60, '\0'));
    std::string error;
    EXPECT_NE(readMovieBytes(z.bytes(), error), nullptr) << error;
}

TEST_F(MovieArchive, ManifestValuesAreTakenWholeOrRefused) {
    struct Case {
        const char* what;
        std::string xml;
        const char* reason;  // empty: loads
    };
    // The NULs are written as character references, so the XML text holds no zero byte and the
    // check has to act on decoded values. Widths of 0.5 and 1 pin the lower bound as inclusive at
    // one; 4e-320 is a positive double too small for normal form, and 1e300 is finite but far too
    // large.
    const std::vector<Case> cases = {
        {"plain", manifest(), ""},
        {"NUL in a picture name", manifest("pa&#0;ge"), "NUL"},
        {"NUL in a file name, in hex", manifest("page", "pics/page.png&#x000;.txt"), "NUL"},
        {"width 4e-320", manifest("page", "pics/page.png", "4e-320"), "width"},
        {"width below one", manifest("page", "pics/page.png", "0.5"), "width"},
        {"width one", manifest("page", "pics/page.png", "1"), ""},
        {"width 1e300", manifest("page", "pics/page.png", "1e300"), "width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto movie = readMovieBytes(Zip::movie(c.xml).bytes(), error);
        // An empty reason marks a case that must load, and its picture must then be found under
        // its name.
        if (!*c.reason) {
            ASSERT_NE(movie, nullptr) << error;
            EXPECT_NE(movie->picture("page"), nullptr);
        } else {
            EXPECT_EQ(movie, nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    std::string error;
    // The writer holds to the same lower bound, so it does not produce a movie that the reader
    // would refuse for its width.
    EXPECT_FALSE(writeMovieFile(dir_ / "w.umv", "ArchiveMovie", 4e-320, 10, {}, &error));
}

}  // namespace
