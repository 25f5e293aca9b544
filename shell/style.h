// Layout and palette shared by the unit's screens (stage pixels, 1280 x 800).
#pragma once

#include "common/display.h"
#include "common/text.h"

namespace style {
inline constexpr int stageWidth = 1280;
inline constexpr int stageHeight = 800;
inline constexpr double frameRate = 24;

// Palette behind the fixed text colours (0xAARRGGBB for shapes).
inline constexpr uint32_t background = 0xFFF7F3E8;  // warm paper
inline constexpr uint32_t headerBand = 0xFFE3ECF7;  // pale blue band
inline constexpr uint32_t headerLine = 0xFF9FB6D3;
inline constexpr uint32_t panel = 0xFFFFFFFF;  // content panel
inline constexpr uint32_t panelEdge = 0xFFC9D3E0;
inline constexpr uint32_t buttonFace = 0xFFFDF7E4;     // menu button at rest
inline constexpr uint32_t buttonFaceLit = 0xFFE6EEFB;  // over and down
inline constexpr uint32_t buttonEdge = 0xFFB08D57;
inline constexpr uint32_t buttonEdgeLit = 0xFF4A6FB5;

// Header band across the top.
inline constexpr double headerHeight = 92;

// Navigation column on the reading side (right): the five sections in order, one slot each.
// Earlier sections show as side-menu entries, the current one as its heading, later ones as
// main-menu buttons.
inline constexpr double navX = 1046;
inline constexpr double navWidth = 218;
inline constexpr double navTop = 118;
inline constexpr double navSlotHeight = 64;  // button height (>= 48 for touch)
inline constexpr double navPitch = 82;
inline double navSlotY(int slot) { return navTop + slot * navPitch; }

// Content area left of the column.
inline constexpr double contentX = 16;
inline constexpr double contentY = 104;
inline constexpr double contentWidth = 1014;
inline constexpr double contentHeight = 680;

// Section names: Arial 20 bold, one centred paragraph.
inline constexpr uint32_t sectionRest = 0x990000;
inline constexpr uint32_t sectionLit = 0x0000cc;
inline TextStyle sectionName(uint32_t colour) { return {"Arial", 20, true, colour}; }
}  // namespace style
