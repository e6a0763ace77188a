// What every swatch should be, worked out from the level formulas rather
// than read from the table, for the tests and the fuzzer to check the table
// against, so that a typo in any literal shows up.
#pragma once

#include "swatch_grid.h"

#include <cstdint>
#include <string>

namespace swatchling::reference {

struct Expected {
    int column;
    int row;
    SwatchFamily family;
    int level;
    RgbColor color;
    std::string text;
};

inline int FullValue(int level)
{
    return level == 8 ? 255 : 32 * level;
}
inline int HalfValue(int level)
{
    return 16 * level;
}

// A channel as a fraction of 256 in shortest decimal form, 255 written as 1.
inline std::string Fraction(int channel)
{
    if (channel == 255)
        return "1";
    if (channel == 0)
        return "0";
    // Every channel here is a multiple of 16, so four decimals are exact.
    std::string digits = std::to_string(channel * 10000 / 256);
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0')
        digits.pop_back();
    return "0." + digits;
}

// Expects a swatch number, 1 to 72.
inline Expected Derive(int number)
{
    const int column = (number - 1) / 9;
    const int row = (number - 1) % 9;
    const int level = 8 - row;
    const auto v = static_cast<std::uint8_t>(FullValue(level));
    const auto h = static_cast<std::uint8_t>(HalfValue(level));
    const auto family = static_cast<SwatchFamily>(column);
    RgbColor color{};
    switch (family) {
    case SwatchFamily::Red:
        color = {v, 0, 0};
        break;
    case SwatchFamily::Orange:
        color = {v, h, 0};
        break;
    case SwatchFamily::Yellow:
        color = {v, v, 0};
        break;
    case SwatchFamily::Green:
        color = {0, v, 0};
        break;
    case SwatchFamily::Cyan:
        color = {0, v, v};
        break;
    case SwatchFamily::Blue:
        color = {0, 0, v};
        break;
    case SwatchFamily::Magenta:
        color = {v, 0, v};
        break;
    case SwatchFamily::Grey:
        color = {v, v, v};
        break;
    }
    const std::string text = family == SwatchFamily::Grey
                                 ? "rgb " + Fraction(v)
                                 : "rgb<" + Fraction(color.red) + "," + Fraction(color.green) +
                                       "," + Fraction(color.blue) + ">";
    return {column, row, family, level, color, text};
}

} // namespace swatchling::reference
