#include "drawing_surface.h"

#include "look.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <utility>

namespace swatchling {

namespace {

// The device pixel that a surface pixel edge falls on; rounding both ends of
// every span the same way makes neighbouring boxes tile without gaps.
// Halves round away from zero, as lround does, without its library call.
int ToDevice(int surfacePixel, qreal ratio)
{
    const qreal device = surfacePixel * ratio;
    return device >= 0 ? static_cast<int>(device + 0.5) : -static_cast<int>(0.5 - device);
}

// Fills rows of one colour. The common row of 16 pixels (a swatch at scale
// 1) is a fixed-size run that the compiler turns into a few wide stores,
// twice as wide again where the processor has AVX2.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
void FillRows(uchar *line, qsizetype stride, int rows, int width, QRgb pixel)
{
    if (width == 16) {
        for (int y = 0; y < rows; ++y, line += stride)
            std::fill_n(reinterpret_cast<QRgb *>(line), 16, pixel);
        return;
    }
    for (int y = 0; y < rows; ++y, line += stride) {
        auto *const row = reinterpret_cast<QRgb *>(line);
        int x = 0;
#if defined(__SSE2__)
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        for (; x + 4 <= width; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), four);
#endif
        for (; x < width; ++x)
            row[x] = pixel;
    }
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

// The pixels from the near corner up to the far corner's edge lines, which
// belong to the boxes beyond them; a wider pen adds its outline.
void DrawingSurface::FillBox(BoxCorners corners, RgbColor color)
{
    const auto [left, top] = corners.topLeft;
    const auto [right, bottom] = corners.bottomRight;
    fillDeviceRect(
        QRect(QPoint(toDevice(std::min(left, right)), toDevice(std::min(top, bottom))),
              QPoint(toDevice(std::max(left, right)) - 1, toDevice(std::max(top, bottom)) - 1)),
        color);
    if (drawWidth_ > 1)
        OutlineBox(corners, color);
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
    const int left = toDevice(std::min(fromX, toX) - before);
    const int right = toDevice(std::max(fromX, toX) - before + width);
    const int top = toDevice(std::min(fromY, toY) - before);
    const int bottom = toDevice(std::max(fromY, toY) - before + width);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Writes the pixels straight into the image: solid, never blended, and far
// cheaper than a painter for the few dozen boxes of every pointer move.
void DrawingSurface::fillDeviceRect(QRect rect, RgbColor color)
{
    const int left = std::max(rect.left(), 0);
    const int top = std::max(rect.top(), 0);
    const int right = std::min(rect.right(), imageSize_.width() - 1);
    const int bottom = std::min(rect.bottom(), imageSize_.height() - 1);
    if (left > right || top > bottom)
        return;

    uchar *const first = image_.bits() + top * stride_ + left * qsizetype{sizeof(QRgb)};
    FillRows(first, stride_, bottom - top + 1, right - left + 1, ToQRgb(color));

    // The repaint from the image is the toolkit's business, not the caller's:
    // it is asked for once per region, however many boxes land in it.
    const bool pending = !pendingRepaint_.isNull() && left >= pendingRepaint_.left() &&
                         right <= pendingRepaint_.right() && top >= pendingRepaint_.top() &&
                         bottom <= pendingRepaint_.bottom();
    if (!pending) {
        pendingRepaint_ |= QRect(QPoint(left, top), QPoint(right, bottom));
        requestRepaint(pendingRepaint_);
    }
}

// Widget pixels that show the given device pixels of the image.
void DrawingSurface::requestRepaint(QRect deviceRect)
{
    const qreal ratio = image_.devicePixelRatio();
    const QPoint origin = contentsRect().topLeft();
    const QPoint topLeft(static_cast<int>(std::floor(deviceRect.left() / ratio)),
                         static_cast<int>(std::floor(deviceRect.top() / ratio)));
    const QPoint bottomRight(static_cast<int>(std::ceil((deviceRect.right() + 1) / ratio)) - 1,
                             static_cast<int>(std::ceil((deviceRect.bottom() + 1) / ratio)) - 1);
    update(QRect(origin + topLeft, origin + bottomRight));
}

int DrawingSurface::toDevice(int surfacePixel) const
{
    return wholeRatio_ != 0 ? surfacePixel * wholeRatio_
                            : ToDevice(surfacePixel, image_.devicePixelRatio());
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
    imageSize_ = image_.size();
    stride_ = image_.bytesPerLine();
    wholeRatio_ = ratio == std::floor(ratio) ? static_cast<int>(ratio) : 0;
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
