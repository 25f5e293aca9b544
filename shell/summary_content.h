// What each page of the unit summary says and shows, as data; the pager lays it out.
#pragma once

#include "common/display.h"

#include <string>
#include <vector>

namespace summary {

// One line of running text, stored as typed (closing punctuation first). `key` is a part of
// the text shown in the key colour; `bullet` puts a bullet mark at the line's reading start.
struct Line {
    std::string text;
    std::string key;
    bool bullet = false;
};

// A run of lines under an optional heading of their own.
struct Block {
    std::string heading;
    std::vector<Line> lines;
};

// A sentence that ends in one of the pager's lone full stops: the sentence holds no full stop
// of its own and the stop text stands at its reading end. `stopName` is the stop's instance name;
// the sentence follows the page's block of index `afterBlock`.
struct Closing {
    std::string text;
    std::string stopName;
    size_t afterBlock = 0;
};

// Pictures drawn in code beside a page's text (shell/summary_art.h).
enum class Art {
    None,
    Growth,
    Target,
    Gauge,
    WheatEar,
    Reclamation,
    Tractor,
    Drip,
    Fish,
    Balance,
    Factory,
    Hub,
    Zone,
    Pyramids,
    Globe,
    Beach
};

struct Page {
    std::string heading;  // the page's own topic
    std::vector<Block> blocks;
    std::vector<Closing> closings;
    Art art = Art::None;
};

// The fifteen pages in order (index 0 is page 1).
const std::vector<Page>& pages();

// Where things stand on a page, in the pager's own pixels (its origin at the content area's
// top-left): the header with the unit and lesson, and the panel with the page's content.
inline constexpr double kPageWidth = 1014, kPageHeight = 680;
inline constexpr Rect kHeaderBox{0, 0, kPageWidth, 88};
inline constexpr Rect kPanelBox{0, 96, kPageWidth, 516};

}  // namespace summary
