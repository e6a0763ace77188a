#include "palette_drawing.h"

#include "drawing_surface.h"
#include "look.h"

namespace swatchling {

void DrawPalette(DrawingSurface &surface)
{
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            const GridCell cell{column, row};
            surface.FillBox(SwatchRect(cell), SwatchOf(cell).color);
        }
    }
}

void DrawHighlight(DrawingSurface &surface, SwatchNumber number)
{
    const auto corners = SwatchRect(number);
    if (!corners)
        return;
    surface.SetDrawWidth(kHighlightDrawWidth);
    surface.OutlineBox(*corners, kHighlightColor);
    surface.SetDrawWidth(kNormalDrawWidth);
}

} // namespace swatchling
