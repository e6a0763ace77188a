#include "reference_swatch.h"
#include "swatch_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

using namespace swatchling;
using reference::Derive;
using reference::Expected;

TEST(SwatchGrid, EverySwatchMatchesItsLevelFormulas)
{
    for (int number = 1; number <= 72; ++number) {
        SCOPED_TRACE("swatch " + std::to_string(number));
        const Expected expected = Derive(number);
        const auto n = static_cast<SwatchNumber>(number);
        const GridCell cell{expected.column, expected.row};

        EXPECT_EQ(SwatchNumberOf(cell), n);
        EXPECT_EQ(GridCellOf(n), cell);

        const BoxCorners corners{{16 * expected.column, 16 * expected.row},
                                 {16 * expected.column + 16, 16 * expected.row + 16}};
        EXPECT_EQ(SwatchCorners(cell), corners);
        EXPECT_EQ(SwatchCorners(n), corners);

        const Swatch &swatch = SwatchOf(cell);
        EXPECT_EQ(swatch.family, expected.family);
        EXPECT_EQ(swatch.level, expected.level);
        EXPECT_EQ(swatch.color, expected.color);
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
        EXPECT_EQ(SwatchOf(GridCellOf(c.number).value()).color, c.color);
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
        EXPECT_EQ(SwatchCorners(n), std::nullopt);
        EXPECT_EQ(GridCellOf(n), std::nullopt);
    }
}
