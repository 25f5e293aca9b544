// Renders the stand-in pages of the school book with the unit's own text engine:
//   make-book-pages FONT_DIR OUT_DIR
// writes OUT_DIR/1.png to OUT_DIR/45.png (the introduction, then book pages 52 to 95).
#include "book/book_viewer.h"
#include "common/fonts.h"
#include "common/render.h"
#include "common/stage.h"
#include "tools/book_pages/content.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using pages::FigKind;
using pages::Para;

// Picture size: the page box at the pixels per unit that keep it sharp at the largest zoom.
const int kPictureW = int(std::lround(book::kPageWidth * book::kPagePixelsPerUnit));
const int kPictureH = int(std::lround(book::kPageHeight * book::kPagePixelsPerUnit));
// Pages are laid out on a sheet of this width, scaled to the picture when drawn.
const int kW = 848;
const int kH = int(std::lround(kPictureH * double(kW) / kPictureW));
constexpr double kMargin = 56;
constexpr double kBodySize = 27, kLinePitch = 45;
constexpr double kFooterTop = 1112;

const char* const kBody = "Simplified Arabic";
constexpr uint32_t kText = 0x222222, kKey = 0x990000, kHeading = 0x003366, kBand = 0x1F4E79;

TextStyle body(uint32_t colour = kText, bool bold = false) { return {kBody, kBodySize, bold, colour}; }

// Closing marks that a left-to-right line would show at the wrong end of an Arabic line.
bool closingMark(const std::string& s, size_t& len) {
    static const char* marks[] = {".", ":", "،", "؛", "؟", "!"};
    for (const char* m : marks) {
        size_t n = std::char_traits<char>::length(m);
        if (s.size() >= n && s.compare(s.size() - n, n, m) == 0) {
            len = n;
            return true;
        }
    }
    return false;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

double widthOf(const std::string& text, const TextStyle& st) { return TextObject::point(text, st)->width(); }

// Breaks a sentence into lines no wider than `width`, in reading order.
std::vector<std::string> breakLines(const std::string& text, const TextStyle& st, double width) {
    std::vector<std::string> lines;
    std::string line;
    for (auto& w : words(text)) {
        std::string tryLine = line.empty() ? w : line + " " + w;
        if (!line.empty() && widthOf(tryLine, st) > width) {
            lines.push_back(line);
            line = w;
        } else {
            line = tryLine;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// One line as stored for the engine: its closing mark first. `key` is coloured where it starts the line.
Ptr<TextObject> lineText(const std::string& line, const TextStyle& st, const std::string& key = {}) {
    std::string rest = line, mark;
    size_t n = 0;
    if (closingMark(rest, n)) {
        mark = rest.substr(rest.size() - n);
        rest.erase(rest.size() - n);
    }
    auto t = create<TextObject>(TextKind::Point);
    TextParagraph p;
    p.align = Align::End;
    auto span = [&](const std::string& s, uint32_t colour, bool bold) {
        if (!s.empty()) p.spans.push_back({s, st.family, st.size, bold, colour});
    };
    span(mark, st.colour, st.bold);
    if (!key.empty() && rest.compare(0, key.size(), key) == 0) {
        span(key, kKey, true);
        span(rest.substr(key.size()), st.colour, st.bold);
    } else {
        span(rest, st.colour, st.bold);
    }
    t->addParagraph(p);
    return t;
}

// A lead term ending in ':' that the sentence goes on after.
std::string leadTerm(const std::string& s) {
    size_t c = s.find(':');
    if (c == std::string::npos || c + 1 >= s.size()) return {};
    std::string lead = s.substr(0, c + 1);
    return words(lead).size() <= 4 ? lead : std::string();
}

class PageBuilder {
public:
    explicit PageBuilder(Sprite& root) : root_(root) {}

    void add(const Ptr<DisplayObject>& o) { root_.addChild(o); }
    Shape& shapes() {
        if (!shape_) {
            shape_ = create<Shape>();
            add(shape_);
        }
        return *shape_;
    }
    // Text with its reading end (right) at x.
    void textRightAt(const Ptr<TextObject>& t, double right, double y) {
        t->at(right - t->width(), y);
        add(t);
    }
    void textCentredAt(const Ptr<TextObject>& t, double cx, double y) {
        t->at(cx - t->width() / 2, y);
        add(t);
    }

    // Running text from y on; returns where it ends.
    double paragraphs(const std::vector<Para>& paras, double y, double right, double width) {
        for (auto& para : paras) {
            const double indent = para.bullet ? 34 : 0;
            auto lines = breakLines(para.text, body(), width - indent);
            std::string key = leadTerm(para.text);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (para.bullet && i == 0) {
                    Shape& s = shapes();
                    s.ellipse(right - 10, y + kLinePitch / 2 + 1, 6, 6, {0xFF2E75B6});
                }
                textRightAt(lineText(lines[i], body(), i == 0 ? key : std::string()), right - indent, y);
                y += kLinePitch;
            }
            y += 8;
        }
        return y;
    }

private:
    Sprite& root_;
    Ptr<Shape> shape_;
};

Ptr<TextObject> small(const std::string& s, double size, uint32_t colour, bool bold = false) {
    return lineText(s, {kBody, size, bold, colour});
}

// A figure in the box (x, y, w, h); returns its height with the caption.
double figure(PageBuilder& pb, const pages::Figure& f, double y) {
    const double left = kMargin, width = kW - 2 * kMargin, cx = kW / 2.0;
    double h = 0;
    auto frame = create<Shape>();
    pb.add(frame);
    switch (f.kind) {
        case FigKind::None: return 0;
        case FigKind::Art: {
            const double scale = 1.15, side = summary::kArtSize * scale;
            h = side + 10;
            frame->rect(cx - side / 2 - 20, y, side + 40, h, {0xFFF6F9FD, 0, 0xFFD5DEEA, 2}, 16);
            auto a = summary::makeArt(f.art);
            if (a) {
                a->setScale(scale);
                a->setPosition(cx - side / 2, y + 4);
                pb.add(a);
            }
            break;
        }
        case FigKind::Map: {
            h = 330;
            frame->rect(left, y, width, h, {0xFFF6F9FD, 0, 0xFFD5DEEA, 2}, 16);
            const double my = y + h / 2;
            const size_t n = f.items.size();
            const double rx = 250, ry = 118;
            for (size_t i = 0; i < n; ++i) {
                double t = (-90 + 360.0 * double(i) / double(n)) * 3.14159265358979 / 180;
                double ix = cx + rx * std::cos(t), iy = my + ry * std::sin(t);
                frame->polyline({{cx, my}, {ix, iy}}, {0, 0, 0xFF9FB6D3, 3});
            }
            auto centre = small(f.centre, 26, 0xFFFFFF, true);
            const double cw = std::max(150.0, centre->width() + 36);
            frame->ellipse(cx, my, cw / 2, 40, {0xFF2E75B6, 0xFF1F4E79, 0xFF1F4E79, 2});
            pb.textCentredAt(centre, cx, my - centre->height() / 2);
            static const uint32_t tints[] = {0xFFFFE0B2, 0xFFC8E6C9, 0xFFBBDEFB, 0xFFF8BBD0, 0xFFD1C4E9, 0xFFFFF59D};
            for (size_t i = 0; i < n; ++i) {
                double t = (-90 + 360.0 * double(i) / double(n)) * 3.14159265358979 / 180;
                double ix = cx + rx * std::cos(t), iy = my + ry * std::sin(t);
                auto label = small(f.items[i], 23, 0x000066, true);
                const double bw = label->width() + 26, bh = 46;
                frame->rect(ix - bw / 2, iy - bh / 2, bw, bh, {tints[i % 6], 0, 0xFF7A8CA5, 2}, 12);
                pb.textCentredAt(label, ix, iy - label->height() / 2);
            }
            break;
        }
        case FigKind::Flow: {
            h = 170;
            frame->rect(left, y, width, h, {0xFFF6F9FD, 0, 0xFFD5DEEA, 2}, 16);
            const size_t n = f.items.size();
            const double gap = 34, bw = (width - 40 - gap * double(n - 1)) / double(n), bh = 100;
            // Reading order runs right to left.
            for (size_t i = 0; i < n; ++i) {
                double bx = left + width - 20 - bw - double(i) * (bw + gap), by = y + (h - bh) / 2;
                frame->rect(bx, by, bw, bh, {0xFFE3F2FD, 0xFFBBDEFB, 0xFF5B8BC5, 2}, 14);
                auto lines = breakLines(f.items[i], {kBody, 22, true, 0x000066}, bw - 16);
                double ty = by + bh / 2 - double(lines.size()) * 17;
                for (auto& l : lines) {
                    auto t = small(l, 22, 0x000066, true);
                    pb.textCentredAt(t, bx + bw / 2, ty);
                    ty += 34;
                }
                if (i + 1 < n) {
                    double ax = bx - 4, ay = by + bh / 2;
                    frame->polygon({{ax - gap + 8, ay}, {ax, ay - 12}, {ax, ay + 12}}, {0xFF2E75B6});
                }
            }
            break;
        }
        case FigKind::Bars: {
            const size_t n = f.items.size();
            h = 40 + double(n) * 62;
            frame->rect(left, y, width, h, {0xFFF6F9FD, 0, 0xFFD5DEEA, 2}, 16);
            const double labelRight = left + width - 24, barRight = left + width - 230, barMax = barRight - left - 40;
            static const uint32_t colours[] = {0xFF9CC3E6, 0xFF6FA8DC, 0xFF2E75B6, 0xFF1F4E79};
            for (size_t i = 0; i < n; ++i) {
                double by = y + 24 + double(i) * 62;
                auto label = small(f.items[i], 24, 0x000066, true);
                pb.textRightAt(label, labelRight, by + 8);
                double len = barMax * std::clamp(i < f.values.size() ? f.values[i] : 0.0, 0.0, 1.0);
                frame->rect(barRight - len, by + 6, len, 40, {colours[i % 4], 0, 0, 1}, 6);
            }
            frame->polyline({{barRight + 2, y + 16}, {barRight + 2, y + h - 14}}, {0, 0, 0xFF5B6B7F, 3});
            break;
        }
        case FigKind::Table: {
            const size_t n = f.rows.size();
            const double rowH = 54;
            h = double(n) * rowH;
            const double split = left + width * 0.42;
            for (size_t i = 0; i < n; ++i) {
                double ry = y + double(i) * rowH;
                uint32_t fillc = i == 0 ? 0xFF2E75B6 : (i % 2 ? 0xFFFFFFFF : 0xFFF1F5FB);
                frame->rect(left, ry, width, rowH, {fillc, 0, 0xFFB9C7DA, 1.5});
                uint32_t ink = i == 0 ? 0xFFFFFF : 0x222222;
                auto term = small(f.rows[i].first, 24, i == 0 ? ink : 0x990000, true);
                auto says = small(f.rows[i].second, 24, ink, i == 0);
                pb.textRightAt(term, left + width - 16, ry + 9);
                pb.textRightAt(says, split - 16, ry + 9);
            }
            frame->polyline({{split, y}, {split, y + h}}, {0, 0, 0xFFB9C7DA, 1.5});
            break;
        }
    }
    double capY = y + h + 10;
    auto cap = small("شكل يوضح " + f.caption, 22, 0x555555);
    pb.textCentredAt(cap, cx, capY);
    return h + 10 + cap->height();
}

// Lays out one page; false when its content runs into the footer.
bool layoutPage(Sprite& root, const pages::Page& page, int fileNumber) {
    PageBuilder pb(root);
    const double right = kW - kMargin, width = kW - 2 * kMargin;
    auto paper = create<Shape>();
    paper->rect(0, 0, kW, kH, {0xFFFFFEFA, 0xFFFBF8F0});
    paper->rect(0, 0, kW, 96, {0xFFE3ECF7, 0xFFD5E1F0});
    paper->rect(0, 96, kW, 3, {0xFF9FB6D3});
    paper->rect(kMargin, kFooterTop, width, 2, {0xFFD5DEEA});
    pb.add(paper);

    pb.textRightAt(small(pages::unitName(), 22, kBand, true), right, 22);
    pb.textRightAt(small(pages::lessonName(page.lesson), 20, 0x555555), right, 56);

    double y = 122;
    if (page.lesson == 0) {
        // The unit's cover: its number and title large, centred.
        auto unit = small("الوحدة الثالثة", 44, kHeading, true);
        pb.textCentredAt(unit, kW / 2.0, y);
        y += unit->height() + 4;
        auto title = small("جغرافية التنمية الاقتصادية", 38, 0x990000, true);
        pb.textCentredAt(title, kW / 2.0, y);
        y += title->height() + 16;
    } else {
        auto heading = small(page.heading, 36, kHeading, true);
        pb.textRightAt(heading, right, y);
        y += heading->height() + 2;
        paper->rect(right - std::min(width, heading->width()), y, std::min(width, heading->width()), 4, {0xFFF2B233}, 2);
        y += 20;
    }
    y = pb.paragraphs(page.before, y, right, width);
    if (page.figure.kind != FigKind::None) {
        y += 6;
        y += figure(pb, page.figure, y) + 18;
    }
    y = pb.paragraphs(page.after, y, right, width);
    if (!page.aside.title.empty()) {
        y += 6;
        auto box = create<Shape>();
        pb.add(box);
        const double top = y;
        auto title = small(page.aside.title, 28, 0x990000, true);
        pb.textRightAt(title, right - 20, y + 12);
        y = pb.paragraphs(page.aside.lines, y + 12 + title->height() + 4, right - 20, width - 40);
        box->rect(kMargin, top, width, y - top + 6, {0xFFFFF8E1, 0, 0xFFE0C27A, 2}, 14);
        y += 6;
    }

    // Footer: the book page number, or the unit's mark on its introduction.
    const std::string number = fileNumber == 1 ? "مقدمة" : std::to_string(pages::kFirstBookPage + fileNumber - 2);
    auto num = small(number, 26, 0xFFFFFF, true);
    const double bw = std::max(64.0, num->width() + 30);
    paper->rect(kW / 2.0 - bw / 2, kFooterTop + 22, bw, 48, {0xFF1F4E79}, 24);
    pb.textCentredAt(num, kW / 2.0, kFooterTop + 22 + (48 - num->height()) / 2);
    if (y > kFooterTop) {
        std::fprintf(stderr, "make-book-pages: page file %d runs %g pixels into the footer\n", fileNumber, y - kFooterTop);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-book-pages FONT_DIR OUT_DIR\n");
        return 2;
    }
    if (!initTextEngine(argv[1])) {
        std::fprintf(stderr, "make-book-pages: no fonts in %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const auto& all = pages::bookPages();
    if (int(all.size()) != book::kPageCount) {
        std::fprintf(stderr, "make-book-pages: %zu pages, not %d\n", all.size(), book::kPageCount);
        return 1;
    }
    bool ok = true;
    for (int i = 0; i < book::kPageCount; ++i) {
        RecordingPlatform platform;
        RecordingAudio audio;
        Stage stage(StageConfig{kW, kH, 24}, platform, audio);
        auto root = create<Sprite>();
        ok = layoutPage(*root, all[size_t(i)], i + 1) && ok;
        stage.setRoot(root);
        const auto file = out / (std::to_string(i + 1) + ".png");
        if (!writeStagePng(stage, file.string(), double(kPictureW) / kW)) {
            std::fprintf(stderr, "make-book-pages: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return ok ? 0 : 1;
}
