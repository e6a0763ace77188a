#include "drawing_surface.h"

#include "look.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace swatchling {

namespace {

// The device pixel that a surface pixel edge falls on; rounding both ends of
// every span the same way makes neighbouring boxes tile without gaps.
int ToDevice(int surfacePixel, qreal ratio)
{
    return static_cast<int>(std::lround(surfacePixel * ratio));
}

QRgb ToQRgb(RgbColor color)
{
    return qRgb(color.red, color.green, color.blue);
}

} // namespace

DrawingSurface::DrawingSurface(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPaletteBorderWidth);
    setFixedSize(kPaletteWidth, kPaletteHeight);
    // paintEvent covers every pixel itself, so nothing behind it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    matchImageToScreen();
}

void DrawingSurface::FillBox(BoxCorners corners, RgbColor color)
{
    fillDeviceRect(deviceSpan(corners.topLeft.x, corners.bottomRight.x, corners.topLeft.y,
                              corners.bottomRight.y),
                   color);
}

void DrawingSurface::OutlineBox(BoxCorners corners, RgbColor color)
{
    const auto [left, top] = corners.topLeft;
    const auto [right, bottom] = corners.bottomRight;
    fillDeviceRect(deviceSpan(left, right, top, top), color);
    fillDeviceRect(deviceSpan(left, right, bottom, bottom), color);
    fillDeviceRect(deviceSpan(left, left, top, bottom), color);
    fillDeviceRect(deviceSpan(right, right, top, bottom), color);
}

// The device rectangle covered by a pen of the current width drawn from one
// edge line to another. A line of width w on edge e covers the surface pixels
// e - w/2 up to e - w/2 + w: width 1 is the pixel right of or below the line,
// width 2 straddles it.
QRect DrawingSurface::deviceSpan(int fromX, int toX, int fromY, int toY) const
{
    const int width = std::max(drawWidth_, 1);
    const int before = width / 2;
    const qreal ratio = image_.devicePixelRatio();
    const int left = ToDevice(std::min(fromX, toX) - before, ratio);
    const int right = ToDevice(std::max(fromX, toX) - before + width, ratio);
    const int top = ToDevice(std::min(fromY, toY) - before, ratio);
    const int bottom = ToDevice(std::max(fromY, toY) - before + width, ratio);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Writes the pixels straight into the image: solid, never blended, and far
// cheaper than a painter for a few dozen boxes on every pointer move.
void DrawingSurface::fillDeviceRect(QRect rect, RgbColor color)
{
    rect &= image_.rect();
    if (rect.isEmpty())
        return;

    const QRgb pixel = ToQRgb(color);
    const qsizetype stride = image_.bytesPerLine();
    uchar *const bits = image_.bits();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto *const line = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill_n(line + rect.left(), rect.width(), pixel);
    }

    // The repaint from the image is the toolkit's business, not the caller's:
    // ask for it once per region, however many boxes land in it.
    const qreal ratio = image_.devicePixelRatio();
    const QPoint origin = contentsRect().topLeft();
    const QRect dirty(origin + QPoint(static_cast<int>(std::floor(rect.left() / ratio)),
                                      static_cast<int>(std::floor(rect.top() / ratio))),
                      origin +
                          QPoint(static_cast<int>(std::ceil((rect.right() + 1) / ratio)) - 1,
                                 static_cast<int>(std::ceil((rect.bottom() + 1) / ratio)) - 1));
    if (!pendingRepaint_.contains(dirty)) {
        pendingRepaint_ |= dirty;
        update(pendingRepaint_);
    }
}

bool DrawingSurface::matchImageToScreen()
{
    const qreal ratio = devicePixelRatioF();
    if (!image_.isNull() && image_.devicePixelRatio() == ratio)
        return false;

    image_ =
        QImage(ToDevice(kGridWidth, ratio), ToDevice(kGridHeight, ratio), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(palette().color(QPalette::Button));
    update();
    return true;
}

bool DrawingSurface::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        if (matchImageToScreen())
            emit surfaceLost();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

void DrawingSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(contentsRect().topLeft(), image_);
    pendingRepaint_ = QRect();
}

void DrawingSurface::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved(surfacePosition(*event) - QPointF(contentsRect().topLeft()));
}

// The widget-local position of a mouse event may have been rounded to whole
// pixels on its way here, while the window-local one keeps the fractions that
// a scaled screen produces. The window-local one is used wherever it agrees
// with the local one; an event made up by hand may carry no such position.
QPointF DrawingSurface::surfacePosition(const QMouseEvent &event) const
{
    const QPointF fromWindow = event.scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF offset = fromWindow - event.position();
    const bool agrees = qAbs(offset.x()) <= 0.5 && qAbs(offset.y()) <= 0.5;
    return agrees ? fromWindow : event.position();
}

void DrawingSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clickArmed_ = true;
    event->accept();
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool over = rect().contains(event->position().toPoint());
        if (std::exchange(clickArmed_, false) && over)
            emit clicked();
    }
    event->accept();
}

// The second press of a double-click is no click of its own.
void DrawingSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    clickArmed_ = false;
    event->accept();
}

} // namespace swatchling
