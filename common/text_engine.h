// Drawing side of the text engine, for the renderer.
#pragma once

#include "text.h"

#include <cairo.h>

// Draws a text with its top-left at the user-space origin of cr. Texts under a plain scale are
// painted from pixels cached at that device scale; others are drawn as outlines.
// Does nothing when the installed engine is not the Pango one.
void drawTextObject(cairo_t* cr, TextObject& text, double alpha);
