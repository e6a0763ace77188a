// The one palette: 8 colour families by 9 shade levels, as constant data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace swatchling {

struct RgbColor {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    friend constexpr bool operator==(RgbColor, RgbColor) = default;
};

// 1 to 72, numbered column by column and each column top to bottom;
// 0 stands for "nothing selected yet".
using SwatchNumber = std::int16_t;

inline constexpr SwatchNumber kNoSwatch = 0;
inline constexpr SwatchNumber kFirstSwatch = 1;
inline constexpr SwatchNumber kLastSwatch = 72;

enum class SwatchFamily : std::uint8_t { Red, Orange, Yellow, Green, Cyan, Blue, Magenta, Grey };

// The families' names, as people read them, indexed by SwatchFamily.
inline constexpr std::array<std::string_view, 8> kFamilyNames = {
    "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Magenta", "Grey"};

constexpr std::string_view FamilyName(SwatchFamily family)
{
    return kFamilyNames[static_cast<std::size_t>(family)];
}

// 8 is full strength, 0 is black; row r of the grid holds level 8 - r.
using ShadeLevel = std::uint8_t;

struct Swatch {
    SwatchFamily family;
    ShadeLevel level;
    RgbColor color;
    std::string_view copyText;
};

inline constexpr int kGridColumns = 8;
inline constexpr int kGridRows = 9;
inline constexpr int kSwatchSize = 16;
inline constexpr int kGridWidth = kGridColumns * kSwatchSize;
inline constexpr int kGridHeight = kGridRows * kSwatchSize;

struct GridCell {
    int column; // 0 to 7, the family
    int row;    // 0 to 8, top to bottom

    friend constexpr bool operator==(GridCell, GridCell) = default;
};

struct PixelPoint {
    int x;
    int y;

    friend constexpr bool operator==(PixelPoint, PixelPoint) = default;
};

// Two opposite corners of a box on the palette surface. A swatch's far
// corner lies on the edge line it shares with its right and lower neighbours.
struct BoxCorners {
    PixelPoint topLeft;
    PixelPoint bottomRight;

    friend constexpr bool operator==(BoxCorners, BoxCorners) = default;
};

using SwatchColumn = std::array<Swatch, kGridRows>;

// Addressed as kSwatchGrid[column][row]. The copy texts are the exact bytes
// that go on the clipboard.
// clang-format off
inline constexpr std::array<SwatchColumn, kGridColumns> kSwatchGrid = [] {
    using enum SwatchFamily;
    return std::array<SwatchColumn, kGridColumns>{{
        {{
            {Red,      8, {255,   0,   0}, "rgb<1,0,0>"},
            {Red,      7, {224,   0,   0}, "rgb<0.875,0,0>"},
            {Red,      6, {192,   0,   0}, "rgb<0.75,0,0>"},
            {Red,      5, {160,   0,   0}, "rgb<0.625,0,0>"},
            {Red,      4, {128,   0,   0}, "rgb<0.5,0,0>"},
            {Red,      3, { 96,   0,   0}, "rgb<0.375,0,0>"},
            {Red,      2, { 64,   0,   0}, "rgb<0.25,0,0>"},
            {Red,      1, { 32,   0,   0}, "rgb<0.125,0,0>"},
            {Red,      0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Orange,   8, {255, 128,   0}, "rgb<1,0.5,0>"},
            {Orange,   7, {224, 112,   0}, "rgb<0.875,0.4375,0>"},
            {Orange,   6, {192,  96,   0}, "rgb<0.75,0.375,0>"},
            {Orange,   5, {160,  80,   0}, "rgb<0.625,0.3125,0>"},
            {Orange,   4, {128,  64,   0}, "rgb<0.5,0.25,0>"},
            {Orange,   3, { 96,  48,   0}, "rgb<0.375,0.1875,0>"},
            {Orange,   2, { 64,  32,   0}, "rgb<0.25,0.125,0>"},
            {Orange,   1, { 32,  16,   0}, "rgb<0.125,0.0625,0>"},
            {Orange,   0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Yellow,   8, {255, 255,   0}, "rgb<1,1,0>"},
            {Yellow,   7, {224, 224,   0}, "rgb<0.875,0.875,0>"},
            {Yellow,   6, {192, 192,   0}, "rgb<0.75,0.75,0>"},
            {Yellow,   5, {160, 160,   0}, "rgb<0.625,0.625,0>"},
            {Yellow,   4, {128, 128,   0}, "rgb<0.5,0.5,0>"},
            {Yellow,   3, { 96,  96,   0}, "rgb<0.375,0.375,0>"},
            {Yellow,   2, { 64,  64,   0}, "rgb<0.25,0.25,0>"},
            {Yellow,   1, { 32,  32,   0}, "rgb<0.125,0.125,0>"},
            {Yellow,   0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Green,    8, {  0, 255,   0}, "rgb<0,1,0>"},
            {Green,    7, {  0, 224,   0}, "rgb<0,0.875,0>"},
            {Green,    6, {  0, 192,   0}, "rgb<0,0.75,0>"},
            {Green,    5, {  0, 160,   0}, "rgb<0,0.625,0>"},
            {Green,    4, {  0, 128,   0}, "rgb<0,0.5,0>"},
            {Green,    3, {  0,  96,   0}, "rgb<0,0.375,0>"},
            {Green,    2, {  0,  64,   0}, "rgb<0,0.25,0>"},
            {Green,    1, {  0,  32,   0}, "rgb<0,0.125,0>"},
            {Green,    0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Cyan,     8, {  0, 255, 255}, "rgb<0,1,1>"},
            {Cyan,     7, {  0, 224, 224}, "rgb<0,0.875,0.875>"},
            {Cyan,     6, {  0, 192, 192}, "rgb<0,0.75,0.75>"},
            {Cyan,     5, {  0, 160, 160}, "rgb<0,0.625,0.625>"},
            {Cyan,     4, {  0, 128, 128}, "rgb<0,0.5,0.5>"},
            {Cyan,     3, {  0,  96,  96}, "rgb<0,0.375,0.375>"},
            {Cyan,     2, {  0,  64,  64}, "rgb<0,0.25,0.25>"},
            {Cyan,     1, {  0,  32,  32}, "rgb<0,0.125,0.125>"},
            {Cyan,     0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Blue,     8, {  0,   0, 255}, "rgb<0,0,1>"},
            {Blue,     7, {  0,   0, 224}, "rgb<0,0,0.875>"},
            {Blue,     6, {  0,   0, 192}, "rgb<0,0,0.75>"},
            {Blue,     5, {  0,   0, 160}, "rgb<0,0,0.625>"},
            {Blue,     4, {  0,   0, 128}, "rgb<0,0,0.5>"},
            {Blue,     3, {  0,   0,  96}, "rgb<0,0,0.375>"},
            {Blue,     2, {  0,   0,  64}, "rgb<0,0,0.25>"},
            {Blue,     1, {  0,   0,  32}, "rgb<0,0,0.125>"},
            {Blue,     0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Magenta,  8, {255,   0, 255}, "rgb<1,0,1>"},
            {Magenta,  7, {224,   0, 224}, "rgb<0.875,0,0.875>"},
            {Magenta,  6, {192,   0, 192}, "rgb<0.75,0,0.75>"},
            {Magenta,  5, {160,   0, 160}, "rgb<0.625,0,0.625>"},
            {Magenta,  4, {128,   0, 128}, "rgb<0.5,0,0.5>"},
            {Magenta,  3, { 96,   0,  96}, "rgb<0.375,0,0.375>"},
            {Magenta,  2, { 64,   0,  64}, "rgb<0.25,0,0.25>"},
            {Magenta,  1, { 32,   0,  32}, "rgb<0.125,0,0.125>"},
            {Magenta,  0, {  0,   0,   0}, "rgb<0,0,0>"},
        }},
        {{
            {Grey,     8, {255, 255, 255}, "rgb 1"},
            {Grey,     7, {224, 224, 224}, "rgb 0.875"},
            {Grey,     6, {192, 192, 192}, "rgb 0.75"},
            {Grey,     5, {160, 160, 160}, "rgb 0.625"},
            {Grey,     4, {128, 128, 128}, "rgb 0.5"},
            {Grey,     3, { 96,  96,  96}, "rgb 0.375"},
            {Grey,     2, { 64,  64,  64}, "rgb 0.25"},
            {Grey,     1, { 32,  32,  32}, "rgb 0.125"},
            {Grey,     0, {  0,   0,   0}, "rgb 0"},
        }},
    }};
}();
// clang-format on

constexpr bool IsSwatchNumber(SwatchNumber number)
{
    return number >= kFirstSwatch && number <= kLastSwatch;
}

// Expects a cell of the grid: column 0 to 7, row 0 to 8.
constexpr SwatchNumber SwatchNumberOf(GridCell cell)
{
    return static_cast<SwatchNumber>(kGridRows * cell.column + cell.row + 1);
}

constexpr std::optional<GridCell> GridCellOf(SwatchNumber number)
{
    if (!IsSwatchNumber(number))
        return std::nullopt;
    return GridCell{(number - 1) / kGridRows, (number - 1) % kGridRows};
}

constexpr BoxCorners SwatchCorners(GridCell cell)
{
    const int left = kSwatchSize * cell.column;
    const int top = kSwatchSize * cell.row;
    return {{left, top}, {left + kSwatchSize, top + kSwatchSize}};
}

constexpr std::optional<BoxCorners> SwatchCorners(SwatchNumber number)
{
    if (const auto cell = GridCellOf(number))
        return SwatchCorners(*cell);
    return std::nullopt;
}

constexpr const Swatch &SwatchOf(GridCell cell)
{
    return kSwatchGrid[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.row)];
}

// No text for numbers outside 1 to 72, in particular for "nothing selected".
constexpr std::optional<std::string_view> CopyTextOf(SwatchNumber number)
{
    if (const auto cell = GridCellOf(number))
        return SwatchOf(*cell).copyText;
    return std::nullopt;
}

} // namespace swatchling
