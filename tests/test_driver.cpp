// The headless driver answers every command with "end", even malformed ones.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Resolves the running test binary through procfs, which needs Linux, so the driver is found
// beside it whatever the working directory.
std::filesystem::path binDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs the driver on a script; returns its standard output.
std::string runDriver(const std::string& script) {
    // The process id keeps test processes that run side by side from sharing a script.
    auto in = std::filesystem::temp_directory_path() / ("driver-in-" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the shell opens it.
    std::ofstream(in) << script;
    std::string cmd = (binDir() / "unit-driver").string() + " < " + in.string() + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        ::pclose(p);
    }
    std::filesystem::remove(in);
    return out;
}

std::vector<std::string> answers(const std::string& out) {
    // A block is always open, and each "end" closes it and opens the next. What follows the final
    // "end" is not an answer, so the last block is dropped.
    std::vector<std::string> blocks(1);
    std::istringstream is(out);
    std::string line;
    while (std::getline(is, line)) {
        if (line == "end") blocks.emplace_back();
        else blocks.back() += line + "\n";
    }
    blocks.pop_back();
    return blocks;
}

}  // namespace

TEST(Driver, EveryCommandIsAnsweredAndEndsWithEnd) {
    auto a = answers(runDriver("tick 2\nbogus command\ntick x\nclick /nothing/here\ndown 5 5\nos Microsoft Windows 11\nplatform\nsounds\ntrace\nquit\n"));
    // Ten commands were sent, and quit is answered too.
    ASSERT_EQ(a.size(), 10u);
    EXPECT_EQ(a[0], "");
    EXPECT_EQ(a[1], "");  // malformed: error on stderr, the driver goes on
    EXPECT_EQ(a[2], "");
    EXPECT_EQ(a[3], "hit none\n");
    EXPECT_EQ(a[4].rfind("hit ", 0), 0u);
    // The fullscreen value is cut from the answer and put back, so it may be anything; the layout,
    // the cursor and the exit state are fixed.
    EXPECT_EQ(a[6], "fullscreen " + a[6].substr(11, a[6].find('\n') - 11) + "\ncursor auto\nexit none\n");
}

TEST(Driver, TreeListsTheRootFirst) {
    auto a = answers(runDriver("tree\nquit\n"));
    ASSERT_GE(a.size(), 1u);
    EXPECT_EQ(a[0].rfind("/ class=", 0), 0u);
    EXPECT_NE(a[0].find(" frame=1 x=0 y=0 sx=1 sy=1 alpha=1 visible=1"), std::string::npos);
}
