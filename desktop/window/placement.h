// Where the window opens: centred, frame included, on the monitor a person is
// looking at, and never so that its title bar is out of reach.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace swatchling {

// The monitor under the pointer, else the primary one, as desktops choose
// for a new window; among the primary one's siblings alone (one X screen's
// monitors), where the window opens. None where the toolkit knows no screen.
QScreen *ScreenToOpenOn();

// The top-left of the client area for the whole window, client area and
// frame, centred on a screen's available area. Along an axis where the whole
// window is larger than the area, its frame starts at the area's start
// instead (left, top), so that the title bar can still be grabbed. A frame
// that alone does not fit on the area cannot be the one the window gets and
// counts as none; one with sides below zero (Windows tells -1 for a fixed
// dialog's before it is shown) counts as told. Nothing overflows, whatever
// the sizes. All of it in one kind of pixel, the answer too.
QPoint CentredClientPosition(const QRect &available, QSize client, const QMargins &frame);

// How the toolkit's pixels on a screen map to device pixels: `ratio` device
// pixels to each, counted from the screen's top-left, which is the same
// point in both. A place in the toolkit's pixels goes to the nearest device
// pixel, as the toolkit maps it; a device pixel comes back as the nearest
// place in the toolkit's pixels, half a pixel going away from the screen's
// top-left, as the toolkit rounds.
struct ScreenPixels {
    QPoint origin;
    qreal ratio = 1;

    QPoint ToDevice(QPoint point) const;
    QRect ToDevice(const QRect &rect) const;
    QSize ToDevice(QSize size) const;
    QPoint FromDevice(QPoint device) const;
};

// CentredClientPosition where the frame is in device pixels and the window
// can be placed to the device pixel: the area and the client in the toolkit's
// pixels of the screen, the answer in device pixels.
QPoint CentredClientDevicePosition(const QRect &available, QSize client,
                                   const QMargins &deviceFrame, const ScreenPixels &screen);

} // namespace swatchling
