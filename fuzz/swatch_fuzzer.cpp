// Feeds the hit test arbitrary float pairs (NaN, infinities, huge and tiny
// values among them) and the lookups arbitrary 16-bit numbers, and checks
// every answer against a plain reference worked out in double precision.
#include "hit_test.h"
#include "swatch_grid.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace swatchling;

namespace {

// Nearest whole number with halves to even, the C library's default mode;
// none where no 16-bit pixel results.
std::optional<int> ReferenceRound(float value)
{
    const double v = value;
    if (!std::isfinite(v))
        return std::nullopt;
    const double rounded = std::nearbyint(v);
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<int> ReferenceBand(float value, int bands)
{
    const auto pixel = ReferenceRound(value);
    if (!pixel)
        return std::nullopt;
    for (int band = 0; band < bands; ++band)
        if (16 * band <= *pixel && *pixel <= 16 * band + 16)
            return band;
    return std::nullopt;
}

std::optional<SwatchNumber> ReferenceSwatchAt(float x, float y)
{
    const auto column = ReferenceBand(x, 8);
    if (!column)
        return std::nullopt;
    const auto row = ReferenceBand(y, 9);
    if (!row)
        return std::nullopt;
    return static_cast<SwatchNumber>(9 * *column + *row + 1);
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckPoint(float x, float y)
{
    Check(SwatchAt(x, y) == ReferenceSwatchAt(x, y));
    const auto rounded = RoundToPixel(x);
    const auto reference = ReferenceRound(x);
    Check(rounded.has_value() == reference.has_value());
    if (rounded)
        Check(*rounded == *reference);
}

void CheckNumber(SwatchNumber n)
{
    const auto text = CopyTextOf(n);
    const auto color = SwatchColor(n);
    const auto rect = SwatchRect(n);
    if (n < 1 || n > 72) {
        Check(!text && !color && !rect);
        return;
    }
    const int column = (n - 1) / 9;
    const int row = (n - 1) % 9;
    Check(text && !text->empty() && *text == SwatchOf(GridCell{column, row}).copyText);
    Check(color && *color == SwatchOf(GridCell{column, row}).color);
    Check(rect && rect->topLeft.x == 16 * column && rect->topLeft.y == 16 * row &&
          rect->bottomRight.x == 16 * column + 16 && rect->bottomRight.y == 16 * row + 16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 10)
        return 0;
    float x = 0;
    float y = 0;
    std::int16_t n = 0;
    std::memcpy(&x, data, sizeof x);
    std::memcpy(&y, data + 4, sizeof y);
    std::memcpy(&n, data + 8, sizeof n);

    CheckPoint(x, y);
    // The same bits folded onto and around the grid, where the edges are.
    if (std::isfinite(x) && std::isfinite(y))
        CheckPoint(std::fmod(x, 160.0f) - 8.0f, std::fmod(y, 176.0f) - 8.0f);
    CheckNumber(n);
    return 0;
}
