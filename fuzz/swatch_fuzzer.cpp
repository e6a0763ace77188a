// Feeds the hit test arbitrary float pairs (NaN, infinities, huge and tiny
// values among them) and the lookups arbitrary 16-bit numbers, and checks
// every answer against a plain reference: the hit test's worked out in
// double precision, the lookups' from the level formulas.
#include "reference_swatch.h"
#include "reference_swatch_at.h"
#include "swatch_at.h"
#include "swatch_grid.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace swatchling;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckPoint(float x, float y)
{
    Check(SwatchAt(x, y) == reference::SwatchAt(x, y));
    const auto rounded = RoundToPixel(x);
    const auto expected = reference::RoundToPixel(x);
    Check(rounded.has_value() == expected.has_value());
    if (rounded)
        Check(*rounded == *expected);
}

// Against the level formulas, not the table the lookups read.
void CheckNumber(SwatchNumber n)
{
    const auto text = CopyTextOf(n);
    const auto cell = GridCellOf(n);
    const auto color = cell ? std::optional(SwatchOf(*cell).color) : std::nullopt;
    const auto rect = SwatchCorners(n);
    if (n < 1 || n > 72) {
        Check(!text && !color && !rect);
        return;
    }
    const reference::Expected expected = reference::Derive(n);
    const int left = 16 * expected.column;
    const int top = 16 * expected.row;
    Check(text && *text == expected.text);
    Check(color && *color == expected.color);
    Check(rect && *rect == BoxCorners{{left, top}, {left + 16, top + 16}});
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
