// The pictures drawn in code beside the summary's pages.
#pragma once

#include "shell/summary_content.h"

namespace summary {

// The square box of the picture inside a page's panel, which the text keeps clear of.
inline constexpr double kArtSize = 250;  // pictures stand in a box this size, top-left at the origin
inline constexpr Rect kArtBox{26, kPanelBox.y + (kPanelBox.h - kArtSize) / 2, kArtSize, kArtSize};
// The picture of a page (null for Art::None).
Ptr<DisplayObject> makeArt(Art art);

}  // namespace summary
