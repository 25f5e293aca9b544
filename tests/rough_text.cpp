// A rough text measure for tests that run without the text engine: half the font size a
// character, one line per paragraph, characters left to right. It keeps layout arithmetic usable
// and tells texts of different lengths apart.
#include "tests/support.h"

#include <algorithm>

namespace {

class RoughTextEngine final : public TextEngine {
public:
    TextMetrics measure(TextObject& t) override {
        double size = 12;
        size_t chars = 0;
        for (auto& p : t.paragraphs())
            for (auto& s : p.spans) {
                size = s.size;
                for (unsigned char c : s.text)
                    if ((c & 0xC0) != 0x80) ++chars;
            }
        const size_t paragraphs = t.paragraphs().size();
        TextMetrics m;
        const bool box = t.kind() == TextKind::Paragraph;
        m.width = box ? t.boxWidth() : chars * size * 0.5 + 2 * t.margin();
        m.height = box ? t.boxHeight() : size * 1.4 * std::max<size_t>(1, paragraphs);
        m.lines = static_cast<int>(paragraphs);
        m.baseline = size * 1.1;
        return m;
    }

    std::vector<Rect> rangeRects(TextObject& t, size_t start, size_t end) override {
        const std::string all = t.text();
        const auto& paragraphs = t.paragraphs();
        const double lineH = t.metrics().height / std::max<size_t>(1, paragraphs.size());
        const double charW = [&] {
            for (auto& p : paragraphs)
                for (auto& s : p.spans) return s.size * 0.5;
            return 6.0;
        }();
        std::vector<Rect> out;
        size_t line = 0, col = 0;
        Rect cur;
        bool open = false;
        for (size_t i = 0; i < end; ++i) {
            unsigned char c = static_cast<unsigned char>(all[i]);
            if ((c & 0xC0) == 0x80) continue;
            if (c == '\n') {
                if (open) out.push_back(cur);
                open = false;
                ++line, col = 0;
                continue;
            }
            if (i >= start) {
                Rect r{t.margin() + col * charW, line * lineH, charW, lineH};
                cur = open ? cur.unite(r) : r;
                open = true;
            }
            ++col;
        }
        if (open) out.push_back(cur);
        return out;
    }
};

// Installed before any test runs; suites that start the real engine put this back when they end.
const bool installed = (setTextEngine(roughTextEngine()), true);

}  // namespace

TextEngine* roughTextEngine() {
    static RoughTextEngine engine;
    return &engine;
}
