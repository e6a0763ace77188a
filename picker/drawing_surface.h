// A bordered drawing area that keeps what is drawn on it in a persistent
// image and repaints itself from that image whenever the toolkit asks.
#pragma once

#include "swatch_grid.h"

#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPointF>
#include <QRgb>

#include <cstddef>
#include <limits>
#include <optional>
#include <span>

namespace swatchling {

// One box of the filled form: its corners in surface pixels, and its colour.
struct BoxFill {
    BoxCorners corners;
    RgbColor color;
};

// A solid rectangle of device pixels, both corners included, on its way into
// a drawing surface's image.
struct DeviceFill {
    int left;
    int top;
    int right;
    int bottom;
    QRgb pixel;
};

class DrawingSurface : public QFrame {
    Q_OBJECT

public:
    explicit DrawingSurface(QWidget *parent = nullptr);

    // The two box forms: outline and inside in one colour, or the outline
    // alone, drawn at the current DrawWidth. Corners are in surface pixels.
    void FillBox(const BoxCorners &corners, RgbColor color);
    void OutlineBox(const BoxCorners &corners, RgbColor color);
    // The filled form for many boxes, drawn in the order given: the same
    // pixels as one FillBox after another, in one pass.
    void FillBoxes(std::span<const BoxFill> boxes);

    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int width) { drawWidth_ = width; }

    // The persistent image, at device resolution.
    const QImage &image() const { return image_; }

signals:
    // Pointer position in surface coordinates (origin inside the border);
    // during a drag that began here it may lie far outside. The pointer
    // arriving over the area counts as a move to where it arrived: some
    // platforms report a jump onto the area as an enter and no motion.
    void mouseMoved(QPointF position);
    // The primary button pressed and released over the area; of a
    // double-click only the first click counts.
    void clicked();
    // The image had to be made anew (the device pixel ratio changed): what
    // was drawn on it is gone.
    void surfaceLost();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointF surfacePosition(const QSinglePointEvent &event) const;
    bool matchImageToScreen();
    // The device pixel that a surface pixel edge falls on; rounding both
    // ends of every span the same way makes neighbouring boxes tile without
    // gaps. Halves round away from zero.
    static int ToDevice(int surfacePixel, qreal ratio)
    {
        const qreal device = surfacePixel * ratio;
        return device >= 0 ? static_cast<int>(device + 0.5) : -static_cast<int>(0.5 - device);
    }
    int toDevice(int surfacePixel) const
    {
        return wholeRatio_ != 0 ? surfacePixel * wholeRatio_
                                : ToDevice(surfacePixel, image_.devicePixelRatio());
    }
    std::optional<DeviceFill> lineFill(int fromX, int toX, int fromY, int toY, QRgb pixel) const;
    std::optional<DeviceFill> clipToImage(int left, int top, int right, int bottom,
                                          QRgb pixel) const;
    void writeFills(const DeviceFill *fills, std::size_t count);
    void clearPendingRepaint();

    static constexpr std::size_t kFillsAtOnce = 128;
    void requestRepaint(QRect deviceRect);

    QImage image_;
    // Read on every box, so kept at hand rather than asked of the image.
    // After the image is made nothing here calls a non-const function of it,
    // so its pixels stay where pixels_ points for as long as it lives.
    uchar *pixels_ = nullptr;
    QSize imageSize_;
    qsizetype stride_ = 0;
    int wholeRatio_ = 1; // the device pixel ratio when whole, else 0
    int drawWidth_ = 1;
    bool clickArmed_ = false;
    // Image pixels already asked to be repainted, both corners included.
    int pendingLeft_ = std::numeric_limits<int>::max();
    int pendingTop_ = std::numeric_limits<int>::max();
    int pendingRight_ = std::numeric_limits<int>::min();
    int pendingBottom_ = std::numeric_limits<int>::min();
};

} // namespace swatchling
