// The text engine on Pango: its start on the shipped fonts, the faces it picks, and its drawing
// side for the renderer.
#pragma once

#include "common/text.h"

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

// Builds the text engine on the font files in fontDir and nothing else, and installs it.
// False (with trace lines) when the folder holds no usable font or a face of the table is missing.
bool initTextEngine(const std::filesystem::path& fontDir);

// The real faces Pango picks for a text in a family named as texts name it: one entry per run.
struct FaceRun {
    std::string text;  // the run's UTF-8 text
    std::string face;  // family of the font used
};
std::vector<FaceRun> facesUsed(const std::string& text, const std::string& family, double size = 25, bool bold = false);

// Draws a text with its top-left at the user-space origin of cr. Texts under a plain scale are
// painted from pixels cached at that device scale; others are drawn as outlines.
// Does nothing when the installed engine is not the Pango one.
void drawTextObject(cairo_t* cr, TextObject& text, double alpha);
