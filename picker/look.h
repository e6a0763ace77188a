// Every size, colour and text of the window, in one place. Sizes are
// device-independent pixels; the palette grid itself is in swatch_grid.h.
#pragma once

#include "swatch_grid.h"

#include <optional>
#include <string_view>

namespace swatchling {

inline constexpr std::string_view kWindowCaption = "Swatchling";
inline constexpr std::string_view kCopyCaption = "Copy";

// What screen readers announce.
inline constexpr std::string_view kWindowDescription =
    "Palette of 72 colours; copies the selected one as a POV-Ray colour literal";
inline constexpr std::string_view kPaletteName = "Palette";
// The palette's description names the selection, "Cyan, level 6:
// rgb<0,0.75,0.75>", from the family, the level and the copy text; while a
// click on the palette holds it, the held mark follows.
inline constexpr std::string_view kNothingSelected = "No swatch selected";
inline constexpr std::string_view kSwatchDescription = "%1, level %2: %3";
inline constexpr std::string_view kHeldMark = " (held)";
// Only a mouse release on the button copies; the keyboard does not.
inline constexpr std::string_view kCopyDescription =
    "Releasing a mouse button on it puts the selected colour on the clipboard as a POV-Ray "
    "colour literal";

inline constexpr int kClientWidth = 132;
inline constexpr int kClientHeight = 172;

inline constexpr int kPaletteBorderWidth = 2; // sunken, on every side of the grid
inline constexpr int kPaletteWidth = kGridWidth + 2 * kPaletteBorderWidth;
inline constexpr int kPaletteHeight = kGridHeight + 2 * kPaletteBorderWidth;

// One pixel wider than the window: its last column and row are cut off by the
// window's edge, so it reaches the full width without a gap.
inline constexpr int kCopyLeft = 0;
inline constexpr int kCopyTop = kPaletteHeight;
inline constexpr int kCopyWidth = 133;
inline constexpr int kCopyHeight = 25;

// A caption too tall for the button's face at the desktop's font size shrinks
// by this factor at a time until its line fits, as far as a font can.
inline constexpr double kCaptionShrinkFactor = 0.95;
inline constexpr int kCaptionShrinkSteps = 60;

inline constexpr RgbColor kHighlightColor{255, 255, 255};
inline constexpr int kNormalDrawWidth = 1;
inline constexpr int kHighlightDrawWidth = 2;

inline constexpr RgbColor kCopyHoverColor{0, 136, 255};
inline constexpr RgbColor kCopyPressedColor{136, 0, 255};

// A button's background: a colour of ours, or the system's button face
// (no value).
using ButtonColor = std::optional<RgbColor>;
inline constexpr ButtonColor kButtonFace = std::nullopt;

} // namespace swatchling
