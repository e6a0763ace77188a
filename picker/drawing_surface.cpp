#include "drawing_surface.h"

#include "look.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <utility>

namespace swatchling {

namespace {

// Writes solid rectangles of device pixels, already clipped to the image,
// in order. The common row of 16 pixels (a swatch's width at scale 1) has a
// fixed size that the compiler turns into a few wide stores.
void WriteFills(uchar *pixels, qsizetype stride, const DeviceFill *fills, std::size_t count)
{
    for (const DeviceFill *fill = fills; fill != fills + count; ++fill) {
        const int width = fill->right - fill->left + 1;
        uchar *line = pixels + fill->top * stride + fill->left * qsizetype{sizeof(QRgb)};
        if (width == 16) {
            for (int y = fill->top; y <= fill->bottom; ++y, line += stride)
                std::fill_n(reinterpret_cast<QRgb *>(line), 16, fill->pixel);
            continue;
        }
        for (int y = fill->top; y <= fill->bottom; ++y, line += stride) {
            auto *const row = reinterpret_cast<QRgb *>(line);
            int x = 0;
#if defined(__SSE2__)
            const __m128i four = _mm_set1_epi32(static_cast<int>(fill->pixel));
            for (; x + 4 <= width; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), four);
#endif
            for (; x < width; ++x)
                row[x] = fill->pixel;
        }
    }
}

// Rows start on cache lines, so that a swatch's 64-byte run of pixels is one
// line, not the halves of two: QImage's own buffers are only 16-byte aligned.
constexpr std::size_t kRowAlignment = 64;

void FreeAligned(void *buffer)
{
    ::operator delete[](buffer, std::align_val_t{kRowAlignment});
}

QImage AlignedImage(int width, int height)
{
    const auto alignment = static_cast<qsizetype>(kRowAlignment);
    const qsizetype stride =
        (width * qsizetype{sizeof(QRgb)} + alignment - 1) / alignment * alignment;
    auto *const buffer = static_cast<uchar *>(::operator new[](
        static_cast<std::size_t>(stride * height), std::align_val_t{kRowAlignment}));
    return QImage(buffer, width, height, stride, QImage::Format_RGB32, FreeAligned, buffer);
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
void DrawingSurface::FillBox(const BoxCorners &corners, RgbColor color)
{
    const BoxFill box{corners, color};
    FillBoxes(std::span(&box, 1));
}

// Converts the boxes to device pixels, then writes them in one pass, in the
// order given.
void DrawingSurface::FillBoxes(std::span<const BoxFill> boxes)
{
    std::array<DeviceFill, kFillsAtOnce> fills;
    std::size_t count = 0;
    for (const BoxFill &box : boxes) {
        const auto [left, top] = box.corners.topLeft;
        const auto [right, bottom] = box.corners.bottomRight;
        if (const auto fill =
                clipToImage(toDevice(std::min(left, right)), toDevice(std::min(top, bottom)),
                            toDevice(std::max(left, right)) - 1,
                            toDevice(std::max(top, bottom)) - 1, ToQRgb(box.color))) {
            fills[count++] = *fill;
            if (count == fills.size()) {
                writeFills(fills.data(), count);
                count = 0;
            }
        }
        if (drawWidth_ > 1) {
            writeFills(fills.data(), count);
            count = 0;
            OutlineBox(box.corners, box.color);
        }
    }
    writeFills(fills.data(), count);
}

void DrawingSurface::OutlineBox(const BoxCorners &corners, RgbColor color)
{
    const auto [left, top] = corners.topLeft;
    const auto [right, bottom] = corners.bottomRight;
    const QRgb pixel = ToQRgb(color);
    std::array<DeviceFill, 4> fills;
    std::size_t count = 0;
    for (const auto &[fromX, toX, fromY, toY] :
         {std::array{left, right, top, top}, std::array{left, right, bottom, bottom},
          std::array{left, left, top, bottom}, std::array{right, right, top, bottom}}) {
        if (const auto fill = lineFill(fromX, toX, fromY, toY, pixel))
            fills[count++] = *fill;
    }
    writeFills(fills.data(), count);
}

// A line of the current width from one edge line to another. A line of
// width w on edge e covers the surface pixels e - w/2 up to e - w/2 + w:
// width 1 is the pixel right of or below the edge, width 2 straddles it.
std::optional<DeviceFill> DrawingSurface::lineFill(int fromX, int toX, int fromY, int toY,
                                                   QRgb pixel) const
{
    const int width = std::max(drawWidth_, 1);
    const int before = width / 2;
    return clipToImage(toDevice(std::min(fromX, toX) - before),
                       toDevice(std::min(fromY, toY) - before),
                       toDevice(std::max(fromX, toX) - before + width) - 1,
                       toDevice(std::max(fromY, toY) - before + width) - 1, pixel);
}

std::optional<DeviceFill> DrawingSurface::clipToImage(int left, int top, int right, int bottom,
                                                      QRgb pixel) const
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, imageSize_.width() - 1);
    bottom = std::min(bottom, imageSize_.height() - 1);
    if (left > right || top > bottom)
        return std::nullopt;
    return DeviceFill{left, top, right, bottom, pixel};
}

// Writes the pixels straight into the image memory: solid, never blended,
// and far cheaper than a painter for the few dozen boxes of every pointer
// move.
void DrawingSurface::writeFills(const DeviceFill *fills, std::size_t count)
{
    if (count == 0)
        return;
    Q_ASSERT(image_.constBits() == pixels_);
    WriteFills(pixels_, stride_, fills, count);

    // The repaint from the image is the toolkit's business, not the caller's:
    // it is asked for once per region, however many boxes land in it.
    bool grown = false;
    for (const DeviceFill *fill = fills; fill != fills + count; ++fill) {
        if (fill->left < pendingLeft_ || fill->top < pendingTop_ || fill->right > pendingRight_ ||
            fill->bottom > pendingBottom_) {
            pendingLeft_ = std::min(pendingLeft_, fill->left);
            pendingTop_ = std::min(pendingTop_, fill->top);
            pendingRight_ = std::max(pendingRight_, fill->right);
            pendingBottom_ = std::max(pendingBottom_, fill->bottom);
            grown = true;
        }
    }
    if (grown)
        requestRepaint(
            QRect(QPoint(pendingLeft_, pendingTop_), QPoint(pendingRight_, pendingBottom_)));
}

void DrawingSurface::clearPendingRepaint()
{
    pendingLeft_ = pendingTop_ = std::numeric_limits<int>::max();
    pendingRight_ = pendingBottom_ = std::numeric_limits<int>::min();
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

bool DrawingSurface::matchImageToScreen()
{
    const qreal ratio = devicePixelRatioF();
    if (!image_.isNull() && image_.devicePixelRatio() == ratio)
        return false;

    image_ = AlignedImage(ToDevice(kGridWidth, ratio), ToDevice(kGridHeight, ratio));
    image_.setDevicePixelRatio(ratio);
    image_.fill(palette().color(QPalette::Button));
    imageSize_ = image_.size();
    stride_ = image_.bytesPerLine();
    pixels_ = image_.bits();
    wholeRatio_ = ratio == std::floor(ratio) ? static_cast<int>(ratio) : 0;
    clearPendingRepaint();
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
    clearPendingRepaint();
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
