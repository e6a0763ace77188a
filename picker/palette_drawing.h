// Puts the swatch grid on the palette's drawing surface.
#pragma once

#include "swatch_grid.h"

namespace swatchling {

class DrawingSurface;

// All 72 swatches, column by column and each column top to bottom; covers
// the whole surface, so any earlier highlight is gone afterwards.
void DrawPalette(DrawingSurface &surface);

// A white frame two pixels wide along the edges of one swatch. Numbers
// outside the grid draw nothing.
void DrawHighlight(DrawingSurface &surface, SwatchNumber number);

} // namespace swatchling
