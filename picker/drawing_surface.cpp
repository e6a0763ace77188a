#include "drawing_surface.h"

#include "look.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace swatchling {

DrawingSurface::DrawingSurface(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPaletteBorderWidth);
    setFixedSize(kPaletteWidth, kPaletteHeight);
    // paintEvent covers every pixel itself, so nothing behind it is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    MatchImageToScreen();
}

// A box covers its pixels from the near corner up to the far corner's edge
// lines, which belong to the boxes beyond them; a wider pen adds its outline.
void DrawingSurface::FillBoxes(std::span<const BoxFill> boxes)
{
    for (const auto &[corners, color] : boxes) {
        Fill(corners.topLeft.x, corners.topLeft.y, corners.bottomRight.x, corners.bottomRight.y,
             color);
        if (drawWidth_ > 1)
            Outline(corners, color);
    }
    update(contentsRect());
}

void DrawingSurface::OutlineBox(const BoxCorners &corners, RgbColor color)
{
    Outline(corners, color);
    update(contentsRect());
}

// Four lines of the current width along the box's edge lines. A line of
// width w on edge e covers the pixels e - w/2 up to e - w/2 + w: width 1 is
// the pixel right of or below the edge, width 2 straddles it.
void DrawingSurface::Outline(const BoxCorners &corners, RgbColor color)
{
    const auto [left, top] = corners.topLeft;
    const auto [right, bottom] = corners.bottomRight;
    const int width = std::max(drawWidth_, 1);
    const int before = width / 2;
    for (const auto &[fromX, toX, fromY, toY] :
         {std::array{left, right, top, top}, std::array{left, right, bottom, bottom},
          std::array{left, left, top, bottom}, std::array{right, right, top, bottom}}) {
        Fill(std::min(fromX, toX) - before, std::min(fromY, toY) - before,
             std::max(fromX, toX) - before + width, std::max(fromY, toY) - before + width, color);
    }
}

// The pixels from one pair of edge lines up to, not including, the other,
// cut at the image's border. Both ends of every span round to device pixels
// the same way, halves away from zero as the toolkit rounds, so that
// neighbouring boxes tile without gaps at any device pixel ratio.
void DrawingSurface::Fill(int fromX, int fromY, int toX, int toY, RgbColor color)
{
    const qreal ratio = image_.devicePixelRatio();
    const auto toDevice = [ratio](int edge) { return qRound(edge * ratio); };
    const int left = std::max(toDevice(std::min(fromX, toX)), 0);
    const int top = std::max(toDevice(std::min(fromY, toY)), 0);
    const int right = std::min(toDevice(std::max(fromX, toX)), image_.width());
    const int bottom = std::min(toDevice(std::max(fromY, toY)), image_.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb pixel = qRgb(color.red, color.green, color.blue);
    const qsizetype stride = image_.bytesPerLine();
    uchar *line = image_.bits() + top * stride;
    for (int y = top; y < bottom; ++y, line += stride) {
        QRgb *const row = reinterpret_cast<QRgb *>(line);
        std::fill(row + left, row + right, pixel);
    }
}

bool DrawingSurface::MatchImageToScreen()
{
    const qreal ratio = devicePixelRatioF();
    if (!image_.isNull() && image_.devicePixelRatio() == ratio)
        return false;

    image_ = QImage((QSizeF(kGridWidth, kGridHeight) * ratio).toSize(), QImage::Format_RGB32);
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
        if (MatchImageToScreen())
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
}

void DrawingSurface::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    emit mouseMoved(SurfacePosition(*event) - QPointF(contentsRect().topLeft()));
}

void DrawingSurface::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved(SurfacePosition(*event) - QPointF(contentsRect().topLeft()));
}

// The widget-local position of a pointer event may have been rounded to whole
// pixels on its way here, while the window-local one keeps the fractions that
// a scaled screen produces. The window-local one is used wherever it agrees
// with the local one; an event made up by hand may carry no such position.
QPointF DrawingSurface::SurfacePosition(const QSinglePointEvent &event) const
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
