/*
 * Holds a text's paragraphs and style settings, and answers how large it is and where its
 * characters stand, leaving layout to the one engine registered through setTextEngine. Every edit
 * ends in changed(), which bumps the revision and marks the stored metrics stale; metrics() then
 * measures again on its next call. Range queries store nothing here: they work in byte offsets of
 * text() and go to the engine each time.
 */
#include "common/text.h"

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

// Copies the first span's style before the spans are replaced. The first paragraph keeps its
// alignment, line height and space before; later paragraphs are dropped.
void TextObject::replaceText(const std::string& t) {
    if (paragraphs_.empty()) paragraphs_.push_back({});
    auto& para = paragraphs_.front();
    Span style = para.spans.empty() ? Span{} : para.spans.front();
    style.text = t;
    para.spans = {style};
    paragraphs_.resize(1);
    changed();
}

// Without a text engine texts measure empty: nothing draws them either.
const TextMetrics& TextObject::metrics() {
    if (!metricsValid_) {
        TextEngine* e = textEngine();
        metrics_ = e ? e->measure(*this) : TextMetrics{};
        metricsValid_ = true;
    }
    return metrics_;
}

std::vector<Rect> TextObject::rangeRects(size_t start, size_t end) {
    end = std::min(end, text().size());
    if (start >= end) return {};
    TextEngine* e = textEngine();
    return e ? e->rangeRects(*this, start, end) : std::vector<Rect>{};
}

std::vector<Rect> TextObject::rangeRectsOf(const std::string& part, size_t occurrence) {
    if (part.empty()) return {};
    const std::string all = text();
    size_t at = all.find(part);
    // The search goes on one byte after the last match, so overlapping matches count: in "aaa",
    // the part "aa" has occurrence 0 at byte 0 and occurrence 1 at byte 1.
    for (; at != std::string::npos && occurrence > 0; --occurrence) at = all.find(part, at + 1);
    if (at == std::string::npos) return {};
    return rangeRects(at, at + part.size());
}

Rect TextObject::localBounds() {
    // A box reports its given size without being measured, so its bounds need no engine and ignore
    // text that overflows.
    if (kind_ == TextKind::Paragraph) return {0, 0, boxW_, boxH_};
    auto& m = metrics();
    return {0, 0, m.width, m.height};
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
