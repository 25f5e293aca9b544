// Text engine on Pango, with a font map of its own that sees only the shipped fonts.
#include "common/text_engine.h"

#include "common/fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct ParagraphLayout {
    LayoutPtr layout;
    double x = 0, y = 0;  // top-left in the text's own pixels
};

// The surface is a bare pointer and copying the struct adds no reference, so entries can be moved
// about freely, but whoever removes one from the list must destroy its surface.
struct CachedPixels {
    double scale = 0;
    cairo_surface_t* surface = nullptr;
    int left = 0, top = 0;  // device offset of the surface from the text's origin
};

// Everything worked out for one text. It stays valid only while both generation (which engine
// built it) and revision (the text's state) match. It lives in the text's engineCache() slot, so
// it goes with the text.
struct TextCache {
    uint64_t generation = 0, revision = 0;
    std::vector<ParagraphLayout> paragraphs;
    TextMetrics metrics;
    Rect paintBounds;                  // ink and logical extents together, own pixels
    std::vector<CachedPixels> pixels;  // newest last
    ~TextCache() {
        for (auto& p : pixels) cairo_surface_destroy(p.surface);
    }
};

// Two scales cover a window and a screenshot at another size.
constexpr size_t kPixelScalesKept = 2;
// Larger texts are drawn as outlines each frame instead of being cached.
constexpr double kMaxCachedPixels = 4096.0 * 4096.0;

// The length is passed explicitly, so a NUL byte inside the string also fails the check and is
// replaced. Pango therefore gets text that doesn't end early.
std::string validUtf8(const std::string& s) {
    if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
    trace("text: invalid UTF-8 in a span, replaced");
    gchar* fixed = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
    std::string out(fixed);
    g_free(fixed);
    return out;
}

PangoAlignment pangoAlign(Align a) {
    // Paragraphs are left to right by force, so the end is the right.
    switch (a) {
        case Align::End: return PANGO_ALIGN_RIGHT;
        case Align::Centre: return PANGO_ALIGN_CENTER;
        case Align::Start: break;
    }
    return PANGO_ALIGN_LEFT;
}

// The share of the free width that goes to the left of a line. With 50 px to spare, Start puts 0
// px there, Centre 25 and End 50.
double alignFactor(Align a) {
    switch (a) {
        case Align::End: return 1;
        case Align::Centre: return 0.5;
        case Align::Start: break;
    }
    return 0;
}

// PANGO_SCALE is 1024 units to the pixel, so 12.5 px becomes 12800. Rounding instead of cutting
// off keeps the error within half a unit.
int pangoUnits(double px) { return static_cast<int>(std::lround(px * PANGO_SCALE)); }

// The absolute size is in pixels, so no dots-per-inch setting changes it. The layout copies the
// description, which is why it can be freed here.
void setFont(PangoLayout* layout, const std::string& family, double size, bool bold) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, resolveFamily(family).c_str());
    pango_font_description_set_absolute_size(d, pangoUnits(size));
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
}

// The list takes ownership of the attribute, so callers must not free it. Offsets are bytes in the
// paragraph's text, with the end excluded.
void insertAttr(PangoAttrList* list, PangoAttribute* a, size_t start, size_t end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, a);
}

// Each blank of a run of two or more takes an equal share of `width`.
void widenBlankRuns(PangoAttrList* attrs, const std::string& text, double width) {
    for (size_t i = 0; i < text.size();) {
        if (text[i] != ' ') {
            ++i;
            continue;
        }
        size_t end = text.find_first_not_of(' ', i);
        if (end == std::string::npos) end = text.size();
        const size_t n = end - i;
        if (n >= 2) {
            PangoRectangle ink{0, 0, 0, 0};
            // For "a   b" and a width of 30, the run covers bytes 1 to 3, n is 3 and each blank
            // becomes an empty shape 10 px wide. A single blank between words is left to the font.
            PangoRectangle logical{0, 0, pangoUnits(width / double(n)), 0};
            for (size_t k = i; k < end; ++k) insertAttr(attrs, pango_attr_shape_new(&ink, &logical), k, k + 1);
        }
        i = end;
    }
}

Rect toRect(const PangoRectangle& r, double dx, double dy) {
    return {r.x / double(PANGO_SCALE) + dx, r.y / double(PANGO_SCALE) + dy, r.width / double(PANGO_SCALE),
            r.height / double(PANGO_SCALE)};
}

// An empty side is ignored, so a default Rect can start a running union without stretching it to
// the origin.
Rect uniteNonEmpty(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Union that keeps zero-width rects (a blank may measure 0 in some faces).
Rect unitePlain(const Rect& a, const Rect& b) {
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A paragraph's text, its invalid UTF-8 replaced, into `text`; its spans' styles as attributes.
PangoAttrList* styledText(const TextParagraph& para, std::string& text) {
    // The caller must unref the returned list. Offsets count bytes of the repaired text appended
    // to `text`, not of the spans as stored, because a replacement can differ in length from what
    // it replaces.
    PangoAttrList* attrs = pango_attr_list_new();
    for (auto& span : para.spans) {
        size_t start = text.size();
        text += validUtf8(span.text);
        size_t end = text.size();
        if (end == start) continue;
        insertAttr(attrs, pango_attr_family_new(resolveFamily(span.family).c_str()), start, end);
        insertAttr(attrs, pango_attr_size_new_absolute(pangoUnits(span.size)), start, end);
        insertAttr(attrs, pango_attr_weight_new(span.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL), start, end);
        uint32_t rgb = span.colour;
        // Pango's colour channels have 16 bits. Multiplying by 257 spreads 8 bits over the full
        // range: 0xFF becomes 65535 and 0x80 becomes 32896.
        insertAttr(attrs,
                   pango_attr_foreground_new(static_cast<guint16>(((rgb >> 16) & 0xFF) * 257),
                                             static_cast<guint16>(((rgb >> 8) & 0xFF) * 257),
                                             static_cast<guint16>((rgb & 0xFF) * 257)),
                   start, end);
        // "N %" line height is N % of the font size, not of the font's own line height.
        if (para.lineHeight > 0)
            insertAttr(attrs, pango_attr_line_height_new_absolute(pangoUnits(para.lineHeight * span.size)), start, end);
    }
    return attrs;
}

class PangoTextEngine final : public TextEngine {
public:
    // Takes over the caller's reference to the map, which the destructor gives back.
    PangoTextEngine(PangoFontMap* map, fs::path dir, uint64_t generation)
        : map_(map), dir_(std::move(dir)), generation_(generation) {
        context_ = pango_font_map_create_context(map_);
        // Works together with newLayout(), which turns off automatic direction. Otherwise a
        // paragraph starting with Arabic would be laid out right to left, and left and right
        // alignment would swap.
        pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
        // Fractional positions: a layout's width must not depend on where it is drawn.
        pango_context_set_round_glyph_positions(context_, FALSE);
        cairo_font_options_t* opts = cairo_font_options_create();
        // Without metric hinting, glyph advances aren't rounded to whole pixels, so a layout
        // measured once also fits when it is drawn at another scale.
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, opts);
        cairo_font_options_destroy(opts);
    }
    ~PangoTextEngine() override {
        g_object_unref(context_);
        g_object_unref(map_);
    }

    const fs::path& dir() const { return dir_; }

    TextMetrics measure(TextObject& t) override { return cacheFor(t).metrics; }

    // Offsets count through the whole text, so each paragraph turns them into its own. For "abc"
    // and "de", the range 2 to 5 of "abc\nde" gives bytes 2 to 3 of the first ("c") and, as the
    // second starts at 4, bytes 0 to 1 of it ("d").
    std::vector<Rect> rangeRects(TextObject& t, size_t start, size_t end) override {
        TextCache& c = cacheFor(t);
        std::vector<Rect> out;
        size_t paraStart = 0;
        for (size_t i = 0; i < c.paragraphs.size() && i < t.paragraphs().size(); ++i) {
            size_t len = 0;
            for (auto& s : t.paragraphs()[i].spans) len += s.text.size();
            const size_t paraEnd = paraStart + len;
            // A range that covers only the separator, such as 3 to 4 in "abc\nde", meets neither
            // paragraph and yields nothing.
            if (start < paraEnd && end > paraStart) {
                const ParagraphLayout& p = c.paragraphs[i];
                PangoLayout* layout = p.layout.get();
                const char* text = pango_layout_get_text(layout);
                const size_t n = std::strlen(text);
                const size_t from = start > paraStart ? start - paraStart : 0;
                const size_t to = std::min(end - paraStart, n);
                // One rect per line; a run that changes direction inside the range is covered whole.
                std::map<int, Rect> lines;
                for (const char* ch = text; static_cast<size_t>(ch - text) < to; ch = g_utf8_next_char(ch)) {
                    const char* next = g_utf8_next_char(ch);
                    // Skips characters that end at or before the start. One that merely contains
                    // it is kept whole: a two-byte character at 0 with `from` 1 ends at 2 and
                    // counts.
                    if (static_cast<size_t>(next - text) <= from) continue;
                    const int index = static_cast<int>(ch - text);
                    PangoRectangle pos;
                    pango_layout_index_to_pos(layout, index, &pos);
                    // For right-to-left characters Pango gives the right edge as x and a negative
                    // width. Turning the rect round keeps the unions below correct.
                    if (pos.width < 0) {
                        pos.x += pos.width;
                        pos.width = -pos.width;
                    }
                    int line = 0;
                    pango_layout_index_to_line_x(layout, index, FALSE, &line, nullptr);
                    Rect r = toRect(pos, p.x, p.y);
                    // The first character's rect starts the line's entry, because unitePlain would
                    // take a blank placeholder at the origin as part of the area.
                    auto [it, fresh] = lines.emplace(line, r);
                    if (!fresh) it->second = unitePlain(it->second, r);
                }
                // The map is ordered by line number, which gives the top line first.
                for (auto& [line, r] : lines) out.push_back(r);
            }
            paraStart = paraEnd + 1;  // the '\n' between paragraphs
        }
        return out;
    }

    // The returned reference belongs to the text's slot and lasts until the cache is rebuilt, so
    // don't keep it past a change to the text or a new engine. A rebuild also drops the pixels
    // cached with the old layouts.
    TextCache& cacheFor(TextObject& t) {
        auto& slot = t.engineCache();
        auto cache = std::static_pointer_cast<TextCache>(slot);
        if (cache && cache->generation == generation_ && cache->revision == t.revision()) return *cache;
        cache = build(t);
        slot = cache;
        return *cache;
    }

    LayoutPtr newLayout() const {
        LayoutPtr l(pango_layout_new(context_));
        pango_layout_set_auto_dir(l.get(), FALSE);
        return l;
    }

private:
    // Lays out every paragraph before placing any, since aligning a point text needs the width of
    // its widest paragraph. Extents are kept in Pango units, relative to each layout's own corner.
    std::shared_ptr<TextCache> build(TextObject& t) {
        auto c = std::make_shared<TextCache>();
        c->generation = generation_;
        c->revision = t.revision();
        std::vector<PangoRectangle> inks, logical;
        for (auto& para : t.paragraphs()) {
            LayoutPtr layout = layParagraph(t, para);
            PangoRectangle ink, log;
            pango_layout_get_extents(layout.get(), &ink, &log);
            inks.push_back(ink);
            logical.push_back(log);
            c->metrics.lines += pango_layout_get_line_count(layout.get());
            c->paragraphs.push_back({std::move(layout), 0, 0});
        }
        stackParagraphs(t, *c, inks, logical);
        return c;
    }

    // One paragraph's layout: its spans' styles, wrapped in the box, or on one line.
    LayoutPtr layParagraph(TextObject& t, const TextParagraph& para) const {
        std::string text;
        PangoAttrList* attrs = styledText(para, text);
        if (t.fullLigatures())
            insertAttr(attrs, pango_attr_font_features_new("liga=1,clig=1,dlig=1,calt=1"), 0, text.size());
        if (t.blankRunWidth() > 0) widenBlankRuns(attrs, text, t.blankRunWidth());

        LayoutPtr layout = newLayout();
        // Empty lines take their height from the first span's font.
        if (!para.spans.empty()) {
            const Span& s = para.spans.front();
            setFont(layout.get(), s.family, s.size, s.bold);
        }
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout.get(), attrs);
        // The layout holds its own reference to the attributes and its own copy of the text, so
        // both locals may go.
        pango_attr_list_unref(attrs);
        pango_layout_set_alignment(layout.get(), pangoAlign(para.align));
        // With no width set, the line can't wrap, and single paragraph mode keeps line breaks
        // inside a span from starting a new line. Pango then has no box to align in, so
        // stackParagraphs does that.
        if (t.singleLine()) {
            pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
        } else if (t.kind() == TextKind::Paragraph) {
            pango_layout_set_width(layout.get(), pangoUnits(innerWidth(t)));
            // A word never breaks inside itself; one wider than the box overflows it.
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
        }
        return layout;
    }

    // Margins wider than the box give 0, not a negative number, which Pango would take as no
    // wrapping at all.
    static double innerWidth(TextObject& t) { return std::max(0.0, t.boxWidth() - 2 * t.margin()); }

    // Stacks the paragraphs' layouts from the top margin down, aligns each across the text, and
    // measures the whole.
    static void stackParagraphs(TextObject& t, TextCache& c, const std::vector<PangoRectangle>& inks,
                                const std::vector<PangoRectangle>& logical) {
        const bool boxed = t.kind() == TextKind::Paragraph;
        const double m = t.margin();
        const double innerW = innerWidth(t);
        // A point text is as wide as its widest paragraph, blanks included; the others align in it.
        double widest = 0;
        for (auto& l : logical) widest = std::max(widest, l.width / double(PANGO_SCALE));
        double y = m;
        Rect inkAll, bounds;
        for (size_t i = 0; i < c.paragraphs.size(); ++i) {
            auto& p = c.paragraphs[i];
            const auto& para = t.paragraphs()[i];
            y += para.spaceBefore;
            const double w = logical[i].width / double(PANGO_SCALE);
            const double lineStart = logical[i].x / double(PANGO_SCALE);
            // A wrapped box is already aligned by Pango within its width, so it just starts at the
            // margin. Otherwise the free width is shared out here: with a widest paragraph of 200,
            // one of 150 aligned to End and a margin of 5, x is 55. Subtracting lineStart cancels
            // the offset the layout itself gives its text.
            if (boxed && t.singleLine())
                p.x = m + (innerW - w) * alignFactor(para.align) - lineStart;
            else if (boxed)
                p.x = m;
            else
                p.x = m + (widest - w) * alignFactor(para.align) - lineStart;
            p.y = y;
            if (i == 0) c.metrics.baseline = p.y + pango_layout_get_baseline(p.layout.get()) / double(PANGO_SCALE);
            inkAll = uniteNonEmpty(inkAll, toRect(inks[i], p.x, p.y));
            bounds = uniteNonEmpty(bounds, toRect(logical[i], p.x, p.y));
            y += logical[i].height / double(PANGO_SCALE);
        }
        // Glyphs may reach out of their line box (tight line heights): cache both.
        c.paintBounds = uniteNonEmpty(bounds, inkAll);
        c.metrics.inkWidth = inkAll.w;
        c.metrics.inkHeight = inkAll.h;
        // A box reports its own size even if the text overflows it. A point text adds both
        // margins: a widest paragraph of 180 with a margin of 4 gives 188.
        c.metrics.width = boxed ? t.boxWidth() : widest + 2 * m;
        c.metrics.height = boxed ? t.boxHeight() : y + m;
    }

    PangoFontMap* map_;
    PangoContext* context_ = nullptr;
    fs::path dir_;
    uint64_t generation_;
};

std::unique_ptr<PangoTextEngine>& engineHolder() {
    static std::unique_ptr<PangoTextEngine> e;
    return e;
}
bool lastInitResult = false;

// Null also when another engine has been registered since, so drawing and measuring never use two
// different engines.
PangoTextEngine* pangoEngine() {
    auto& e = engineHolder();
    if (!e || textEngine() != e.get()) return nullptr;
    return e.get();
}

// The black source serves only glyphs without a colour attribute. The call changes the context's
// source and current point, so callers wrap it in a save or a group.
void paintLayouts(cairo_t* cr, const TextCache& c) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (auto& p : c.paragraphs) {
        cairo_move_to(cr, p.x, p.y);
        pango_cairo_show_layout(cr, p.layout.get());
    }
}

// Finds or makes the pixels for one exact scale. A hit moves to the end of the list, so the front
// is the one used longest ago: with 1.0 and 2.0 stored, asking for 1.0 leaves 2.0 first to go. The
// pointer is good only until the next call for this text.
const CachedPixels* pixelsAt(TextCache& c, double scale) {
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        if (c.pixels[i].scale != scale) continue;
        if (i + 1 != c.pixels.size()) std::rotate(c.pixels.begin() + i, c.pixels.begin() + i + 1, c.pixels.end());
        return &c.pixels.back();
    }
    const Rect& b = c.paintBounds;
    if (b.empty()) return nullptr;
    // Rounds outwards and adds a pixel on each side for smoothed edges. With x 10.3, width 20.4
    // and scale 2, the edges 20.6 and 61.4 become 19 and 63, a surface 44 wide.
    int left = static_cast<int>(std::floor(b.x * scale)) - 1;
    int top = static_cast<int>(std::floor(b.y * scale)) - 1;
    int right = static_cast<int>(std::ceil((b.x + b.w) * scale)) + 1;
    int bottom = static_cast<int>(std::ceil((b.y + b.h) * scale)) + 1;
    double w = right - left, h = bottom - top;
    // The sizes are doubles so that their product can't overflow an int. Null here makes the
    // caller draw outlines instead.
    if (w <= 0 || h <= 0 || w * h > kMaxCachedPixels) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(s);
    // The shift comes before the scale because left and top are already in device pixels.
    cairo_translate(cr, -left, -top);
    cairo_scale(cr, scale, scale);
    paintLayouts(cr, c);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // Erasing the entry doesn't free its surface, so that has to be destroyed first.
    if (c.pixels.size() >= kPixelScalesKept) {
        cairo_surface_destroy(c.pixels.front().surface);
        c.pixels.erase(c.pixels.begin());
    }
    c.pixels.push_back({scale, s, left, top});
    return &c.pixels.back();
}

}  // namespace

void drawTextObject(cairo_t* cr, TextObject& text, double alpha) {
    PangoTextEngine* engine = pangoEngine();
    if (!engine || alpha <= 0) return;
    TextCache& c = engine->cacheFor(text);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A plain positive scale: paint pixels made at that scale, snapped to whole device pixels.
    const bool plain = m.yx == 0 && m.xy == 0 && m.xx > 0 && std::fabs(m.xx - m.yy) <= 1e-9 * m.xx;
    if (plain) {
        if (const CachedPixels* px = pixelsAt(c, m.xx)) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            // Both the rounded origin and the surface offset are whole numbers, so cairo copies
            // pixels one to one and the text stays sharp. An origin at 100.4 with left 19 lands at
            // 119.
            cairo_set_source_surface(cr, px->surface, std::round(m.x0) + px->left, std::round(m.y0) + px->top);
            if (alpha < 1)
                cairo_paint_with_alpha(cr, alpha);
            else
                cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
        // pixelsAt returns null both for nothing to draw and for a surface too large or not
        // created; only the latter goes on to outlines.
        if (c.paintBounds.empty()) return;
    }
    if (alpha < 1) {
        // Drawn as a group first, so that overlapping glyphs fade as one picture and don't show
        // darker where they meet.
        cairo_push_group(cr);
        paintLayouts(cr, c);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        cairo_save(cr);
        paintLayouts(cr, c);
        cairo_restore(cr);
    }
}

// False doesn't always mean no engine: if only a face is missing, the new engine is installed all
// the same. If the folder or usable fonts are missing, an earlier engine stays in place.
bool initTextEngine(const fs::path& fontDir) {
    auto& holder = engineHolder();
    // The same folder isn't read again; its engine is registered once more and the earlier result
    // returned.
    if (holder && holder->dir() == fontDir) {
        setTextEngine(holder.get());
        return lastInitResult;
    }

    std::error_code ec;
    if (!fs::is_directory(fontDir, ec)) {
        trace("text: font folder " + fontDir.string() + " not found");
        return false;
    }
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(fontDir, ec)) {
        auto ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if ((ext == ".ttf" || ext == ".otf") && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the fonts load in the same order on every
    // run.
    std::sort(files.begin(), files.end());

    // A configuration made this way starts empty, without the system's fonts, so only the files
    // added below can be found.
    FcConfig* config = FcConfigCreate();
    int added = 0;
    for (auto& f : files) {
        if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(f.c_str())))
            ++added;
        else
            trace("text: font file " + f.string() + " could not be read");
    }
    if (added == 0) {
        trace("text: no usable font in " + fontDir.string());
        FcConfigDestroy(config);
        return false;
    }
    // The FreeType kind is required: only that font map is a PangoFcFontMap, which the cast below
    // relies on to take the configuration.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map) {
        trace("text: no FreeType font map");
        FcConfigDestroy(config);
        return false;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);  // the font map holds its own reference

    // Counts engines from 1, so a cache built by an earlier engine, with layouts from its font
    // map, never passes for current.
    static uint64_t generation = 0;
    auto engine = std::make_unique<PangoTextEngine>(map, fontDir, ++generation);

    // Every face of the table must be present, or Pango would quietly pick another.
    std::set<std::string> present;
    PangoFontFamily** families = nullptr;
    int n = 0;
    pango_font_map_list_families(map, &families, &n);
    for (int i = 0; i < n; ++i) present.insert(pango_font_family_get_name(families[i]));
    // Only the array is the caller's to free; the families belong to the font map.
    g_free(families);
    bool complete = true;
    std::set<std::string> reported;
    for (auto& asset : fontAssets())
        for (auto& face : asset.faces)
            if (!present.count(face) && reported.insert(face).second) {
                trace("text: font face \"" + face + "\" is not among the shipped fonts");
                complete = false;
            }

    // Registers the new engine before the holder lets go of the old one, so textEngine() never
    // points to a destroyed engine.
    setTextEngine(engine.get());
    holder = std::move(engine);
    lastInitResult = complete;
    return complete;
}

// Lays the text out on one throwaway layout and reports the family Pango really chose for each
// run, which shows where it fell back to another face. Without this engine in charge the list is
// empty.
std::vector<FaceRun> facesUsed(const std::string& text, const std::string& family, double size, bool bold) {
    std::vector<FaceRun> out;
    PangoTextEngine* engine = pangoEngine();
    if (!engine) return out;
    LayoutPtr layout = engine->newLayout();
    setFont(layout.get(), family, size, bold);
    std::string valid = validUtf8(text);
    pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
    PangoLayoutIter* it = pango_layout_get_iter(layout.get());
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        // A null run marks the end of a line. In a do-while loop, continue goes to the condition,
        // so the iterator still moves on.
        if (!run) continue;
        PangoItem* item = run->item;
        FaceRun r;
        // Offset and length are bytes of the layout's text, so they must cut the repaired string,
        // not the one passed in.
        r.text = valid.substr(static_cast<size_t>(item->offset), static_cast<size_t>(item->length));
        if (item->analysis.font) {
            PangoFontDescription* fd = pango_font_describe(item->analysis.font);
            if (const char* fam = pango_font_description_get_family(fd)) r.face = fam;
            pango_font_description_free(fd);
        }
        out.push_back(std::move(r));
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    return out;
}
