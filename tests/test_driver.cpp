// The headless driver answers every command with "end", even malformed ones.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Resolves the running test's own path through procfs, so the driver is found beside the test
// executable whatever the working directory is.
std::filesystem::path binDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Runs the driver on a script; returns its standard output.
std::string runDriver(const std::string& script) {
    // The process id keeps test programs running side by side apart. Calls within one process
    // share the name, so they must run one after another.
    auto in = std::filesystem::temp_directory_path() / ("driver-in-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the shell opens it.
    std::ofstream(in) << script;
    std::string cmd = (binDir() / "unit-driver").string() + " < " + in.string() + " 2>/dev/null";
    std::string out;
    // If the pipe can't be opened, the output stays empty; answers() then returns no blocks and
    // the callers' size checks fail.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        ::pclose(p);
    }
    std::filesystem::remove(in);
    return out;
}

// Cuts the output at each line that is exactly "end", keeping the newlines inside a block:
// "a\nend\nend\n" gives {"a\n", ""}.
std::vector<std::string> answers(const std::string& out) {
    std::vector<std::string> blocks(1);
    std::istringstream is(out);
    std::string line;
    while (std::getline(is, line)) {
        if (line == "end")
            blocks.emplace_back();
        else
            blocks.back() += line + "\n";
    }
    // Drops the block opened after the last "end". Output that stops without its "end" is dropped
    // with it, so the answer shows up as a missing block. One block exists from the start, so this
    // holds for empty output too.
    blocks.pop_back();
    return blocks;
}

}  // namespace

TEST(Driver, EveryCommandIsAnsweredAndEndsWithEnd) {
    auto a =
        answers(runDriver("tick 2\nbogus command\ndown 5 5\nos Microsoft Windows 11\nplatform\nsounds\ntrace\nquit\n"));
    // Seven commands and the quit, which is answered as well. The indices below rely on this
    // count.
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0], "");
    EXPECT_EQ(a[1], "error: unknown command bogus\n");  // the driver goes on
    // With start position 0, rfind can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(a[2].rfind("hit ", 0), 0u);
    // The fullscreen value is cut from the answer itself, after the 11 characters of "fullscreen
    // ", so whatever it is passes while the other three lines must match exactly.
    EXPECT_EQ(a[4], "fullscreen " + a[4].substr(11, a[4].find('\n') - 11) + "\ncursor auto\nexit none\n");
}

// A half-read number must not run a different command than the one written.
TEST(Driver, MalformedNumbersArgumentsAndPathsAreRefused) {
    // An empty answer stands for a command that succeeds and prints nothing.
    struct Case {
        const char* line;
        const char* answer;  // prefix of the answer
    };
    // All rows go through one driver process in this order, so row i is answered by block i. A few
    // accepted rows sit beside the refused ones to mark the limits, such as -100 notches against
    // 101.
    const Case cases[] = {
        {"tick 2.5", "error: not a frame count"},
        {"tick 0x10", "error: not a frame count"},
        {"tick -1", "error: not a frame count"},
        {"tick +3", "error: not a frame count"},
        {"tick 1e3", "error: not a frame count"},
        {"tick 99999999999999999999", "error: not a frame count"},
        {"tick", "error: usage: tick N"},
        {"tick 2 3", "error: usage: tick N"},
        {"down 5", "error: usage: down X Y"},
        {"move 5 5 5", "error: usage: move X Y"},
        {"up 0x10 5", "error: not a stage position"},
        {"down 5 nan", "error: not a stage position"},
        {"down 5 inf", "error: not a stage position"},
        {"down 1.2.3 5", "error: not a stage position"},
        {"click /nothing/here", "error: no live object at /nothing/here\n"},
        {"click", "error: usage: click PATH"},
        {"tree now", "error: usage: tree"},
        {"shot", "error: usage: shot FILE.png"},
        {"where /nothing", "error: no live object at /nothing\n"},
        {"where /button_1", "at "},
        {"down 1e3 5", "error: not a stage position"},
        {"move 1000000000000 5", "error: not a stage position"},
        {"wheel 5 5", "error: usage: wheel X Y N"},
        {"wheel 5 5 0x2", "error: not a position and a whole number of notches"},
        {"wheel 10 10 1.5", "error: not a position and a whole number of notches"},
        {"wheel 10 10 101", "error: not a position and a whole number of notches"},
        {"wheel 10 10 99999999999", "error: not a position and a whole number of notches"},
        {"wheel 5 5 -100", "hit "},
        {"os", "error: usage: os NAME"},
        {"os   ", "error: usage: os NAME"},
        {"down -3.5 10.25", "hit none\n"},
        {"tick 0", ""},
    };
    std::string script;
    for (auto& c : cases) script += std::string(c.line) + "\n";
    // Nothing refused moved the root: 2.5 frames or 0x10 read as 2 or 0 would show up here.
    script += "tree\nquit\n";
    auto a = answers(runDriver(script));
    // The two extra blocks answer tree and quit.
    ASSERT_EQ(a.size(), std::size(cases) + 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        // An empty prefix would match any answer, even an error, so that case is compared whole.
        if (*cases[i].answer)
            EXPECT_EQ(a[i].rfind(cases[i].answer, 0), 0u) << a[i];
        else
            EXPECT_EQ(a[i], "");
    }
    // A reference run in which no frame passes: block 1 is the tree that the long script must also
    // end with.
    auto ticked = answers(runDriver("tick 0\ntree\nquit\n"));
    ASSERT_EQ(ticked.size(), 3u);
    EXPECT_EQ(a[std::size(cases)], ticked[1]);
}

TEST(Driver, TreeListsTheRootFirst) {
    auto a = answers(runDriver("tree\nquit\n"));
    ASSERT_GE(a.size(), 1u);
    EXPECT_EQ(a[0].rfind("/ class=", 0), 0u);
    // The leading space lets the match start after the class name, which is left open.
    EXPECT_NE(a[0].find(" frame=1 x=0 y=0 sx=1 sy=1 alpha=1 visible=1"), std::string::npos);
}

// Positions as a script prints doubles: the long form lands where the short one does.
TEST(Driver, LongDecimalsAreTakenWhole) {
    // The value is 1e-401, so the nearest double is zero and the short form beside it is 0.
    const std::string tiny = "0." + std::string(400, '0') + "1";  // below the smallest double
    const std::pair<std::string, std::string> cases[] = {
        {"477.20000000000107 66", "477.2 66"},
        {"1155.0000000000002 232.99999999999997", "1155 233"},
        {"-0.30000000000000004 " + tiny, "-0.3 0"},
    };
    std::string script;
    // Each pair yields two neighbouring answers, the long form at 2i and the short one at 2i + 1;
    // three pairs and the quit make seven.
    for (auto& [longer, shorter] : cases) script += "move " + longer + "\nmove " + shorter + "\n";
    auto a = answers(runDriver(script + "quit\n"));
    ASSERT_EQ(a.size(), 2 * std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        // Without this, two identical error messages would satisfy the comparison below.
        EXPECT_EQ(a[2 * i].rfind("hit ", 0), 0u) << a[2 * i];
        EXPECT_EQ(a[2 * i], a[2 * i + 1]);
    }
}
