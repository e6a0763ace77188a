// Drives a real window through the platform's own mouse path, with
// floating-point positions, and reads back what the palette shows.
#pragma once

#include "drawing_surface.h"
#include "look.h"
#include "swatch_grid.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestmouse.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace swatchling::testing {

class Pointer {
public:
    // Starts on the palette's border, where no swatch is: the platform drops
    // a move to where the pointer already is, and the last test may have
    // left it on the very spot this one moves to first.
    explicit Pointer(QWidget *window) : window_(window->windowHandle())
    {
        moveTo(QPointF(0.5, 0.5));
    }

    // Positions in palette surface coordinates, the way the handlers see them.
    void moveToSurface(QPointF at)
    {
        moveTo(at + QPointF(kPaletteBorderWidth, kPaletteBorderWidth));
    }
    void moveToCopy()
    {
        moveTo(QPointF(kCopyLeft + kCopyWidth / 2.0, kCopyTop + kCopyHeight / 2.0));
    }

    // Positions in window coordinates; anything outside the window is fine
    // while a button is held.
    void moveTo(QPointF at)
    {
        position_ = at;
        send(QEvent::MouseMove, Qt::NoButton);
    }

    // The pointer leaves the window and comes back at a position in window
    // coordinates in one jump, the way some platforms report it: an enter
    // and no motion.
    void jumpInTo(QPointF at)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window_, &leave);
        position_ = at;
        const QPointF global = QPointF(window_->mapToGlobal(QPoint(0, 0))) + at;
        QEnterEvent enter(at, at, global);
        QCoreApplication::sendEvent(window_, &enter);
        QCoreApplication::processEvents();
    }
    void jumpInToSurface(QPointF at)
    {
        jumpInTo(at + QPointF(kPaletteBorderWidth, kPaletteBorderWidth));
    }
    void jumpInToCopy()
    {
        jumpInTo(QPointF(kCopyLeft + kCopyWidth / 2.0, kCopyTop + kCopyHeight / 2.0));
    }

    void press(Qt::MouseButton button = Qt::LeftButton)
    {
        buttons_ |= button;
        send(QEvent::MouseButtonPress, button);
    }

    void release(Qt::MouseButton button = Qt::LeftButton)
    {
        buttons_ &= ~button;
        send(QEvent::MouseButtonRelease, button);
        // Keeps the next press from pairing up with this one as a double-click.
        timestamp_ += 2 * QTest::mouseDoubleClickInterval;
    }

    void click(Qt::MouseButton button = Qt::LeftButton)
    {
        press(button);
        release(button);
    }

    void doubleClick(Qt::MouseButton button = Qt::LeftButton)
    {
        press(button);
        buttons_ &= ~button;
        send(QEvent::MouseButtonRelease, button);
        press(button);
        release(button);
    }

private:
    void send(QEvent::Type type, Qt::MouseButton button)
    {
        timestamp_ += 10;
        const QPointF global = QPointF(window_->mapToGlobal(QPoint(0, 0))) + position_;
        qt_handleMouseEvent(window_, position_, global, buttons_, button, type, Qt::NoModifier,
                            timestamp_);
        QCoreApplication::processEvents();
    }

    QWindow *window_;
    QPointF position_;
    Qt::MouseButtons buttons_;
    static inline int timestamp_ = 1'000'000;
};

inline RgbColor ColorAt(const QImage &image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
            static_cast<std::uint8_t>(qBlue(pixel))};
}

// The colour in the middle of a surface pixel, at any device pixel ratio.
inline RgbColor SurfaceColorAt(const QImage &image, int x, int y)
{
    const qreal ratio = image.devicePixelRatio();
    return ColorAt(image, static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
}

inline QString Describe(RgbColor color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red).arg(color.green).arg(color.blue);
}

// What a surface pixel shows after drawing the palette and, optionally, the
// frame on one swatch. Worked out from the drawing rules, not the drawing
// code: a swatch's own pixels run from its left edge line up to the next
// edge line (the later swatch covers the line they share), and the 2-pixel
// frame covers the pixels either side of each of the swatch's edge lines.
// A position past the grid's right or bottom edge, which the last device
// pixel reaches where the grid ends inside it (128 x 1.2 is 153.6), counts
// as the grid's last pixel.
inline RgbColor ExpectedPixel(int x, int y, std::optional<SwatchNumber> highlight)
{
    x = std::clamp(x, 0, kGridWidth - 1);
    y = std::clamp(y, 0, kGridHeight - 1);
    if (highlight) {
        const BoxCorners box = *SwatchCorners(*highlight);
        const auto onLine = [](int pixel, int line) { return pixel == line - 1 || pixel == line; };
        const auto within = [](int pixel, int from, int to) {
            return pixel >= from - 1 && pixel <= to;
        };
        const bool vertical = (onLine(x, box.topLeft.x) || onLine(x, box.bottomRight.x)) &&
                              within(y, box.topLeft.y, box.bottomRight.y);
        const bool horizontal = (onLine(y, box.topLeft.y) || onLine(y, box.bottomRight.y)) &&
                                within(x, box.topLeft.x, box.bottomRight.x);
        if (vertical || horizontal)
            return kHighlightColor;
    }
    return SwatchOf(GridCell{x / kSwatchSize, y / kSwatchSize}).color;
}

// The first device pixel of the image that shows a colour it should not,
// described; empty when the whole image matches. At a whole device pixel
// ratio every device pixel must match its surface pixel exactly; at a
// fractional one a device pixel that straddles two surface pixels may show
// either of their colours, but never a blend and never anything else.
inline QString CompareSurface(const QImage &image, std::optional<SwatchNumber> highlight)
{
    const qreal ratio = image.devicePixelRatio();
    const auto covered = [ratio](int device) {
        const auto first = static_cast<int>(device / ratio);
        const auto last = static_cast<int>((device + 1) / ratio - 1e-9);
        return std::pair{first, last};
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto [top, bottom] = covered(y);
        for (int x = 0; x < image.width(); ++x) {
            const auto [left, right] = covered(x);
            const RgbColor actual = ColorAt(image, x, y);
            bool allowed = false;
            for (int sy = top; sy <= bottom && !allowed; ++sy)
                for (int sx = left; sx <= right && !allowed; ++sx)
                    allowed = actual == ExpectedPixel(sx, sy, highlight);
            if (!allowed)
                return QStringLiteral("device pixel (%1, %2) shows %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(Describe(actual), Describe(ExpectedPixel(left, top, highlight)));
        }
    }
    return {};
}

} // namespace swatchling::testing
