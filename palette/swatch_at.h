// Which swatch lies under a pointer position on the palette surface.
#pragma once

#include "swatch_grid.h"

#include <cstdint>
#include <optional>

namespace swatchling {

// Rounds to the nearest whole pixel, an exact half to the even neighbour
// (16.5 -> 16, 17.5 -> 18, -0.5 -> 0). No value for NaN, infinities and
// values whose rounded value leaves the 16-bit range: those cannot come from
// a pointer over the window.
std::optional<std::int16_t> RoundToPixel(float coordinate);

// The swatch under (x, y), in palette surface pixels, or none. An edge line
// shared by two swatches belongs to the one on its left, or above it.
std::optional<SwatchNumber> SwatchAt(float x, float y);

} // namespace swatchling
