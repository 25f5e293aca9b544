// Trace lines carry outside text (paths, entry names, file contents) to a developer's terminal.
#include "tests/support.h"

#include "common/loader.h"
#include "common/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(Trace, OutsideTextCannotSplitColourOrReorderALine) {
    Harness h;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text stays", "plain text stays"},
        {"line\nbreak and\r\ncarriage", "line\\nbreak and\\r\\ncarriage"},
        {"tab\there", "tab\\there"},
        {"escape \x1b[31mred\x1b[0m bell \a del \x7f", "escape \\x1b[31mred\\x1b[0m bell \\x07 del \\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"\xd8\xa3\xd8\xad\xd8\xb3\xd9\x86\xd8\xaa", "\xd8\xa3\xd8\xad\xd8\xb3\xd9\x86\xd8\xaa"},  // Arabic passes
        {"next line \xc2\x85 csi \xc2\x9b, first \u0080 last \u009f",
         "next line \\u0085 csi \\u009b, first \\u0080 last \\u009f"},
        {"line \u2028 paragraph \u2029 end", "line \\u2028 paragraph \\u2029 end"},
        // A right-to-left override makes "gpj.exe" show as "exe.jpg"; every mark, embedding and
        // isolate is shown as its value.
        {"photo\u202egpj.exe", "photo\\u202egpj.exe"},
        {"\u061c \u200e \u200f \u202a \u202b \u202c \u202d \u2066 \u2067 \u2068 \u2069",
         "\\u061c \\u200e \\u200f \\u202a \\u202b \\u202c \\u202d \\u2066 \\u2067 \\u2068 \\u2069"},
        // Their neighbours are text: no-break spaces, the joiners Arabic shaping uses, the Arabic
        // semicolon.
        {"\u00a0 \u061b \u200c \u200d \u2027 \u202f \u2065 \u206a",
         "\u00a0 \u061b \u200c \u200d \u2027 \u202f \u2065 \u206a"},
        {"cut \xd8 and \xff and overlong \xc0\xaf", "cut \\xd8 and \\xff and overlong \\xc0\\xaf"},
        {std::string("nul \0 inside", 12), "nul \\x00 inside"},
    };
    for (auto& [in, out] : cases) {
        h.traces.clear();
        trace(in);
        ASSERT_EQ(h.traces.size(), 1u);
        EXPECT_EQ(h.traces[0], out);
    }
    // A path with a line break and an override is refused in one line that shows both.
    auto root = create<Sprite>();
    h.stage->setRoot(root);
    auto l = create<Loader>();
    root->addChild(l);
    h.traces.clear();
    l->load(URLRequest("vondrik/\u202e1.umv\nloader: forged line"));
    ASSERT_EQ(h.traces.size(), 1u);
    EXPECT_EQ(h.traces[0].find('\n'), std::string::npos);
    EXPECT_NE(h.traces[0].find("vondrik/\\u202e1.umv\\nloader: forged"), std::string::npos) << h.traces[0];
}
