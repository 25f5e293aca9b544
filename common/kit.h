// Small helpers that the unit's screens share for placing texts and dressing buttons.
#pragma once

#include "common/display.h"
#include "common/text.h"

#include <string>
#include <vector>

// Places a text so that its reading end (its right edge) stands at `right`.
template <class T>
Ptr<T> endingAt(Ptr<T> t, double right, double top) {
    t->at(right - t->width(), top);
    return t;
}

// What a text shows, without the blanks stored at its ends: one rect per line, in own pixels,
// top line first. Empty for a text of blanks only.
inline std::vector<Rect> shownLines(TextObject& t) {
    const std::string s = t.text();
    const size_t from = s.find_first_not_of(' '), to = s.find_last_not_of(' ');
    if (from == std::string::npos) return {};
    return t.rangeRects(from, to + 1);
}

// Places a text on a baseline so that what it shows begins, on the right, at x; returns where
// it ends on the left, on its last line.
inline double layFrom(TextObject& t, double x, double baseline) {
    const auto lines = shownLines(t);
    const double right = lines.empty() ? t.width() : lines.front().x + lines.front().w;
    t.at(x - right, baseline - t.metrics().baseline);
    return lines.empty() ? t.x() : t.x() + lines.back().x;
}

// The hit area of a button look: an opaque rectangle, never drawn.
inline Ptr<Shape> hitArea(double x, double y, double w, double h) {
    auto s = create<Shape>();
    s->rect(x, y, w, h, {0xFF000000});
    return s;
}
