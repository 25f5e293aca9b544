// Rich text objects. Texts are laid out left to right by force; stored Arabic strings rely on it.
#pragma once

#include "common/display.h"

enum class TextKind { Point, Paragraph };
enum class Align { Start, End, Centre };

struct Span {
    std::string text;    // UTF-8
    std::string family;  // a font asset's family as the texts name it ("Simplified Arabic")
    double size = 12;    // pixels
    bool bold = false;
    uint32_t colour = 0x000000;  // 0xRRGGBB
};

struct TextParagraph {
    std::vector<Span> spans;
    Align align = Align::Start;
    double lineHeight = 0;   // factor of the font size (1.096 for "109.6 %"); 0: the font's own
    double spaceBefore = 0;  // pixels
};

struct TextStyle {
    std::string family;
    double size = 12;
    bool bold = false;
    uint32_t colour = 0;
};

// One paragraph of one span in a text style.
inline TextParagraph oneSpan(const std::string& text, const TextStyle& st, Align align = Align::End) {
    TextParagraph p;
    p.align = align;
    p.spans.push_back({text, st.family, st.size, st.bold, st.colour});
    return p;
}

struct TextMetrics {
    double width = 0, height = 0;  // of the laid-out text (Point) or the box (Paragraph)
    double inkWidth = 0, inkHeight = 0;
    int lines = 0;
    double baseline = 0;  // of the first line, from the text's top
};

// Read-only text: no public setter for its text, alpha or position.
// A clip positions its texts through placements; handlers can change only ScriptableText.
class TextObject : public DisplayObject {
public:
    TextObject(TextKind kind = TextKind::Point, double boxWidth = 0, double boxHeight = 0);

    TextKind kind() const { return kind_; }
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    virtual bool scriptable() const { return false; }

    const std::vector<TextParagraph>& paragraphs() const { return paragraphs_; }
    // Whole text: the paragraphs' spans joined, paragraphs separated by '\n'.
    std::string text() const;

    // Building (in a constructor or placement setup).
    TextObject& addParagraph(TextParagraph p);
    TextObject& setMargins(double m);
    double margin() const { return margin_; }
    // Draws with every ligature the font offers (discretionary ones included).
    TextObject& setFullLigatures(bool on);
    bool fullLigatures() const { return fullLigatures_; }
    // Every run of two or more blanks inside a paragraph is drawn this many pixels wide, its
    // blanks sharing the width: a gap typed for a face with wider blanks than the one shown
    // keeps room for what is put over it. 0 leaves blanks as the face draws them.
    TextObject& setBlankRunWidth(double px);
    double blankRunWidth() const { return blankRunWidth_; }
    // A box that never wraps: its one line aligns in the box and may overflow it.
    TextObject& setSingleLine(bool on);
    bool singleLine() const { return singleLine_; }
    // Places the text where a layout wants it (used by builders, not by handlers).
    TextObject& at(double px, double py) {
        DisplayObject::setPosition(px, py);
        return *this;
    }
    TextObject& withAlpha(double a) {
        DisplayObject::setAlpha(a);
        return *this;
    }

    const TextMetrics& metrics();
    // Where characters [start, end) of text() stand once laid out, in own pixels: one rect per
    // line the range touches, top line first. Offsets are UTF-8 bytes; a range that ends inside a
    // character takes the whole character. Empty for an empty range or one outside the text.
    std::vector<Rect> rangeRects(size_t start, size_t end);
    // The same for the n-th occurrence (from 0) of `part` in text(); empty when there is none.
    std::vector<Rect> rangeRectsOf(const std::string& part, size_t occurrence = 0);
    double width() { return metrics().width; }
    double height() { return metrics().height; }
    Rect localBounds() override;

    // Bumped whenever the text or its style changes; caches compare it.
    uint64_t revision() const { return revision_; }
    // Render cache owned by the text engine.
    std::shared_ptr<void>& engineCache() { return engineCache_; }

    // Shorthand for the common case: one paragraph of one span.
    static Ptr<TextObject> point(const std::string& text, const TextStyle& st, Align align = Align::End);

protected:
    // Hidden from handlers; ScriptableText makes them public again.
    using DisplayObject::setAlpha;
    using DisplayObject::setPosition;
    using DisplayObject::setX;
    using DisplayObject::setY;

    void changed();
    void replaceText(const std::string& t);

    TextKind kind_;
    double boxW_, boxH_;
    double margin_ = 0;
    bool fullLigatures_ = false;
    double blankRunWidth_ = 0;
    bool singleLine_ = false;
    std::vector<TextParagraph> paragraphs_;
    uint64_t revision_ = 1;
    bool metricsValid_ = false;
    TextMetrics metrics_;
    std::shared_ptr<void> engineCache_;
};

// A text whose text, alpha and position handlers may set.
class ScriptableText : public TextObject {
public:
    using TextObject::TextObject;
    bool scriptable() const override { return true; }
    // Replaces the text, keeping the style of the first span.
    void setText(const std::string& t) { replaceText(t); }
    using DisplayObject::setAlpha;
    using DisplayObject::setPosition;
    using DisplayObject::setX;
    using DisplayObject::setY;

    static Ptr<ScriptableText> point(const std::string& text, const TextStyle& st, Align align = Align::End);
};

// Text layout service, provided by the text engine.
class TextEngine {
public:
    virtual ~TextEngine() = default;
    virtual TextMetrics measure(TextObject& t) = 0;
    // Rects of a byte range of t.text(), as TextObject::rangeRects gives them.
    virtual std::vector<Rect> rangeRects(TextObject& t, size_t start, size_t end) = 0;
};
TextEngine* textEngine();
void setTextEngine(TextEngine* e);
