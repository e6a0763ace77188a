#include "drawing_surface.h"

#include "look.h"

#include <QColor>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <utility>

namespace swatchling {

namespace {

// The pixels from one edge line up to another, not including the far one:
// the line belongs to the box beyond it. The painter takes these to device
// pixels by rounding both ends of every span the same way, so that
// neighbouring boxes tile without gaps at any device pixel ratio.
QRect Span(int fromX, int fromY, int toX, int toY)
{
    return QRect(QPoint(std::min(fromX, toX), std::min(fromY, toY)),
                 QPoint(std::max(fromX, toX) - 1, std::max(fromY, toY) - 1));
}

QColor ToQColor(RgbColor color)
{
    return QColor(color.red, color.green, color.blue);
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

void DrawingSurface::FillBox(const BoxCorners &corners, RgbColor color)
{
    const BoxFill box{corners, color};
    FillBoxes(std::span(&box, 1));
}

// A box covers its pixels from the near corner up to the far corner's edge
// lines; a wider pen adds its outline.
void DrawingSurface::FillBoxes(std::span<const BoxFill> boxes)
{
    QPainter painter(&image_);
    for (const auto &[corners, color] : boxes) {
        painter.fillRect(Span(corners.topLeft.x, corners.topLeft.y, corners.bottomRight.x,
                              corners.bottomRight.y),
                         ToQColor(color));
        if (drawWidth_ > 1)
            outline(painter, corners, color);
    }
    update(contentsRect());
}

void DrawingSurface::OutlineBox(const BoxCorners &corners, RgbColor color)
{
    QPainter painter(&image_);
    outline(painter, corners, color);
    update(contentsRect());
}

// Four lines of the current width along the box's edge lines. A line of
// width w on edge e covers the pixels e - w/2 up to e - w/2 + w: width 1 is
// the pixel right of or below the edge, width 2 straddles it. The painter
// cuts them at the image's border.
void DrawingSurface::outline(QPainter &painter, const BoxCorners &corners, RgbColor color) const
{
    const auto [left, top] = corners.topLeft;
    const auto [right, bottom] = corners.bottomRight;
    const int width = std::max(drawWidth_, 1);
    const int before = width / 2;
    const QColor fill = ToQColor(color);
    for (const auto &[fromX, toX, fromY, toY] :
         {std::array{left, right, top, top}, std::array{left, right, bottom, bottom},
          std::array{left, left, top, bottom}, std::array{right, right, top, bottom}}) {
        painter.fillRect(Span(std::min(fromX, toX) - before, std::min(fromY, toY) - before,
                              std::max(fromX, toX) - before + width,
                              std::max(fromY, toY) - before + width),
                         fill);
    }
}

bool DrawingSurface::matchImageToScreen()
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
}

void DrawingSurface::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    emit mouseMoved(surfacePosition(*event) - QPointF(contentsRect().topLeft()));
}

void DrawingSurface::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved(surfacePosition(*event) - QPointF(contentsRect().topLeft()));
}

// The widget-local position of a pointer event may have been rounded to whole
// pixels on its way here, while the window-local one keeps the fractions that
// a scaled screen produces. The window-local one is used wherever it agrees
// with the local one; an event made up by hand may carry no such position.
QPointF DrawingSurface::surfacePosition(const QSinglePointEvent &event) const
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
