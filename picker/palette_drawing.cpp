#include "palette_drawing.h"

#include "drawing_surface.h"
#include "look.h"

#include <array>
#include <cstddef>

namespace swatchling {

namespace {

// The palette's boxes in drawing order: column by column, each column from
// top to bottom.
constexpr auto kPaletteBoxes = [] {
    std::array<BoxFill, kGridColumns * kGridRows> boxes{};
    std::size_t next = 0;
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const GridCell cell{column, row};
            boxes[next++] = {SwatchCorners(cell), SwatchOf(cell).color};
        }
    }
    return boxes;
}();

} // namespace

void DrawPalette(DrawingSurface &surface)
{
    surface.FillBoxes(kPaletteBoxes);
}

void DrawHighlight(DrawingSurface &surface, SwatchNumber number)
{
    const auto corners = SwatchCorners(number);
    if (!corners)
        return;
    surface.SetDrawWidth(kHighlightDrawWidth);
    surface.OutlineBox(*corners, kHighlightColor);
    surface.SetDrawWidth(kNormalDrawWidth);
}

} // namespace swatchling
