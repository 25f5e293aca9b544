/*
 * Turns one Page of data into display objects under a root sprite, working down the sheet with a
 * running y that the blocks advance by their heights. layoutPage draws paper and header, heading
 * or cover, text, figure, more text, the aside and last the footer. Children paint in the order
 * they are added, so a backing shape goes in before the text standing on it, even where its
 * rectangles are drawn later, once heights are known. Wrapped text passes through breakLines,
 * which measures it with the text engine, and then lineText, which fixes the closing mark and the
 * key colour.
 */
#include "tools/book_pages/layout.h"

#include "book/book_viewer.h"
#include "shell/summary_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pages {

namespace {

const int kW = kSheetWidth;
// make-book-pages scales the sheet by the width ratio alone, so the height has to keep the page
// box's proportion.
const int kH = int(std::lround(book::kPageHeight * kW / book::kPageWidth));
constexpr double kMargin = 56;
constexpr double kBodySize = 27, kLinePitch = 45;
constexpr double kFooterTop = 1112;

const char* const kBody = "Simplified Arabic";
constexpr uint32_t kText = 0x222222, kKey = 0x990000, kHeading = 0x003366, kBand = 0x1F4E79;

TextStyle body(uint32_t colour = kText, bool bold = false) { return {kBody, kBodySize, bold, colour}; }

// Closing marks of a sentence or of a line broken inside one.
bool closingMark(const std::string& s, size_t& len) {
    // Lengths are in bytes: in UTF-8 "." takes one and "؟" two. len is left untouched when no mark
    // matches.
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

// Splits on the space character only. Runs of blanks give no empty words: in "a" and "b" with two
// blanks between, the second blank is met with i = j = 2 and skipped.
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

// A lead term ending in ':' that the sentence goes on after.
std::string leadTerm(const std::string& s) {
    size_t c = s.find(':');
    // A colon as the last character leaves nothing for the term to lead, so there is no key then,
    // nor when more than four words stand before the colon.
    if (c == std::string::npos || c + 1 >= s.size()) return {};
    std::string lead = s.substr(0, c + 1);
    return words(lead).size() <= 4 ? lead : std::string();
}

// Keeps a reference to the root, which has to outlive it. Bullets of successive paragraphs share
// one shape, made on first use, and its place in the paint order is fixed at that moment.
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
    // Marks drawn from now on paint over whatever was added so far (a box under its bullets).
    void newLayer() { shape_ = nullptr; }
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
            // The indent narrows and shifts all lines of a bulleted paragraph, so continuation
            // lines hang under the first and not under the dot.
            auto lines = breakLines(para.text, body(), width - indent);
            std::string key = leadTerm(para.text);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (para.bullet && i == 0) {
                    Shape& s = shapes();
                    s.ellipse(right - 10, y + kLinePitch / 2 + 1, 6, 6, {0xFF2E75B6});
                }
                // lineText colours the key only when the line starts with the whole term, so a
                // term that was itself broken over two lines stays in the body colour.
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

// Lines of a wrapped text, right-aligned at `right`, from y on; returns their height.
double cellText(PageBuilder& pb, const std::string& s, const TextStyle& st, double right, double width, double y,
                double pitch) {
    auto lines = breakLines(s, st, width);
    for (size_t i = 0; i < lines.size(); ++i) pb.textRightAt(lineText(lines[i], st), right, y + double(i) * pitch);
    return double(lines.size()) * pitch;
}

// The caption under a figure: its kind and number in the book, then what it shows.
std::string captionOf(const pages::Figure& f, int fileNumber) {
    const bool isTable = f.kind == FigKind::Table;
    int n = 0;
    const auto& all = bookPages();
    // Counts up to and including this page, since fileNumber starts at 1 and i at 0. Tables and
    // other figures run in separate series: with Art, Table, None and Map on the first four pages,
    // file 4 gets figure 2 and file 2 gets table 1.
    for (int i = 0; i < fileNumber && i < int(all.size()); ++i) {
        const FigKind k = all[size_t(i)].figure.kind;
        if (k != FigKind::None && (k == FigKind::Table) == isTable) ++n;
    }
    return std::string(isTable ? "جدول" : "شكل") + " (" + std::to_string(n) + "): " + f.caption;
}

// A figure from y on; returns its height with the caption.
double figure(PageBuilder& pb, const pages::Figure& f, double y, int fileNumber) {
    const double left = kMargin, width = kW - 2 * kMargin, cx = kW / 2.0;
    double h = 0;
    auto frame = create<Shape>();
    pb.add(frame);
    switch (f.kind) {
        case FigKind::None: return 0;
        case FigKind::Art: {
            // The summary's picture, a little larger.
            const double scale = 1.3, side = summary::kArtSize * scale;
            h = side + 10;
            frame->rect(cx - side / 2 - 20, y, side + 40, h, {0xFFF6F9FD, 0, 0xFFD5DEEA, 2}, 16);
            // The frame and its height stand even when makeArt returns nothing, so the caption
            // keeps its place.
            auto a = summary::makeArt(f.art);
            if (a) {
                a->setScale(scale * a->scaleX());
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
            // Items start at the top and follow clockwise at equal angles, as y grows downwards:
            // four fall at -90, 0, 90 and 180 degrees, that is top, right, bottom and left. The
            // spokes get a pass of their own so that the ellipse and boxes cover their ends; the
            // angle formula in the second loop has to match this one.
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
            // The boxes share what is left after 20 of padding at each side and n - 1 gaps. Four
            // items in the 736 wide frame get (736 - 40 - 102) / 4 = 148.5 each.
            const double gap = 34, bw = (width - 40 - gap * double(n - 1)) / double(n), bh = 100;
            // Reading order runs right to left.
            for (size_t i = 0; i < n; ++i) {
                double bx = left + width - 20 - bw - double(i) * (bw + gap), by = y + (h - bh) / 2;
                frame->rect(bx, by, bw, bh, {0xFFE3F2FD, 0xFFBBDEFB, 0xFF5B8BC5, 2}, 14);
                auto lines = breakLines(f.items[i], {kBody, 22, true, 0x000066}, bw - 16);
                // Lines are 34 apart, so going up 17 for each line centres the block on the box.
                double ty = by + bh / 2 - double(lines.size()) * 17;
                for (auto& l : lines) {
                    auto t = small(l, 22, 0x000066, true);
                    pb.textCentredAt(t, bx + bw / 2, ty);
                    ty += 34;
                }
                if (i + 1 < n) {
                    // The arrow points left to the next box, with 4 clear at both ends: its base
                    // is at bx - 4 and its tip at bx - 30, while the next box ends at bx - 34.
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
            const double labelRight = left + width - 24, barRight = left + width - 230;
            const double barMax = barRight - left - 110;  // room for the value at the bar's end
            static const uint32_t colours[] = {0xFF9CC3E6, 0xFF6FA8DC, 0xFF2E75B6, 0xFF1F4E79};
            for (size_t i = 0; i < n; ++i) {
                double by = y + 24 + double(i) * 62;
                auto label = small(f.items[i], 24, 0x000066, true);
                pb.textRightAt(label, labelRight, by + 8);
                // A missing value counts as 0 and the rest are held between 0 and 1, so a bar
                // cannot pass barMax. With barRight at 562 and barMax at 396, a share of 0.25
                // gives a bar 99 long, from 463 to 562, and its "25%" ends at 453.
                const double v = std::clamp(i < f.values.size() ? f.values[i] : 0.0, 0.0, 1.0);
                const double len = barMax * v;
                frame->rect(barRight - len, by + 6, len, 40, {colours[i % 4], 0, 0, 1}, 6);
                auto value = small(std::to_string(int(std::lround(v * 100))) + "%", 24, 0x222222, true);
                pb.textRightAt(value, barRight - len - 10, by + 8);
            }
            frame->polyline({{barRight + 2, y + 16}, {barRight + 2, y + h - 14}}, {0, 0, 0xFF5B6B7F, 3});
            break;
        }
        case FigKind::Table: {
            // The term column on the right, then one column for each thing compared.
            const size_t cols = f.rows.empty() ? 0 : f.rows[0].size();
            if (cols == 0) return 0;
            const double termW = cols > 2 ? width * 0.28 : width * 0.42;
            const double otherW = (width - termW) / double(cols - 1);
            std::vector<double> rights = {left + width};
            // Right edges of the columns, the term column first; three columns give 792, about 586
            // and about 321.
            for (size_t c = 1; c < cols; ++c) rights.push_back(left + width - termW - double(c - 1) * otherW);
            auto colW = [&](size_t c) { return c == 0 ? termW : otherW; };
            const double size = cols > 2 ? 22 : 24, pitch = size + 10;
            double ry = y;
            for (size_t i = 0; i < f.rows.size(); ++i) {
                const auto& row = f.rows[i];
                const TextStyle head{kBody, size, true, 0xFFFFFF}, term{kBody, size, true, 0x990000},
                    says{kBody, size, false, 0x222222};
                // Row height follows the largest line count measured for its cells, never less
                // than one: two lines at size 22 give 2 * 32 + 20 = 84. The 28 taken off each
                // column is 14 of padding at either side.
                size_t lines = 1;
                for (size_t c = 0; c < cols && c < row.size(); ++c)
                    lines = std::max(lines, breakLines(row[c], i == 0 ? head : says, colW(c) - 28).size());
                const double rowH = double(lines) * pitch + 20;
                uint32_t fillc = i == 0 ? 0xFF2E75B6 : (i % 2 ? 0xFFFFFFFF : 0xFFF1F5FB);
                frame->rect(left, ry, width, rowH, {fillc, 0, 0xFFB9C7DA, 1.5});
                for (size_t c = 0; c < cols && c < row.size(); ++c)
                    cellText(pb, row[c], i == 0 ? head : (c == 0 ? term : says), rights[c] - 14, colW(c) - 28, ry + 9,
                             pitch);
                ry += rowH;
            }
            // The column lines wait until the rows are in: only now is the full height known, and
            // row fills drawn later would cover them.
            h = ry - y;
            for (size_t c = 1; c < cols; ++c)
                frame->polyline({{rights[c], y}, {rights[c], y + h}}, {0, 0, 0xFFB9C7DA, 1.5});
            break;
        }
    }
    double capY = y + h + 10;
    auto cap = small(captionOf(f, fileNumber), 22, 0x555555);
    pb.textCentredAt(cap, cx, capY);
    return h + 10 + cap->height();
}

}  // namespace

int sheetHeight() { return kH; }

// Fills greedily: a word joins the line while the joined text, measured as a whole, still fits.
// The test is skipped on an empty line, so a single word wider than `width` gets a line of its
// own, unsplit. Blanks between words come out as one, and a text without words gives no lines.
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

Ptr<TextObject> lineText(const std::string& line, const TextStyle& st, const std::string& key) {
    // A closing mark stays last, and a right-to-left mark after it joins it to the Arabic run
    // before it: "." or ":" would otherwise go to the line's right end, and moving them to the
    // front only suits marks of no direction of their own, not "؟" or "؛".
    std::string text = line;
    size_t n = 0;
    if (closingMark(text, n)) text += "\u200F";
    auto t = create<TextObject>(TextKind::Point);
    TextParagraph p;
    p.align = Align::End;
    auto span = [&](const std::string& s, uint32_t colour, bool bold) {
        if (!s.empty()) p.spans.push_back({s, st.family, st.size, bold, colour});
    };
    // The match is byte for byte. The rest of the line, with its closing mark, keeps the line's
    // own style.
    if (!key.empty() && text.compare(0, key.size(), key) == 0) {
        span(key, kKey, true);
        span(text.substr(key.size()), st.colour, st.bold);
    } else {
        span(text, st.colour, st.bold);
    }
    t->addParagraph(p);
    return t;
}

bool layoutPage(Sprite& root, const Page& page, int fileNumber) {
    PageBuilder pb(root);
    const double right = kW - kMargin, width = kW - 2 * kMargin;
    // First child of the root, so the heading's underline and the footer's number box, added to it
    // further down, still lie under the text.
    auto paper = create<Shape>();
    paper->rect(0, 0, kW, kH, {0xFFFFFEFA, 0xFFFBF8F0});
    paper->rect(0, 0, kW, 96, {0xFFE3ECF7, 0xFFD5E1F0});
    paper->rect(0, 96, kW, 3, {0xFF9FB6D3});
    paper->rect(kMargin, kFooterTop, width, 2, {0xFFD5DEEA});
    pb.add(paper);

    pb.textRightAt(small(unitName(), 22, kBand, true), right, 22);
    pb.textRightAt(small(lessonName(page.lesson), 20, 0x555555), right, 56);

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
        paper->rect(right - std::min(width, heading->width()), y, std::min(width, heading->width()), 4, {0xFFF2B233},
                    2);
        y += 20;
    }
    y = pb.paragraphs(page.before, y, right, width);
    if (page.figure.kind != FigKind::None) {
        y += 6;
        y += figure(pb, page.figure, y, fileNumber) + 18;
    }
    y = pb.paragraphs(page.after, y, right, width);
    if (!page.aside.title.empty()) {
        y += 6;
        // The box goes in empty to hold its place beneath the title and lines, and gets its
        // rectangle once y shows how tall they are. newLayer makes the aside's bullets start a
        // fresh shape, because in one already in use they would lie under the box's fill. An aside
        // without a title is left out, lines and all.
        auto box = create<Shape>();
        pb.add(box);
        pb.newLayer();
        const double top = y;
        auto title = small(page.aside.title, 28, 0x990000, true);
        pb.textRightAt(title, right - 20, y + 12);
        y = pb.paragraphs(page.aside.lines, y + 12 + title->height() + 4, right - 20, width - 40);
        box->rect(kMargin, top, width, y - top + 6, {0xFFFFF8E1, 0, 0xFFE0C27A, 2}, 14);
        y += 6;
    }

    // Footer: the book page number, or the unit's mark on its introduction.
    const std::string number = fileNumber == 1 ? "مقدمة" : std::to_string(kFirstBookPage + fileNumber - 2);
    // File 1 is the introduction and file 2 is book page 52, hence the 2 taken off: file 45 shows
    // 52 + 45 - 2 = 95.
    auto num = small(number, 26, 0xFFFFFF, true);
    const double bw = std::max(64.0, num->width() + 30);
    paper->rect(kW / 2.0 - bw / 2, kFooterTop + 22, bw, 48, {0xFF1F4E79}, 24);
    pb.textCentredAt(num, kW / 2.0, kFooterTop + 22 + (48 - num->height()) / 2);
    // Checked last, with the page already complete, so make-book-pages can still write the picture
    // of an overfull page and go on to the next before it exits with 1. Ending exactly on
    // kFooterTop passes.
    if (y > kFooterTop) {
        std::fprintf(stderr, "make-book-pages: page file %d runs %g pixels into the footer\n", fileNumber,
                     y - kFooterTop);
        return false;
    }
    return true;
}

}  // namespace pages
