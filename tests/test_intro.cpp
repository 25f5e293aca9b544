// The instructions screen and the questions intro: no text during the entrance, every text on
// frame 40, and a clip that then stands still.
#include "tests/support.h"

#include "settings/settings.h"
#include "shell/instructions.h"
#include "shell/questions_intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// One text as it must stand on the resting frame. It is looked up by its whole string, spaces
// included, so the strings within a case should differ.
struct Expected {
    std::string text;
    // Left empty when every span must have size 22.
    std::vector<std::pair<std::string, double>> sizes;  // the text's parts by span size
    uint32_t colour;
    Align align;
    std::string family = "Simplified Arabic";
};

// A clip to test. The start function builds it inside the harness it is given, so each case gets
// its own stage, and clips of different classes fit one table.
struct IntroCase {
    const char* name;
    std::function<Ptr<Clip>(Harness&)> start;
    std::vector<Expected> texts;
};

// Returns a std::string so that the table can join it to literals with +.
std::string web() { return settings::contactWeb; }
std::string mail() { return settings::contactEmail; }

// The table is built on the first call and not at program start, so it doesn't depend on the order
// in which the globals it reads are initialised.
const std::vector<IntroCase>& cases() {
    static const std::vector<IntroCase> table = {
        {"help_109",
         [](Harness& h) -> Ptr<Clip> { return h.start<help_109>(); },
         {
             {"تعليمــات", {{"تعليمــات", 32}}, 0x990000, Align::End},
             {"الوحدة الثالثة", {{"الوحدة الثالثة", 20}}, 0x660066, Align::End, "Traditional Arabic"},
             {" .تم إعداد هذا البرنامج ليعمل على أكثر من بيئة تشغيل وأكثر من جهاز", {}, 0x000066, Align::End},
             {".(تم عمل ملخص للدرس – وأسئلة  للدرس فى نوعين ( صح وخطأ – واختيارى", {}, 0x000066, Align::End},
             {".يمكن استعراض وتصفح صفحات الكتاب المدرسى مع امكانية التكبير والتصغير", {}, 0x000066, Align::End},
             {".(البرنامج يعمل على (الويندوز والاندرويد) & يعمل على (التابلت والموبايل واللاب توب",
              {},
              0x000066,
              Align::End},
             {settings::creditLine, {}, 0x000066, Align::End},
             {": التواصل معنا", {{": التواصل معنا", 26}}, 0x006600, Align::End},
             {"   " + web() + " ", {{"   ", 18}, {web() + " ", 20}}, 0x990000, Align::Start},
             {",", {{",", 40}}, 0x990000, Align::Start},
             {mail() + " ", {{mail(), 20}, {" ", 18}}, 0x990000, Align::Start},
         }},
        {"question_22",
         [](Harness& h) -> Ptr<Clip> { return h.start<question_22>(); },
         {{"الوحدة الثالثة ", {{"الوحدة الثالثة ", 20}}, 0x660066, Align::End, "Traditional Arabic"}}},
    };
    return table;
}

// The pointers don't own the texts and are good only while the tree keeps them, so callers gather
// them anew after frames have passed.
std::vector<TextObject*> textsIn(DisplayObject* root) {
    std::vector<TextObject*> out;
    visitTree(root, [&](DisplayObject* o) {
        if (auto* t = dynamic_cast<TextObject*>(o)) out.push_back(t);
    });
    return out;
}

// The text's characters grouped by span size, runs of one size joined.
std::vector<std::pair<std::string, double>> bySize(const TextObject& t) {
    // Spans "ab" at 20, "c" at 20 and " " at 18 give {"abc", 20}, {" ", 18}. Only neighbours join:
    // a size that returns later starts a new run. Paragraph breaks leave no mark here.
    std::vector<std::pair<std::string, double>> out;
    for (auto& p : t.paragraphs())
        for (auto& s : p.spans) {
            if (!out.empty() && out.back().second == s.size)
                out.back().first += s.text;
            else
                out.push_back({s.text, s.size});
        }
    return out;
}

}  // namespace

TEST(IntroClips, TextsAppearAllAtOnceOnFrameFortyAndTheClipThenStandsStill) {
    for (const IntroCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto clip = c.start(h);
        // The clip starts on frame 1 and each turn checks before it ticks, so frames 1 to 39 are
        // examined and the 39th tick lands on frame 40.
        for (int frame = 1; frame < 40; ++frame) {
            ASSERT_EQ(clip->currentFrame(), frame);
            ASSERT_TRUE(clip->isPlaying());
            ASSERT_TRUE(textsIn(clip.get()).empty()) << "text during the entrance, frame " << frame;
            h.tick();
        }
        ASSERT_EQ(clip->currentFrame(), 40);
        // The second pass repeats every check 24 frames later, which catches a text that is
        // removed or changed after it first appeared.
        for (int settle = 0; settle < 2; ++settle) {
            auto texts = textsIn(clip.get());
            // Together with the search for each expected text, the equal count rules out stray or
            // doubled texts.
            ASSERT_EQ(texts.size(), c.texts.size());
            for (const Expected& want : c.texts) {
                auto it =
                    std::find_if(texts.begin(), texts.end(), [&](TextObject* t) { return t->text() == want.text; });
                // Must stop the test on failure, since the iterator is dereferenced next.
                ASSERT_NE(it, texts.end()) << "missing \"" << want.text << "\"";
                const TextObject& t = **it;
                EXPECT_FALSE(t.scriptable());
                // Asserted first because the checks below look at paragraph 0 alone.
                ASSERT_EQ(t.paragraphs().size(), 1u);
                EXPECT_EQ(t.paragraphs()[0].align, want.align) << want.text;
                for (auto& s : t.paragraphs()[0].spans) {
                    EXPECT_TRUE(s.bold);
                    EXPECT_EQ(s.colour, want.colour) << want.text;
                    EXPECT_EQ(s.family, want.family) << want.text;
                    if (want.sizes.empty()) { EXPECT_EQ(s.size, 22) << want.text; }
                }
                // Compared by joined runs, so how a text is split into spans doesn't matter: a
                // title at 32 may be one span or several. For the mail line the address must be 20
                // and its trailing space 18.
                if (!want.sizes.empty()) { EXPECT_EQ(bySize(t), want.sizes); }
            }
            // Resting: nothing plays on, so an idle screen asks for no frames.
            EXPECT_FALSE(clip->isPlaying());
            EXPECT_FALSE(h.stage->needsTicks());
            h.tick(24);
            EXPECT_EQ(clip->currentFrame(), 40);
        }
    }
}
