// Movie files and the background loader: what shows, what never shows, and bad files.
#include "tests/load_watch.h"
#include "tests/support.h"

#include "common/loader.h"
#include "common/movie_file.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// 3x2 RGBA: red, green, blue / transparent white, half-transparent red, black.
const std::vector<std::uint8_t> kTinyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00,
    0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x19,
    0xfe, 0x03, 0xc9, 0xff, 0x60, 0x56, 0x03, 0x03, 0x90, 0x07, 0x00, 0x9d, 0xfe, 0x0b, 0x76, 0x61, 0x98,
    0xd6, 0x1f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The value is copied out with memcpy because the buffer is addressed as bytes, so a 32-bit read
// from it might be misaligned. Rows start stride bytes apart, which need not equal width * 4:
// pixel (1, 1) lies at stride + 4. Nothing is bounds-checked, so x and y must lie inside the
// image.
std::uint32_t pixelAt(const Image& img, int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, img.pixels.data() + size_t(y) * img.stride + size_t(x) * 4, 4);
    return v;
}

// The root class the fixtures name: shows the movie's "page" picture.
class LoadedMovie : public Sprite {
public:
    // Keeping a shared reference to the assets lets a test read the path, the size and the
    // pictures back through the object that was shown.
    explicit LoadedMovie(std::shared_ptr<const MovieAssets> a) : assets(std::move(a)) {}
    void start() override { addChild(create<Picture>(assets->picture("page"))); }
    std::shared_ptr<const MovieAssets> assets;
};

void registerTestClass() {
    registerMovieClass("LoadedMovie",
                       [](const std::shared_ptr<const MovieAssets>& a) { return create<LoadedMovie>(a); });
}

// Binary mode keeps the archive's bytes exact. A file that cannot be opened gives an empty string,
// since the iterators then meet at once.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller goes on. Zero bytes are written too, because the string's length counts and not a
// terminator.
void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// An archive written entry by entry, for files our writer would never make.
void writeZip(const fs::path& p, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A failed ASSERT returns from this helper only; the calling test records the failure and
    // carries on.
    ASSERT_NE(z, nullptr);
    for (auto& [name, data] : entries) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it when the
        // archive is closed, so the entries must stay alive and unchanged until zip_close.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_int64_t i = zip_file_add(z, name.c_str(), src, 0);
        ASSERT_GE(i, 0) << name;
        // Deflate matters for the 40 MiB entry of zeros: it shrinks to a small archive, so the
        // entry's unpacked size is what goes over the limit, not the file's. Level 1 is the
        // quickest.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The default file name matches the entry that the cases write; passing another one makes manifest
// and archive disagree. Both strings go in unescaped, so they must be valid inside an XML
// attribute.
std::string manifest(const std::string& cls, const std::string& file = "pics/page.png") {
    return "<movie class=\"" + cls + "\" width=\"640\" height=\"480\"><picture name=\"page\" file=\"" + file +
           "\"/></movie>";
}
const std::string kPng(kTinyPng.begin(), kTinyPng.end());

// An end-of-central-directory record, for archives no writer would make.
std::string endRecord(std::uint16_t entries, std::uint32_t dirSize, std::uint32_t dirOffset) {
    std::string r = "PK\5\6";
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) r += char((v >> (8 * i)) & 0xff);
    };
    put(0, 2), put(0, 2), put(entries, 2), put(entries, 2), put(dirSize, 4), put(dirOffset, 4), put(0, 2);
    return r;
}

// A PNG that is only a header: it claims a size and holds no pixels.
std::string headerOnlyPng(std::uint32_t w, std::uint32_t h) {
    std::string ihdr = "IHDR";
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) ihdr += char(v >> s);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size())));
    std::string png = kPng.substr(0, 8) + std::string("\0\0\0\x0d", 4) + ihdr;
    for (int s = 24; s >= 0; s -= 8) png += char(crc >> s);
    return png + kPng.substr(kPng.size() - 12);  // the end chunk
}

// Until every file asked for is read and its result handed to the mailbox.
void waitForWorkers(const Stage::Mailbox& box) { waitForPending(box, 0); }

class LoaderTest : public testing::Test {
protected:
    void SetUp() override {
        registerTestClass();
        savedProgramDir_ = Stage::programDir();
        // Canonical: no movie file is read through a link, a temporary folder's included.
        dir_ = fs::canonical(fs::temp_directory_path()) / ("loader-test-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "vondrik");
        Stage::setProgramDir(dir_);
        root_ = create<Sprite>();
        holder_ = create<Sprite>();
        root_->addChild(holder_);
        h_.stage->setRoot(root_);
        ASSERT_TRUE(writeMovieFile(dir_ / "good.umv", "LoadedMovie", 640, 480, {{"page", kTinyPng}}));
        ASSERT_TRUE(writeMovieFile(dir_ / "vondrik/2.umv", "LoadedMovie", 320, 200, {{"page", kTinyPng}}));
    }
    void TearDown() override {
        settle();
        Stage::setProgramDir(savedProgramDir_);
        fs::remove_all(dir_);
    }
    // Waits for the workers, then lets one frame pass (the frame that attaches results).
    void settle() {
        waitForWorkers(*h_.stage->mailbox());
        h_.tick();
    }
    // In the unit's order: made, asked to load, then added to its holder.
    Ptr<Loader> loadInHolder(const std::string& url) {
        auto l = create<Loader>();
        l->accept({"LoadedMovie"});
        l->load(URLRequest(url));
        holder_->addChild(l);
        return l;
    }
    static void expectEmpty(const Ptr<Loader>& l) {
        EXPECT_EQ(l->content(), nullptr);
        EXPECT_TRUE(l->children().empty());
    }

    // Declared first and so destroyed last, after the fixture's own references to the root and the
    // holder have been dropped.
    Harness h_;
    fs::path dir_, savedProgramDir_;
    Ptr<Sprite> root_, holder_;
};

// Waiting for the worker and ticking are kept as separate steps here, to show that a finished read
// stays in the mailbox until a frame takes it out.
TEST_F(LoaderTest, GoodFileShowsItsRootAtTheStartOfAFrame) {
    // The working directory holds no movie: the path resolves against the program's folder.
    ASSERT_FALSE(fs::exists("good.umv"));
    auto l = loadInHolder("good.umv");
    EXPECT_EQ(l->status(), Loader::Status::Loading);
    waitForWorkers(*h_.stage->mailbox());
    EXPECT_TRUE(l->children().empty()) << "attached only by a frame";
    h_.tick();

    ASSERT_EQ(l->status(), Loader::Status::Loaded);
    auto movie = std::dynamic_pointer_cast<LoadedMovie>(l->content());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(l->children().size(), 1u);
    EXPECT_TRUE(movie->onStage());
    EXPECT_EQ(movie->assets->rootClass, "LoadedMovie");
    // The path is kept as the request gave it, not as the absolute path it resolved to.
    EXPECT_EQ(movie->assets->path, "good.umv");
    EXPECT_EQ(movie->assets->width, 640);
    EXPECT_EQ(movie->assets->height, 480);
    auto img = movie->assets->picture("page");
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 3);
    ASSERT_EQ(img->height, 2);
    // Premultiplied ARGB32.
    EXPECT_EQ(pixelAt(*img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*img, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(*img, 2, 0), 0xFF0000FFu);
    // Alpha is the top byte, so the shift leaves alpha alone to compare.
    EXPECT_EQ(pixelAt(*img, 0, 1) >> 24, 0u);
    // Premultiplying scales red by alpha: 255 * 128 / 255 = 128, so alpha and red both read 0x80.
    EXPECT_EQ(pixelAt(*img, 1, 1), 0x80800000u);
    EXPECT_EQ(pixelAt(*img, 2, 1), 0xFF000000u);
    EXPECT_TRUE(h_.traces.empty());
}

// One row of the table of bad files. The reason is only a piece of the trace line, so the words
// around it may change without breaking the test.
struct BadFile {
    const char* what;
    std::function<void(const fs::path&)> make;  // writes the file, or nothing for a missing one
    const char* reason;                         // part of the trace line
};

TEST_F(LoaderTest, BadFilesLeaveTheLoaderEmptyWithOneTraceLine) {
    const std::string good = slurp(dir_ / "good.umv");
    const std::string big = kPng + std::string(40u << 20, '\0');  // a picture's header, then bulk
    const std::vector<BadFile> cases = {
        {"missing", [](const fs::path&) {}, "not found"},
        {"truncated", [&](const fs::path& p) { spit(p, good.substr(0, good.size() / 2)); }, "archive"},
        {"not a zip", [](const fs::path& p) { spit(p, std::string(300, 'x')); }, "archive"},
        {"damaged data",
         [&](const fs::path& p) {
             std::string b = good;
             size_t at = b.find("IDAT");  // the picture is stored as is
             ASSERT_NE(at, std::string::npos);
             b[at + 8] ^= 0x55;
             spit(p, b);
         },
         "damaged"},
        {"no manifest",
         [](const fs::path& p) {
             writeZip(p, {{"pics/page.png", kPng}});
         },
         "no movie.xml"},
        {"manifest not XML",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", "<movie class="}, {"pics/page.png", kPng}});
         },
         "XML"},
        {"unknown class",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("NoSuchClass")}, {"pics/page.png", kPng}});
         },
         "unknown root class"},
        {"class not an identifier",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("Loaded Movie")}, {"pics/page.png", kPng}});
         },
         "class name"},
        {"entry escapes with ../",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie", "../page.png")}, {"../page.png", kPng}});
         },
         "unsafe entry name"},
        {"picture names a missing entry",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie", "pics/other.png")}, {"pics/page.png", kPng}});
         },
         "no entry"},
        {"oversized entry",
         [&](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/page.png", big}});
         },
         "larger than"},
        {"entry larger than its header says",
         [&](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/page.png", big}});
             std::string b = slurp(p);
             // Claim 100 bytes in both the local and the central header.
             for (size_t i = 0; i + 60 < b.size(); ++i) {
                 std::uint32_t small = 100;
                 if (!b.compare(i, 4, "PK\3\4") && !b.compare(i + 30, 13, "pics/page.png"))
                     std::memcpy(&b[i + 22], &small, 4);
                 if (!b.compare(i, 4, "PK\1\2") && !b.compare(i + 46, 13, "pics/page.png"))
                     std::memcpy(&b[i + 24], &small, 4);
             }
             spit(p, b);
         },
         "too large"},
        {"picture claims a huge size",
         [](const fs::path& p) {
             std::string png = kPng;
             png[16] = 0x7f;  // width 0x7f000003
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/page.png", png}});
         },
         "out of bounds"},
        {"picture not a PNG",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/page.png", "GIF89a"}});
         },
         "not a PNG"},
        // What the path names, checked on the opened file.
        {"empty file", [](const fs::path& p) { spit(p, ""); }, "empty file"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file (a FIFO)"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file (a directory)"},
        {"link to a good file", [&](const fs::path& p) { fs::create_symlink(dir_ / "good.umv", p); },
         "symbolic link (not followed)"},
        {"link loop",
         [](const fs::path& p) {
             fs::create_symlink(p.filename().string() + ".2", p);
             fs::create_symlink(p.filename(), p.string() + ".2");
         },
         "symbolic link loop"},
        // The end record, refused on its own counts before the archive's directory is parsed.
        {"end record claims 65535 entries",
         [](const fs::path& p) { spit(p, std::string(100, 'x') + endRecord(65535, 65535u * 46, 0)); },
         "too many entries (65535"},
        {"64-bit archive",
         [&](const fs::path& p) {
             std::string b = good;
             std::string locator = "PK\6\7" + std::string(16, '\0');
             b.insert(b.size() - 22, locator);
             spit(p, b);
         },
         "64-bit"},
        {"two end records",
         [&](const fs::path& p) {
             std::string b = good, record = good.substr(good.size() - 22);
             b[b.size() - 2] = 22;  // the first record's comment is the second record
             spit(p, b + record);
         },
         "more than one end record"},
        {"duplicate entry",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/page.png", kPng}, {"pics/page.pnh", kPng}});
             std::string b = slurp(p);
             for (size_t at; (at = b.find("pics/page.pnh")) != std::string::npos;) b[at + 12] = 'g';
             spit(p, b);
         },
         "duplicate entry \"pics/page.png\""},
        {"entry name with a line break",
         [](const fs::path& p) {
             writeZip(p, {{"movie.xml", manifest("LoadedMovie")}, {"pics/a\nb.png", kPng}});
         },
         "unsafe entry name \"pics/a\\nb.png\""},
        // Five 4096 x 4096 pictures need 320 MiB: refused on their headers, before any is decoded
        // (their data is missing, so decoding one would fail otherwise).
        {"pictures declare too much",
         [](const fs::path& p) {
             std::vector<std::pair<std::string, std::string>> entries;
             std::string xml = "<movie class=\"LoadedMovie\" width=\"640\" height=\"480\">";
             for (int i = 0; i < 5; ++i) {
                 std::string file = "pics/" + std::to_string(i) + ".png";
                 xml += "<picture name=\"p" + std::to_string(i) + "\" file=\"" + file + "\"/>";
                 entries.push_back({file, headerOnlyPng(4096, 4096)});
             }
             entries.insert(entries.begin(), {"movie.xml", xml + "</movie>"});
             writeZip(p, entries);
         },
         "decoded"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string url = "vondrik/bad" + std::to_string(i) + ".umv";
        cases[i].make(dir_ / url);
        h_.traces.clear();
        auto l = loadInHolder(url);
        settle();
        EXPECT_EQ(l->status(), Loader::Status::Failed);
        expectEmpty(l);
        ASSERT_EQ(h_.traces.size(), 1u);
        EXPECT_NE(h_.traces[0].find(url), std::string::npos) << h_.traces[0];
        EXPECT_NE(h_.traces[0].find(cases[i].reason), std::string::npos) << h_.traces[0];
        // A good load on the same loader still works afterwards.
        l->load(URLRequest("good.umv"));
        settle();
        EXPECT_EQ(l->status(), Loader::Status::Loaded);
        EXPECT_EQ(h_.traces.size(), 1u);
    }
}

// These requests are refused from the text of the path, before any worker gets them.
// "vondrik/../good.umv" would lead back to a real file inside the folder and is refused all the
// same.
TEST_F(LoaderTest, PathsOutsideTheProgramFolderAreRefused) {
    const std::string absolute = (dir_ / "good.umv").string();  // exists, and still refused
    for (std::string url : {absolute, std::string("../good.umv"), std::string("vondrik/../good.umv"),
                            std::string("vondrik/.."), std::string(""), std::string("vondrik\\2.umv")}) {
        SCOPED_TRACE(url);
        h_.traces.clear();
        auto l = loadInHolder(url);
        // Checked before settling, since after the wait the count would be zero for a normal load
        // too.
        EXPECT_EQ(h_.stage->pendingLoads(), 0) << "nothing is read";
        settle();
        EXPECT_EQ(l->status(), Loader::Status::Failed);
        expectEmpty(l);
        ASSERT_EQ(h_.traces.size(), 1u);
        EXPECT_NE(h_.traces[0].find("refused"), std::string::npos) << h_.traces[0];
    }
}

TEST_F(LoaderTest, AFolderReachedThroughALinkIsRefused) {
    fs::create_symlink(dir_ / "vondrik", dir_ / "linked");
    auto l = loadInHolder("linked/2.umv");
    settle();
    EXPECT_EQ(l->status(), Loader::Status::Failed);
    expectEmpty(l);
    ASSERT_EQ(h_.traces.size(), 1u);
    EXPECT_NE(h_.traces[0].find("symbolic link in the path"), std::string::npos) << h_.traces[0];
    // Through the real folder it loads.
    l->load(URLRequest("vondrik/2.umv"));
    settle();
    EXPECT_EQ(l->status(), Loader::Status::Loaded);
    EXPECT_EQ(h_.traces.size(), 1u);
}

TEST_F(LoaderTest, CancelledAndLateLoadsNeverShow) {
    // Cancelled at once (the worker may skip the file) and cancelled when the result already
    // waits for its frame: either way nothing of the first request ever shows.
    for (bool resultWaiting : {false, true}) {
        SCOPED_TRACE(resultWaiting ? "result waiting" : "at once");
        auto a = loadInHolder("good.umv");
        if (resultWaiting) waitForWorkers(*h_.stage->mailbox());
        a->unload();
        EXPECT_EQ(a->status(), Loader::Status::Empty);
        settle();
        h_.tick(3);
        expectEmpty(a);
        EXPECT_EQ(a->status(), Loader::Status::Empty);

        // A second load replaces the first.
        auto b = loadInHolder("good.umv");
        if (resultWaiting) waitForWorkers(*h_.stage->mailbox());
        b->load(URLRequest("vondrik/2.umv"));
        settle();
        ASSERT_EQ(b->children().size(), 1u);
        auto movie = std::dynamic_pointer_cast<LoadedMovie>(b->content());
        ASSERT_NE(movie, nullptr);
        EXPECT_EQ(movie->assets->path, "vondrik/2.umv");
        EXPECT_EQ(movie->assets->width, 320);
        // Loading again removes what was shown at once.
        b->load(URLRequest("good.umv"));
        expectEmpty(b);
        b->unload();
        settle();
        expectEmpty(b);
        holder_->removeAllChildren();
    }
    EXPECT_TRUE(h_.traces.empty());

    // Taken off the stage before the result arrives: the load is cancelled as by unload(), and
    // nothing shows when the loader comes back.
    auto c = loadInHolder("good.umv");
    holder_->removeChild(c);
    EXPECT_EQ(c->status(), Loader::Status::Empty);
    settle();
    holder_->addChild(c);
    h_.tick();
    expectEmpty(c);
    EXPECT_TRUE(h_.traces.empty());

    // The loader itself goes while its file is read.
    WeakPtr<Loader> gone;
    {
        auto d = loadInHolder("good.umv");
        gone = d;
        holder_->removeChild(d);
    }
    EXPECT_TRUE(gone.expired());
    settle();
}

TEST_F(LoaderTest, ACancelledLoadStopsAtItsNextPictureAndTheNextDoesNotWaitForIt) {
    std::vector<MoviePicture> pictures;
    for (int i = 0; i < 12; ++i) pictures.push_back({"p" + std::to_string(i), kTinyPng});
    pictures[0].name = "page";
    ASSERT_TRUE(writeMovieFile(dir_ / "many.umv", "LoadedMovie", 640, 480, pictures));
    WorkerWatch watch;
    watch.holdAt("many.umv", 2);
    auto l = loadInHolder("many.umv");
    ASSERT_TRUE(watch.waitUntilHeld());
    // Picture 2 is held, as slow as a read can be: a new load cancels this one and shows while
    // it is still held.
    l->load(URLRequest("vondrik/2.umv"));
    ASSERT_TRUE(waitForPending(*h_.stage->mailbox(), 1));
    h_.tick();
    ASSERT_EQ(l->status(), Loader::Status::Loaded);
    auto movie = std::dynamic_pointer_cast<LoadedMovie>(l->content());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->assets->path, "vondrik/2.umv");
    watch.release();
    settle();
    EXPECT_EQ(l->content(), movie) << "the cancelled read never shows";
    const std::vector<std::string> expected = {"start many.umv",    "many.umv #0",         "many.umv #1",
                                               "many.umv #2",       "start vondrik/2.umv", "vondrik/2.umv #0",
                                               "end vondrik/2.umv", "end many.umv"};
    EXPECT_EQ(watch.log(), expected);
    EXPECT_TRUE(h_.traces.empty());
}

TEST_F(LoaderTest, APathSwappedForAFifoNeverStallsTheWorkers) {
    // The path flips between a good file and a FIFO as fast as it can while loads run: a read
    // that opened the FIFO would wait for a writer forever.
    const fs::path target = dir_ / "vondrik/swap.umv", fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const fs::path a = dir_ / "a.tmp", b = dir_ / "b.tmp";
        for (int i = 0; !stop; ++i) {
            const fs::path& from = i % 2 ? fifo : dir_ / "good.umv";
            const fs::path& via = i % 2 ? b : a;
            if (::link(from.c_str(), via.c_str()) == 0) ::rename(via.c_str(), target.c_str());
        }
    });
    int loaded = 0, refused = 0;
    for (int round = 0; round < 30; ++round) {
        std::vector<Ptr<Loader>> loaders;
        for (int i = 0; i < 10; ++i) loaders.push_back(loadInHolder("vondrik/swap.umv"));
        waitForWorkers(*h_.stage->mailbox());
        ASSERT_EQ(h_.stage->pendingLoads(), 0) << "a worker is stuck, round " << round;
        h_.tick();
        for (auto& l : loaders) {
            loaded += l->status() == Loader::Status::Loaded;
            refused += l->status() == Loader::Status::Failed;
        }
        holder_->removeAllChildren();
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(loaded + refused, 300);
    for (auto& t : h_.traces)
        EXPECT_TRUE(t.find("not a regular file (a FIFO)") != std::string::npos ||
                    t.find("file not found") != std::string::npos)
            << t;
}

TEST_F(LoaderTest, StageGoneBeforeTheLoadFinishes) {
    auto l = loadInHolder("good.umv");
    // The mailbox is shared, so this reference keeps it alive after the stage is reset and gives
    // the worker somewhere to deliver.
    auto box = h_.stage->mailbox();
    h_.stage.reset();
    waitForWorkers(*box);
    expectEmpty(l);
    // A later stage does not receive it either.
    h_.stage = std::make_unique<Stage>(StageConfig{}, h_.platform, h_.audio);
    // The same root, with the loader still under it, moves to the new stage, so only the separate
    // mailbox keeps the old result from showing.
    h_.stage->setRoot(root_);
    h_.tick();
    expectEmpty(l);
}

TEST(MovieFile, WriterOutputReadsBackAndRejectsWhatTheReaderWould) {
    registerTestClass();
    fs::path p = fs::temp_directory_path() / ("movie-file-" + std::to_string(getpid()) + ".umv");
    std::vector<MoviePicture> pics = {{"page", kTinyPng}, {" thumb ", kTinyPng}};
    ASSERT_TRUE(writeMovieFile(p, "LoadedMovie", 1600, 1200.5, pics));
    std::string error;
    auto a = readMovieFile(p, error);
    ASSERT_NE(a, nullptr) << error;
    // The fraction survives the round trip, so sizes are not cut to whole numbers.
    EXPECT_EQ(a->height, 1200.5);
    ASSERT_EQ(a->pictures.size(), 2u);
    ASSERT_NE(a->picture(" thumb "), nullptr);  // names are kept byte for byte
    EXPECT_EQ(a->picture(" thumb ")->width, 3);

    // Tight limits: the same file is refused, and says which limit.
    MovieLimits small;
    small.fileBytes = 100;
    EXPECT_EQ(readMovieFile(p, error, small), nullptr);
    EXPECT_NE(error.find("larger than 100"), std::string::npos) << error;
    // Resetting to the defaults before each step leaves one tight limit at a time, so the error
    // can only name that one.
    small = {};
    small.pictures = 1;
    EXPECT_EQ(readMovieFile(p, error, small), nullptr);
    EXPECT_NE(error.find("too many pictures"), std::string::npos) << error;
    small = {};
    // One picture takes 3 * 2 * 4 = 24 bytes and fits; two take 48 and do not. The limit therefore
    // covers the sum over the file, not each picture.
    small.decodedBytes = 30;  // each picture needs 24
    EXPECT_EQ(readMovieFile(p, error, small), nullptr);
    EXPECT_NE(error.find("decoded"), std::string::npos) << error;

    // The writer turns down a class name starting with a digit, a zero width and two pictures with
    // one name.
    EXPECT_FALSE(writeMovieFile(p, "9Lives", 10, 10, {}, &error));
    EXPECT_FALSE(writeMovieFile(p, "LoadedMovie", 0, 10, {}, &error));
    EXPECT_FALSE(writeMovieFile(p, "LoadedMovie", 10, 10, {{"a", kTinyPng}, {"a", kTinyPng}}, &error));
    fs::remove(p);
}

}  // namespace

namespace {

// Jobs that block until released, and what ran in which order.
class Gate {
public:
    // Until every job let in has gone out again.
    ~Gate() {
        release();
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [&] { return left_ == entered_; });
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mu_);
        ++entered_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
        ++left_;
        cv_.notify_all();
    }
    bool waitEntered(int n) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return entered_ >= n; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mu_);
        open_ = true;
        cv_.notify_all();
    }
    void note(const std::string& what) {
        std::lock_guard<std::mutex> lock(mu_);
        ran_.push_back(what);
        cv_.notify_all();
    }
    bool waitRan(size_t n) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return ran_.size() >= n; });
    }
    std::vector<std::string> ran() {
        std::lock_guard<std::mutex> lock(mu_);
        return ran_;
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = false;
    int entered_ = 0, left_ = 0;
    std::vector<std::string> ran_;
};

}  // namespace

TEST(WorkPool, NoBlockedJobDelaysAnotherOwnersAndTheRestRunByUrgency) {
    WorkPool& pool = WorkPool::shared();
    Gate gate;
    auto lane = [](WorkUrgency u) { return std::make_shared<WorkLane>(u); };
    auto blocked = [&](const std::shared_ptr<WorkLane>& l) {
        pool.submit(l, [&](const WorkTicket&) { gate.pass(); }, {});
    };
    auto noting = [&](const std::shared_ptr<WorkLane>& l, std::string what) {
        pool.submit(
            l, [&gate, what](const WorkTicket&) { gate.note(what); }, [&gate, what] { gate.note("dropped " + what); });
    };

    // One thumbnail blocked: another owner's thumbnail still runs.
    std::vector<std::shared_ptr<WorkLane>> background = {lane(WorkUrgency::Soon)};
    blocked(background[0]);
    ASSERT_TRUE(gate.waitEntered(1));
    noting(lane(WorkUrgency::Soon), "other thumbnail");
    ASSERT_TRUE(gate.waitRan(1));

    // Every thread that thumbnails may use blocked, and a page as well: the book still loads.
    for (int i = 1; i < WorkPool::coreThreads(); ++i) {
        background.push_back(lane(WorkUrgency::Later));
        blocked(background.back());
    }
    auto page = lane(WorkUrgency::Awaited);
    blocked(page);
    ASSERT_TRUE(gate.waitEntered(WorkPool::coreThreads() + 1));
    noting(lane(WorkUrgency::Awaited), "book");
    ASSERT_TRUE(gate.waitRan(2));

    // Thumbnails queue meanwhile; one cancelled before it starts never runs.
    noting(lane(WorkUrgency::Later), "next screenful");
    noting(lane(WorkUrgency::Soon), "in view");
    auto scrolledPast = lane(WorkUrgency::Soon);
    noting(scrolledPast, "scrolled past");
    pool.cancel(scrolledPast);
    ASSERT_TRUE(gate.waitRan(3));
    EXPECT_EQ(gate.ran().back(), "dropped scrolled past");
    // Cancelling a blocked read frees its place at once: the waiting ones run, most urgent first.
    pool.cancel(background[0]);
    ASSERT_TRUE(gate.waitRan(5));
    const std::vector<std::string> expected = {"other thumbnail", "book", "dropped scrolled past", "in view",
                                               "next screenful"};
    EXPECT_EQ(gate.ran(), expected);
    gate.release();
}
