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

// The nearest int as the toolkit rounds, for any value.
int Nearest(qreal value)
{
    return qRound(
        std::clamp<qreal>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QScreen *ScreenToOpenOn()
{
    QScreen *const primary = QGuiApplication::primaryScreen();
    if (!primary)
        return nullptr;
    // The window opens on the primary screen's X screen (DISPLAY=:0.1 names
    // the second); only its monitors share its coordinates, and another X
    // screen's monitor at the same place is not where the window goes.
    if (QScreen *const underPointer = primary->virtualSiblingAt(QCursor::pos(primary)))
        return underPointer;
    return primary;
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

QPoint ScreenPixels::ToDevice(QPoint point) const
{
    const QPoint from = point - origin;
    return origin + QPoint(qRound(from.x() * ratio), qRound(from.y() * ratio));
}

QRect ScreenPixels::ToDevice(const QRect &rect) const
{
    return QRect(ToDevice(rect.topLeft()),
                 ToDevice(rect.topLeft() + QPoint(rect.width(), rect.height())) - QPoint(1, 1));
}

QSize ScreenPixels::ToDevice(QSize size) const
{
    return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

QPoint ScreenPixels::FromDevice(QPoint device) const
{
    const QPoint from = device - origin;
    return origin + QPoint(Nearest(from.x() / ratio), Nearest(from.y() / ratio));
}

QPoint CentredClientDevicePosition(const QRect &available, QSize client,
                                   const QMargins &deviceFrame, const ScreenPixels &screen)
{
    return CentredClientPosition(screen.ToDevice(available), screen.ToDevice(client), deviceFrame);
}

} // namespace swatchling
