// Small helpers that the unit's screens share for placing texts and dressing buttons.
#pragma once

#include "display.h"
#include "text.h"

#include <string>

// One paragraph of one span in a text style.
inline TextParagraph oneSpan(const std::string& text, const TextStyle& st, Align align = Align::End) {
    TextParagraph p;
    p.align = align;
    p.spans.push_back({text, st.family, st.size, st.bold, st.colour});
    return p;
}

// Places a text so that its reading end (its right edge) stands at `right`.
template <class T>
Ptr<T> endingAt(Ptr<T> t, double right, double top) {
    t->at(right - t->width(), top);
    return t;
}

// The hit area of a button look: an opaque rectangle, never drawn.
inline Ptr<Shape> hitArea(double x, double y, double w, double h) {
    auto s = create<Shape>();
    s->rect(x, y, w, h, {0xFF000000});
    return s;
}
