// What each stand-in page of the school book says and shows, as data; the page tool lays it out.
// Sentences are stored in reading order with their closing mark at the end: the layout breaks
// them into lines and puts each line's closing mark where the engine shows it at the reading end.
#pragma once

#include "shell/summary_content.h"

#include <string>
#include <utility>
#include <vector>

namespace pages {

// A sentence of running text; a bullet stands at its reading start. A lead term ending in ':'
// shows in the key colour.
struct Para {
    std::string text;
    bool bullet = false;
};

enum class FigKind { None, Art, Map, Flow, Bars, Table };

struct Figure {
    FigKind kind = FigKind::None;
    std::string caption;                         // a noun phrase; the layout puts the kind and number before it
    summary::Art art = summary::Art::None;       // Art
    std::string centre;                          // Map: the middle term
    std::vector<std::string> items;              // Map, Flow, Bars: the terms, reading order
    std::vector<double> values;                  // Bars: shares from 0 to 1
    std::vector<std::vector<std::string>> rows;  // Table: a term, then a cell per column; first row heads
};

// A boxed aside under the text ("نشاط", "تذكر").
struct Aside {
    std::string title;
    std::vector<Para> lines;
};

struct Page {
    int lesson = 0;  // 0 for the unit's introduction, else 1 to 4
    std::string heading;
    std::vector<Para> before;
    Figure figure;
    std::vector<Para> after;
    Aside aside;
};

// Unit and lesson names as the page headers show them.
const std::string& unitName();
const std::string& lessonName(int lesson);

// The 45 pages in order: the introduction, then book pages 52 to 95.
const std::vector<Page>& bookPages();
inline constexpr int kFirstBookPage = 52;

}  // namespace pages
