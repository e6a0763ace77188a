#include "reference_swatch_at.h"
#include "swatch_at.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

using namespace swatchling;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Point(float x, float y)
{
    std::ostringstream out;
    out.precision(9);
    out << "(" << x << ", " << y << ")";
    return out.str();
}

} // namespace

TEST(SwatchAt, EdgesRoundingAndOutside)
{
    struct Case {
        float x;
        float y;
        std::optional<SwatchNumber> expected;
    };
    // clang-format off
    const Case cases[] = {
        // Corners and the shared edge lines, which belong left and up.
        {    0.0f,     0.0f,            1},
        {   16.0f,    16.0f,            1},
        {   17.0f,    16.0f,           10},
        {   16.0f,    17.0f,            2},
        {  128.0f,   144.0f,           72},
        {  112.0f,   128.0f,           62},
        {  113.0f,   129.0f,           72},
        {   70.0f,    40.0f,           39},
        // Halves go to the even neighbour; just past a half goes up.
        {   16.5f,     0.0f,            1},
        {   17.5f,     0.0f,           10},
        {  16.51f,     0.0f,           10},
        {  128.4f,     0.0f,           64},
        {  128.5f,     0.0f,           64},
        {  128.6f,     0.0f, std::nullopt},
        {    5.0f,   144.5f,            9},
        {    5.0f,   144.6f, std::nullopt},
        {   -0.4f,     5.0f,            1},
        {   -0.5f,     5.0f,            1},
        {   -0.6f,     5.0f, std::nullopt},
        {    5.0f,    -0.5f,            1},
        {    5.0f,    -0.6f, std::nullopt},
        {   -0.0f,    -0.0f,            1},
        // Outside the grid, as while dragging beyond the palette.
        {   10.0f,   145.0f, std::nullopt},
        {   10.0f,    -3.0f, std::nullopt},
        {  200.0f,    10.0f, std::nullopt},
        {  -20.0f,    10.0f, std::nullopt},
        {  129.0f,   144.0f, std::nullopt},
        // Positions no pointer over the window produces.
        {    kNaN,    10.0f, std::nullopt},
        {   10.0f,     kNaN, std::nullopt},
        {    kInf,    10.0f, std::nullopt},
        {   -kInf,    10.0f, std::nullopt},
        {   10.0f,     kInf, std::nullopt},
        {   10.0f,    -kInf, std::nullopt},
        {   1e30f,    10.0f, std::nullopt},
        {   10.0f,   -1e30f, std::nullopt},
        { 40000.0f,    0.0f, std::nullopt},
        {    0.0f, -40000.0f, std::nullopt},
        { std::numeric_limits<float>::denorm_min(), 1e-30f, 1},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(SwatchAt(c.x, c.y), c.expected) << Point(c.x, c.y);
}

TEST(SwatchAt, AgreesWithThePlainReferenceOverASweep)
{
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    // Quarter steps hit every half and the values either side of it.
    for (float x = -4.0f; x <= 136.0f; x += 0.25f)
        for (float y = -4.0f; y <= 152.0f; y += 0.25f)
            ASSERT_EQ(SwatchAt(x, y), reference::SwatchAt(x, y)) << Point(x, y);
}

TEST(RoundToPixel, TiesToEvenAndTheSixteenBitRange)
{
    struct Case {
        float value;
        std::optional<std::int16_t> expected;
    };
    // clang-format off
    const Case cases[] = {
        {       16.5f,           16},
        {       17.5f,           18},
        {       -0.5f,            0},
        {       -1.5f,           -2},
        {       -2.5f,           -2},
        {      2.499f,            2},
        {      2.501f,            3},
        {     -2.501f,           -3},
        {   32767.0f,         32767},
        {   32767.49f,        32767},
        {   32767.5f,  std::nullopt}, // would round to 32768
        {  -32768.0f,        -32768},
        {  -32768.5f,        -32768}, // the even neighbour is still in range
        {  -32768.6f,  std::nullopt},
        {  -32769.0f,  std::nullopt},
        {      1e10f,  std::nullopt},
        {       kNaN,  std::nullopt},
        {       kInf,  std::nullopt},
        {      -kInf,  std::nullopt},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(RoundToPixel(c.value), c.expected) << Point(c.value, 0);
}
