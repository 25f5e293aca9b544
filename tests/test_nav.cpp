// Side-menu entries, section headings and the title clips, on the real shell where they stand.
#include "tests/shell_support.h"

#include "shell/headings.h"

namespace {

// Counts UTF-8 code points by skipping continuation bytes, which have the form 10xxxxxx. A
// two-byte Arabic letter such as 0xD8 0xA7 counts once: 0xD8 & 0xC0 is 0xC0, while 0xA7 & 0xC0 is
// 0x80.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// One entry of the side menu: entry is the path of the animated clip, face the button that acts,
// second the button that does not. stopFrame is the clip frame where the entrance ends and the
// face starts to answer, and target is the shell frame a click then leads to.
struct EntryRow {
    std::string entry, face, second;
    int stopFrame, target;
};
// All four stand on the school-book screen.
const std::vector<EntryRow> kEntries = {
    {"/entry_rr", "/entry_rr/button_8", "/entry_rr/button_7", 10, 1},
    {"/entry_rr1", "/entry_rr1/button_9", "/entry_rr1/button_11", 11, 3},
    {"/entry_rr2", "/entry_rr2/button_15", "/entry_rr2/button_12", 11, 5},
    {"/entry_rr3", "/entry_rr3/button_14", "/entry_rr3/tt", 15, 7},
};

}  // namespace

TEST(SideMenuEntries, AnswerOnlyOnceTheirEntranceHasEnded) {
    // Each row gets its own shell, since the last click of a row leaves the screen the entries
    // stand on.
    for (auto& row : kEntries) {
        ShellRun r;
        r.h.click("/button_4");
        auto* entry = dynamic_cast<Clip*>(r.h.find(row.entry));
        ASSERT_NE(entry, nullptr) << row.entry;
        // One click and one tick per frame. With a stopFrame of 10 the face is pressed on frames 1
        // to 9, and the ninth tick brings the clip to frame 10, where the loop ends.
        for (int f = 1; f < row.stopFrame; ++f) {
            ASSERT_EQ(entry->currentFrame(), f) << row.entry;
            int before = r.frame();
            // Empties the audio log, so that the take after the click holds nothing but what the
            // click caused.
            r.audio.take();
            // click returns the path it hit. The face is hit even while it does nothing, so the
            // silence checked next cannot come from a press that missed.
            EXPECT_EQ(r.h.click(row.face), row.face);
            EXPECT_TRUE(r.audio.take().empty()) << row.entry << " frame " << f;
            EXPECT_EQ(r.frame(), before) << row.entry << " frame " << f;
            r.h.tick();
        }
        ASSERT_EQ(entry->currentFrame(), row.stopFrame);
        EXPECT_FALSE(entry->isPlaying());
        r.audio.take();
        EXPECT_EQ(r.h.click(row.face), row.face);
        // The number after the @ is the shell frame the sound call was made on, here 41, where
        // this screen rests.
        EXPECT_EQ(r.audio.take(), std::vector<std::string>{"stopall@41"}) << row.entry;
        EXPECT_EQ(r.rest(), row.target) << row.entry;
    }
}

TEST(SideMenuEntries, UnitTitleEntryReturnsToTheStartFromEveryScreen) {
    for (auto& button : {"/button_1", "/button_2", "/button_3", "/button_4"}) {
        ShellRun r;
        // go returns the frame the shell comes to rest on. It is kept because the audio entry
        // expected below ends in that number.
        int screen = r.go(button);
        r.audio.take();
        EXPECT_EQ(r.go("/entry_rr/button_8"), 1) << button;
        EXPECT_EQ(r.audio.take(), std::vector<std::string>{"stopall@" + std::to_string(screen)}) << button;
        EXPECT_TRUE(r.shows("/button_1") && r.shows("/ext")) << button;
        // Pressing on from the start screen shows that the return left it in a working state:
        // /button_1 must again lead to frame 3.
        EXPECT_EQ(r.go("/button_1"), 3) << "the start screen answers again after " << button;
    }
}

TEST(SideMenuEntries, SecondButtonsNeverAct) {
    ShellRun r;
    r.h.click("/button_4");
    // Twenty frames run past the longest entrance, which stops at 15, so the second buttons are
    // pressed both while the entries move and after they stop. The tick sits in the loop header,
    // so frame 1 is tested before any tick.
    for (int f = 1; f <= 20; ++f, r.h.tick()) {
        for (auto& row : kEntries) {
            // The second button shows as the plate's shadow: press its edge below the face.
            Rect b = stageBounds(r.h.find(row.second));
            r.audio.take();
            // The press lands at mid width, 1.5 units above the lower edge. The returned path
            // proves that the second button took it and not the face above it.
            EXPECT_EQ(r.h.clickAt(b.x + b.w / 2, b.y + b.h - 1.5), row.second) << "frame " << f;
            EXPECT_TRUE(r.audio.take().empty());
            // The first click was made without waiting for the shell to rest, so it still stands
            // on 40 in the first round; one tick takes it to 41, where it must stay whatever is
            // pressed.
            EXPECT_EQ(r.frame(), f == 1 ? 40 : 41);
        }
    }
}

TEST(SideMenuEntries, FacesShowTheSectionNameRedAtRestBlueWhenLit) {
    const std::vector<std::pair<std::string, std::string>> faces = {
        {"/entry_rr/button_8", "عنوان الوحدة"},
        {"/entry_rr1/button_9", "ملخص الوحدة"},
        {"/entry_rr2/button_15", "أسئلة على الوحدة"},
        {"/entry_rr3/button_14", "تعليمات"},
    };
    ShellRun r;
    r.go("/button_4");
    for (auto& [path, label] : faces) {
        auto* b = dynamic_cast<SideMenuButton*>(r.h.find(path));
        ASSERT_NE(b, nullptr) << path;
        // Sorts the texts of the button by the look they belong to, so that a colour can be
        // checked without moving the pointer over the button.
        LookTexts l = looksOf(r.h, b);
        ASSERT_EQ(l.up.size(), 1u);
        ASSERT_EQ(l.over.size(), 1u);
        ASSERT_EQ(l.down.size(), 1u);
        EXPECT_EQ(spanOf(l.up[0]).colour, 0x990000u) << path;
        EXPECT_EQ(spanOf(l.over[0]).colour, 0x0000ccu) << path;
        EXPECT_EQ(spanOf(l.down[0]).colour, 0x0000ccu) << path;
        for (auto* t : {l.up[0], l.over[0], l.down[0]}) {
            EXPECT_EQ(t->text(), label);
            EXPECT_EQ(spanOf(t).family, "Arial");
            EXPECT_EQ(spanOf(t).size, 20);
            EXPECT_TRUE(spanOf(t).bold);
        }
    }
    EXPECT_EQ(r.frame(), 41);
}

// Runs each heading alone in a bare harness and follows which text object shows it, frame by
// frame.
TEST(SectionHeadings, PlayOnceAndShowTheirLabelOnEveryFrame) {
    struct Row {
        std::function<Ptr<Clip>(Harness&)> start;
        std::string label;
        // handOver is the frame on which a second text object takes over from the first. Frames
        // count from 1, so 0 means that the same object stays throughout.
        int stopFrame, handOver;
    };
    const std::vector<Row> rows = {
        {[](Harness& h) { return Ptr<Clip>(h.start<Symbol4_9>()); }, "عنوان الوحدة", 10, 0},
        {[](Harness& h) { return Ptr<Clip>(h.start<Symbol15_21>()); }, "ملخص الوحدة", 15, 15},
        {[](Harness& h) { return Ptr<Clip>(h.start<Symbol2_108>()); }, "أسئلة على الوحدة", 15, 0},
        {[](Harness& h) { return Ptr<Clip>(h.start<Symbol33_110>()); }, "تعليمات", 15, 0},
        {[](Harness& h) { return Ptr<Clip>(h.start<Symbol37_116>()); }, " الكتاب المدرسى", 17, 0},
    };
    for (auto& row : rows) {
        Harness h;
        Ptr<Clip> heading = row.start(h);
        TextObject* shownBefore = nullptr;
        // Six frames past the stop show that the heading neither loops nor runs on.
        for (int f = 1; f <= row.stopFrame + 6; ++f, h.tick()) {
            ASSERT_EQ(heading->currentFrame(), std::min(f, row.stopFrame)) << row.label;
            EXPECT_EQ(heading->isPlaying(), f < row.stopFrame) << row.label << " frame " << f;
            std::vector<TextObject*> texts;
            // Children that are hidden or partly faded are left out. Exactly one fully shown text
            // must remain, so a handover may neither leave a gap nor show both at once.
            for (auto& c : heading->children())
                if (auto* t = dynamic_cast<TextObject*>(c.get()); t && t->visible() && t->alpha() == 1)
                    texts.push_back(t);
            ASSERT_EQ(texts.size(), 1u) << row.label << " frame " << f;
            const Span& s = spanOf(texts[0]);
            EXPECT_EQ(texts[0]->text(), row.label);
            EXPECT_EQ(s.colour, 0x0000ccu);
            EXPECT_EQ(s.family, "Arial");
            EXPECT_EQ(s.size, 20);
            EXPECT_TRUE(s.bold);
            if (f > 1) {
                // A stopped clip keeps reporting its last frame, so f is compared as well. For a
                // handover at 15, frame 15 must bring a new object, while at f = 16 the clip still
                // says 15 and the object must be unchanged.
                bool handedOver = heading->currentFrame() == row.handOver && f == row.handOver;
                EXPECT_EQ(texts[0] != shownBefore, handedOver) << row.label << " frame " << f;
            }
            shownBefore = texts[0];
        }
    }
}

TEST(SectionHeadings, LeavingMidEntranceRemovesTheHeadingAndANewVisitPlaysAgain) {
    ShellRun r;
    r.h.click("/button_1");
    // Five ticks from frame 1 give frame 6, in the middle of an entrance that ends at 15.
    r.h.tick(5);
    // A weak pointer, so that the test itself does not keep the heading alive. The locks taken
    // below are temporaries that are gone by the end of their statements.
    WeakPtr<DisplayObject> first = r.h.find("/heading")->weak_from_this();
    ASSERT_TRUE(dynamic_cast<Symbol15_21*>(first.lock().get()));
    EXPECT_EQ(static_cast<Clip*>(first.lock().get())->currentFrame(), 6);

    r.h.click("/button_2");
    // Expiry shows more than removal from the tree: no owner is left holding the old heading.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(findAll<Symbol15_21>(r.shell.get()).empty());

    // Enough ticks for the 11-frame entrance of this entry, before whose end its face would ignore
    // the click.
    r.h.tick(12);
    r.h.click("/entry_rr1/button_9");
    ASSERT_EQ(r.frame(), 3);
    auto again = findAll<Symbol15_21>(r.shell.get());
    ASSERT_EQ(again.size(), 1u);
    // Frame 1 and playing: the second visit starts the entrance over instead of resuming at frame
    // 6.
    EXPECT_EQ(again[0]->currentFrame(), 1);
    EXPECT_TRUE(again[0]->isPlaying());
}

TEST(TitleClips, KeepTheirStoredTexts) {
    Harness h;
    auto block = h.start<Symbol5_8>();
    EXPECT_FALSE(block->isPlaying());
    auto texts = findAll<TextObject>(block.get());
    ASSERT_EQ(texts.size(), 2u);
    const TextParagraph& number = texts[0]->paragraphs().at(0);
    EXPECT_EQ(texts[0]->text(), "الوحـدة الثالثة");
    EXPECT_TRUE(texts[0]->fullLigatures());
    EXPECT_EQ(number.align, Align::End);
    EXPECT_EQ(number.spaceBefore, 12);
    EXPECT_EQ(number.spans[0].family, "Traditional Arabic");
    EXPECT_EQ(number.spans[0].size, 45);
    EXPECT_EQ(number.spans[0].colour, 0x663399u);

    const TextParagraph& title = texts[1]->paragraphs().at(0);
    const std::string& t = title.spans[0].text;
    // The title has 26 code points, and the opening quote, the space after it and the closing
    // quote make 29.
    EXPECT_EQ(codePoints(t), 29u);
    EXPECT_EQ(t.substr(0, 2), "\" ");
    EXPECT_EQ(t.back(), '"');
    // substr works in bytes, which is fine here because the three characters cut off are ASCII:
    // two bytes at the front and one at the end.
    EXPECT_EQ(t.substr(2, t.size() - 3), "جغرافية التنمية الاقتصادية");
    EXPECT_EQ(title.align, Align::Centre);
    EXPECT_EQ(title.spaceBefore, 12);
    EXPECT_EQ(title.spans[0].size, 50);
    EXPECT_EQ(title.spans[0].colour, 0x006600u);
    EXPECT_TRUE(title.spans[0].bold && number.spans[0].bold);

    Harness h2;
    auto hint = h2.start<Symbol7_115>();
    auto hintTexts = findAll<TextObject>(hint.get());
    ASSERT_EQ(hintTexts.size(), 1u);
    const TextParagraph& p = hintTexts[0]->paragraphs().at(0);
    EXPECT_EQ(hintTexts[0]->text(), "اضغط على الكتاب لاستعراض المحتوى");
    EXPECT_EQ(p.spans[0].family, "Traditional Arabic");
    EXPECT_EQ(p.spans[0].size, 35);
    EXPECT_TRUE(p.spans[0].bold);
    EXPECT_EQ(p.spans[0].colour, 0x003399u);
    EXPECT_EQ(p.align, Align::End);
    EXPECT_EQ(p.spaceBefore, 12);
}
