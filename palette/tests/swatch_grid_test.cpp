#include "swatch_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

using namespace swatchling;

namespace {

// What every swatch should be, worked out from the level formulas rather than
// read from the table, so that a typo in any literal shows up.
struct Expected {
    int column;
    int row;
    SwatchFamily family;
    int level;
    RgbColor color;
    std::string text;
};

int FullValue(int level)
{
    return level == 8 ? 255 : 32 * level;
}
int HalfValue(int level)
{
    return 16 * level;
}

// A channel as a fraction of 256 in shortest decimal form, 255 written as 1.
std::string Fraction(int channel)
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

Expected Derive(int number)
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

} // namespace

TEST(SwatchGrid, EverySwatchMatchesItsLevelFormulas)
{
    for (int number = 1; number <= 72; ++number) {
        SCOPED_TRACE("swatch " + std::to_string(number));
        const Expected expected = Derive(number);
        const auto n = static_cast<SwatchNumber>(number);
        const GridCell cell{expected.column, expected.row};

        EXPECT_EQ(SwatchNumberOf(cell), n);
        EXPECT_EQ(SwatchNumberOf(n), cell);

        const BoxCorners corners{{16 * expected.column, 16 * expected.row},
                                 {16 * expected.column + 16, 16 * expected.row + 16}};
        EXPECT_EQ(SwatchRect(cell), corners);
        EXPECT_EQ(SwatchRect(n), corners);

        const Swatch &swatch = SwatchOf(cell);
        EXPECT_EQ(swatch.family, expected.family);
        EXPECT_EQ(swatch.level, expected.level);
        EXPECT_EQ(SwatchColor(n), expected.color);
        EXPECT_EQ(CopyTextOf(n), expected.text);
    }
}

TEST(SwatchGrid, CopyTextsArePlainShortAndSixtySixDistinct)
{
    std::set<std::string_view> distinct;
    for (SwatchNumber n = kFirstSwatch; n <= kLastSwatch; ++n) {
        const std::string_view text = CopyTextOf(n).value();
        distinct.insert(text);
        EXPECT_GE(text.size(), 5u) << text;
        EXPECT_LE(text.size(), 19u) << text;
        for (const char ch : text)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << text; // printable 7-bit, no line end
    }
    EXPECT_EQ(distinct.size(), 66u);
}

TEST(SwatchGrid, KnownSwatches)
{
    struct Case {
        SwatchNumber number;
        RgbColor color;
        std::string_view text;
    };
    // clang-format off
    const Case cases[] = {
        { 1, {255,   0,   0},          "rgb<1,0,0>"},
        { 9, {  0,   0,   0},          "rgb<0,0,0>"},
        {10, {255, 128,   0},        "rgb<1,0.5,0>"},
        {11, {224, 112,   0}, "rgb<0.875,0.4375,0>"},
        {12, {192,  96,   0},   "rgb<0.75,0.375,0>"},
        {24, { 96,  96,   0},  "rgb<0.375,0.375,0>"},
        {28, {  0, 255,   0},          "rgb<0,1,0>"},
        {39, {  0, 192, 192},    "rgb<0,0.75,0.75>"},
        {55, {255,   0, 255},          "rgb<1,0,1>"},
        {56, {224,   0, 224},  "rgb<0.875,0,0.875>"},
        {64, {255, 255, 255},               "rgb 1"},
        {68, {128, 128, 128},             "rgb 0.5"},
        {72, {  0,   0,   0},               "rgb 0"},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE("swatch " + std::to_string(c.number));
        EXPECT_EQ(SwatchColor(c.number), c.color);
        EXPECT_EQ(CopyTextOf(c.number), c.text);
    }
    for (const int black : {9, 18, 27, 36, 45, 54, 63})
        EXPECT_EQ(CopyTextOf(static_cast<SwatchNumber>(black)), "rgb<0,0,0>") << black;
}

TEST(SwatchGrid, NumbersOutsideTheGridHaveNothing)
{
    constexpr SwatchNumber outside[] = {0,
                                        73,
                                        -1,
                                        100,
                                        std::numeric_limits<SwatchNumber>::min(),
                                        std::numeric_limits<SwatchNumber>::max()};
    for (const SwatchNumber n : outside) {
        SCOPED_TRACE("number " + std::to_string(n));
        EXPECT_EQ(CopyTextOf(n), std::nullopt);
        EXPECT_EQ(SwatchColor(n), std::nullopt);
        EXPECT_EQ(SwatchRect(n), std::nullopt);
        EXPECT_EQ(SwatchNumberOf(n), std::nullopt);
    }
}
