// Lays out one stand-in page of the school book with the unit's own text engine.
#pragma once

#include "common/display.h"
#include "common/text.h"
#include "tools/book_pages/content.h"

#include <string>
#include <vector>

namespace pages {

// Pages are laid out on a sheet of this width, as tall as the book's page box is in proportion,
// and scaled to the picture when drawn.
inline constexpr int kSheetWidth = 848;
int sheetHeight();

// Breaks a sentence into lines no wider than `width`, in reading order.
std::vector<std::string> breakLines(const std::string& text, const TextStyle& st, double width);
// One line of Arabic for the engine's left-to-right paragraph, its closing mark at the reading
// end whatever the mark's own direction. `key` is coloured where it starts the line.
Ptr<TextObject> lineText(const std::string& line, const TextStyle& st, const std::string& key = {});

// Lays out page file `fileNumber` (1 to 45) of the book; false when its content runs into the footer.
bool layoutPage(Sprite& root, const Page& page, int fileNumber);

}  // namespace pages
