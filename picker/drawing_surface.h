// A bordered drawing area that keeps what is drawn on it in a persistent
// image and repaints itself from that image whenever the toolkit asks.
#pragma once

#include "swatch_grid.h"

#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QPointF>

#include <span>

namespace swatchling {

// One box of the filled form: its corners in surface pixels, and its colour.
struct BoxFill {
    BoxCorners corners;
    RgbColor color;
};

class DrawingSurface : public QFrame {
    Q_OBJECT

public:
    explicit DrawingSurface(QWidget *parent = nullptr);

    // The two box forms, drawn at the current DrawWidth: outline and inside
    // in one colour, for many boxes in the order given; or the outline
    // alone. Corners are in surface pixels. Each call has the surface
    // repaint itself from the image in due course.
    void FillBoxes(std::span<const BoxFill> boxes);
    void OutlineBox(const BoxCorners &corners, RgbColor color);

    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int width) { drawWidth_ = width; }

    // The persistent image, at device resolution.
    const QImage &Image() const { return image_; }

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
    QPointF SurfacePosition(const QSinglePointEvent &event) const;
    bool MatchImageToScreen();
    void Outline(const BoxCorners &corners, RgbColor color);
    void Fill(int fromX, int fromY, int toX, int toY, RgbColor color);

    QImage image_;
    int drawWidth_ = 1;
    bool clickArmed_ = false;
};

} // namespace swatchling
