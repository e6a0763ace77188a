// The pointer's arrival on a window's widgets, whatever batches the window
// system delivers it in.
#pragma once

#include <QPointF>

#include <functional>
#include <optional>

class QWindow;

namespace swatchling {

// Where the window system has the pointer, in the toolkit's global
// coordinates, or nothing where it cannot be asked.
using PointerPlace = std::function<std::optional<QPointF>()>;

// Qt Widgets takes a leave of the window followed, in the same batch of
// window-system events, by an enter of the same window (a quick move out
// and back, or a busy program; Wayland compositors send both at once) for a
// move within the window, and the widget under the pointer never gets its
// enter. Each leave of the window is held back until the events in hand
// have been delivered, so that an enter after it reaches the widget under
// the pointer, after the leave. Where no enter came, but the pointer is back
// over the window (the toolkit's Windows platform now and then tells no
// arrival for the first move after a leave), it arrives where it is.
void KeepPointerArrivals(QWindow &window, PointerPlace place);

} // namespace swatchling
