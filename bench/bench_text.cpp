// Drawing and laying out Arabic texts.
#include "common/render.h"
#include "common/stage.h"
#include "common/text.h"
#include "common/text_engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The static is filled on the first call, so the engine is started once for both benchmarks and a
// failure is remembered too. Fonts are looked for beside the executable; if the link cannot be
// read, the path comes back empty and the folder becomes a relative "fonts".
bool fontsReady() {
    static const bool ok = [] {
        std::error_code ec;
        return initTextEngine(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "fonts");
    }();
    return ok;
}

const char* const kTexts[] = {
    "جغرافيا",         "الصف الثانى الثانوى",
    "ملخص الوحدة",     "أسئلة على الوحدة",
    "تعليمات",         " الكتاب المدرسى",
    ".الوحدة",         "(أ)",
    "الوحـدة الثالثة", "أحسنت",
    "حاول مرة اخرى",   ": اختـــر الإجابة الصحيحة",
};

// A 60-character sentence.
const char* const kSentence = "تعتبر التنمية الاقتصادية عملية شاملة لرفع مستوى معيشة السكان";

void BM_FrameWithTwelveTexts(benchmark::State& state) {
    if (!fontsReady()) {
        state.SkipWithError("fonts not found");
        return;
    }
    RecordingPlatform platform;
    RecordingAudio audio;
    Stage stage(StageConfig{1280, 800, 24}, platform, audio);
    auto root = create<Sprite>();
    double y = 20;
    int i = 0;
    for (const char* t : kTexts) {
        // Families take turns by index: texts 0, 3, 6 and 9 use the first one, so each of the
        // three draws four of the twelve.
        const char* family = i % 3 == 0 ? "Traditional Arabic" : i % 3 == 1 ? "Simplified Arabic" : "Arial";
        auto text = TextObject::point(t, {family, 28, true, 0x000099}, Align::End);
        // Right edges line up at x 1200, and the rows start at y 20 to 680, within the 800 pixels
        // of the stage.
        text->at(1200 - text->width(), y);
        y += 60;
        root->addChild(text);
        ++i;
    }
    stage.setRoot(root);
    std::vector<uint32_t> pixels(1280 * 800);
    Renderer r;
    r.render(stage, reinterpret_cast<uint8_t*>(pixels.data()), 1280, 800, 1280 * 4, 1, 0, 0);  // warm the caches
    for (auto _ : state) {
        r.render(stage, reinterpret_cast<uint8_t*>(pixels.data()), 1280, 800, 1280 * 4, 1, 0, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_FrameWithTwelveTexts)->Unit(benchmark::kMicrosecond);

void BM_LayOutArabicParagraphCold(benchmark::State& state) {
    if (!fontsReady()) {
        state.SkipWithError("fonts not found");
        return;
    }
    for (auto _ : state) {
        // A new object each time means that no layout held by an earlier one can be reused; making
        // the paragraph is part of the measured time.
        auto t = create<TextObject>(TextKind::Paragraph, 300, 120);
        TextParagraph p;
        p.align = Align::End;
        p.lineHeight = 1.372727;
        p.spans.push_back({kSentence, "Simplified Arabic", 25, true, 0x000099});
        t->addParagraph(p).setMargins(2);
        benchmark::DoNotOptimize(t->metrics().lines);
    }
}
BENCHMARK(BM_LayOutArabicParagraphCold)->Unit(benchmark::kMicrosecond);

}  // namespace
