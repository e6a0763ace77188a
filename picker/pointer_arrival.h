// The pointer's arrival on a window's widgets, whatever batches the window
// system delivers it in.
#pragma once

class QWindow;

namespace swatchling {

// Qt Widgets takes a leave of the window followed, in the same batch of
// window-system events, by an enter of the same window (a quick move out
// and back, or a busy program; Wayland compositors send both at once) for a
// move within the window, and the widget under the pointer never gets its
// enter. Each leave of the window is held back until the events in hand
// have been delivered, so that an enter after it reaches the widget under
// the pointer, after the leave.
void KeepPointerArrivals(QWindow &window);

} // namespace swatchling
