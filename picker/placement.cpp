#include "placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace swatchling {

namespace {

// The start along one axis of the whole window, of the given length, on an
// area; 64-bit, so that no sum of ints overflows.
std::int64_t WholeStart(std::int64_t areaStart, std::int64_t areaLength, std::int64_t length)
{
    return length <= areaLength ? areaStart + (areaLength - length) / 2 : areaStart;
}

int ToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

QScreen *ScreenToOpenOn()
{
    if (QScreen *const underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

QPoint CentredClientPosition(const QRect &available, QSize client, const QMargins &frame)
{
    const std::int64_t frameWidth = std::int64_t{frame.left()} + frame.right();
    const std::int64_t frameHeight = std::int64_t{frame.top()} + frame.bottom();
    const bool frameFits = frameWidth <= available.width() && frameHeight <= available.height();
    const QMargins used = frameFits ? frame : QMargins();
    const std::int64_t x = WholeStart(available.left(), available.width(),
                                      std::int64_t{client.width()} + used.left() + used.right());
    const std::int64_t y = WholeStart(available.top(), available.height(),
                                      std::int64_t{client.height()} + used.top() + used.bottom());
    return QPoint(ToInt(x + used.left()), ToInt(y + used.top()));
}

} // namespace swatchling
