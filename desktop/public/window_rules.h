// What the window keeps to with the desktop around it, whatever a window
// manager, a compositor or another client asks: it opens centred, frame
// included, on the monitor the person starting it is at, in a frame that can
// be moved and closed and nothing else; it stays in the normal state, at its
// fixed size, where it is; and a window that another client destroys closes
// as a close would. The window system is the one the start chose; the window
// only hands it on.
#pragma once

#include <QPointF>
#include <QSize>

#include <functional>
#include <optional>

class QWindow;

namespace swatchling {

class WindowSystem;

// Attaches the rules to a window that exists and is about to be shown for
// the first time; they live as long as it, and the window system must outlive
// it. `shownAnew` runs whenever the window system shows the window after it
// was not shown: on the first show, before the window maps, so that its first
// expose finds the drawing done, and after every unmap, but not where the
// rules hid and showed it again themselves (a window that never left the
// screen for the person using it).
void KeepWindowRules(WindowSystem &windowSystem, QWindow &window, QSize fixedSize,
                     std::function<void()> shownAnew);

// Where the window system has the pointer, in the toolkit's global
// coordinates; nothing where the toolkit knows only the place it was last
// told (Wayland).
std::optional<QPointF> PointerPlaceOn(const WindowSystem &windowSystem);

} // namespace swatchling
