// The hit test written out the plain way, for the tests and the fuzzer to
// check the real one against: round in double precision with the C
// library's ties-to-even, then take the first band whose closed range holds
// the value.
#pragma once

#include "swatch_grid.h"

#include <cmath>
#include <optional>

namespace swatchling::reference {

// None for values that round to no 16-bit pixel.
inline std::optional<int> RoundToPixel(float value)
{
    const double v = value;
    if (!std::isfinite(v))
        return std::nullopt;
    const double rounded = std::nearbyint(v);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<int>(rounded);
}

inline std::optional<int> Band(float value, int bands)
{
    const auto pixel = RoundToPixel(value);
    if (!pixel)
        return std::nullopt;
    for (int band = 0; band < bands; ++band)
        if (16 * band <= *pixel && *pixel <= 16 * band + 16)
            return band;
    return std::nullopt;
}

inline std::optional<SwatchNumber> SwatchAt(float x, float y)
{
    const auto column = Band(x, 8);
    if (!column)
        return std::nullopt;
    const auto row = Band(y, 9);
    if (!row)
        return std::nullopt;
    return static_cast<SwatchNumber>(9 * *column + *row + 1);
}

} // namespace swatchling::reference
