#include "swatch_at.h"

#include <limits>

namespace swatchling {

namespace {

// The extremes of the float range that round into a 16-bit integer; both are
// exact floats. -32768.5 rounds to the even -32768, 32767.5 to 32768.
constexpr float kLowestRounded = std::numeric_limits<std::int16_t>::min() - 0.5f;
constexpr float kHighestRounded = std::numeric_limits<std::int16_t>::max() + 0.5f;

// Index of the swatch band that holds a rounded coordinate: 0 to kSwatchSize
// is band 0, then each band ends on its far edge line.
std::optional<int> BandOf(std::int16_t pixel, int bands)
{
    if (pixel < 0 || pixel > bands * kSwatchSize)
        return std::nullopt;
    return pixel == 0 ? 0 : (pixel - 1) / kSwatchSize;
}

} // namespace

std::optional<std::int16_t> RoundToPixel(float coordinate)
{
    // Checked before any conversion: a float-to-integer conversion out of
    // range is undefined. NaN fails both comparisons.
    if (!(coordinate >= kLowestRounded && coordinate < kHighestRounded))
        return std::nullopt;

    // The floor, then the fraction above it, which is exact for |x| < 2^23.
    int whole = static_cast<int>(coordinate);
    if (static_cast<float>(whole) > coordinate)
        --whole;
    const float fraction = coordinate - static_cast<float>(whole);
    if (fraction > 0.5f || (fraction == 0.5f && whole % 2 != 0))
        ++whole;
    return static_cast<std::int16_t>(whole);
}

std::optional<SwatchNumber> SwatchAt(float x, float y)
{
    const auto pixelX = RoundToPixel(x);
    if (!pixelX)
        return std::nullopt;
    const auto column = BandOf(*pixelX, kGridColumns);
    if (!column)
        return std::nullopt;

    const auto pixelY = RoundToPixel(y);
    if (!pixelY)
        return std::nullopt;
    const auto row = BandOf(*pixelY, kGridRows);
    if (!row)
        return std::nullopt;

    return SwatchNumberOf(GridCell{*column, *row});
}

} // namespace swatchling
