#include "text.h"

#include <algorithm>

static TextEngine*& engineSlot() {
    static TextEngine* e = nullptr;
    return e;
}

TextEngine* textEngine() { return engineSlot(); }
void setTextEngine(TextEngine* e) { engineSlot() = e; }

TextObject::TextObject(TextKind kind, double boxWidth, double boxHeight)
    : kind_(kind), boxW_(boxWidth), boxH_(boxHeight) {
    // Texts are never pointer targets: they can't be selected, and they must not shield buttons.
    setMouseEnabled(false);
}

std::string TextObject::text() const {
    std::string out;
    for (size_t i = 0; i < paragraphs_.size(); ++i) {
        if (i) out += '\n';
        for (auto& s : paragraphs_[i].spans) out += s.text;
    }
    return out;
}

TextObject& TextObject::addParagraph(TextParagraph p) {
    paragraphs_.push_back(std::move(p));
    changed();
    return *this;
}

TextObject& TextObject::setMargins(double m) {
    margin_ = m;
    changed();
    return *this;
}

TextObject& TextObject::setFullLigatures(bool on) {
    fullLigatures_ = on;
    changed();
    return *this;
}

TextObject& TextObject::setBlankRunWidth(double px) {
    blankRunWidth_ = px > 0 ? px : 0;
    changed();
    return *this;
}

TextObject& TextObject::setSingleLine(bool on) {
    singleLine_ = on;
    changed();
    return *this;
}

void TextObject::changed() {
    ++revision_;
    metricsValid_ = false;
    invalidate();
}

void TextObject::replaceText(const std::string& t) {
    if (paragraphs_.empty()) paragraphs_.push_back({});
    auto& para = paragraphs_.front();
    Span style = para.spans.empty() ? Span{} : para.spans.front();
    style.text = t;
    para.spans = {style};
    paragraphs_.resize(1);
    changed();
}

const TextMetrics& TextObject::metrics() {
    if (!metricsValid_) {
        if (TextEngine* e = textEngine()) {
            metrics_ = e->measure(*this);
        } else {
            // No engine (plain logic tests): a rough estimate keeps geometry usable.
            double size = 12;
            size_t chars = 0;
            for (auto& p : paragraphs_)
                for (auto& s : p.spans) {
                    size = s.size;
                    for (unsigned char c : s.text)
                        if ((c & 0xC0) != 0x80) ++chars;
                }
            metrics_.width = kind_ == TextKind::Paragraph ? boxW_ : chars * size * 0.5 + 2 * margin_;
            metrics_.height = kind_ == TextKind::Paragraph ? boxH_ : size * 1.4 * std::max<size_t>(1, paragraphs_.size());
            metrics_.lines = static_cast<int>(paragraphs_.size());
            metrics_.baseline = size * 1.1;
        }
        metricsValid_ = true;
    }
    return metrics_;
}

std::vector<Rect> TextObject::rangeRects(size_t start, size_t end) {
    const std::string all = text();
    end = std::min(end, all.size());
    if (start >= end) return {};
    if (TextEngine* e = textEngine()) return e->rangeRects(*this, start, end);
    // No engine: the rough estimate of metrics(), one line per paragraph, characters left to right.
    auto& m = metrics();
    const double lineH = m.height / std::max<size_t>(1, paragraphs_.size());
    const double charW = [&] {
        for (auto& p : paragraphs_)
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
            Rect r{margin_ + col * charW, line * lineH, charW, lineH};
            cur = open ? cur.unite(r) : r;
            open = true;
        }
        ++col;
    }
    if (open) out.push_back(cur);
    return out;
}

std::vector<Rect> TextObject::rangeRectsOf(const std::string& part, size_t occurrence) {
    if (part.empty()) return {};
    const std::string all = text();
    size_t at = all.find(part);
    for (; at != std::string::npos && occurrence > 0; --occurrence) at = all.find(part, at + 1);
    if (at == std::string::npos) return {};
    return rangeRects(at, at + part.size());
}

Rect TextObject::localBounds() {
    if (kind_ == TextKind::Paragraph) return {0, 0, boxW_, boxH_};
    auto& m = metrics();
    return {0, 0, m.width, m.height};
}

static TextParagraph oneSpan(const std::string& text, const TextStyle& st, Align align) {
    TextParagraph p;
    p.align = align;
    p.spans.push_back({text, st.family, st.size, st.bold, st.colour});
    return p;
}

Ptr<TextObject> TextObject::point(const std::string& text, const TextStyle& st, Align align) {
    auto t = create<TextObject>(TextKind::Point);
    t->addParagraph(oneSpan(text, st, align));
    return t;
}

Ptr<ScriptableText> ScriptableText::point(const std::string& text, const TextStyle& st, Align align) {
    auto t = create<ScriptableText>(TextKind::Point);
    t->addParagraph(oneSpan(text, st, align));
    return t;
}
