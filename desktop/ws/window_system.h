// What the window asks of the window manager about its frame, on window
// systems that let a program ask: on X11 through the connection the toolkit
// already holds. Elsewhere each request does nothing and answers nothing.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <optional>

class QWindow;

namespace swatchling {

// A frame's sides as the window system counts them: in device pixels on X11,
// where a window can also be placed to the device pixel; in the toolkit's own
// pixels elsewhere.
struct Frame {
    QMargins sides;
    bool inDevicePixels = false;
};

// The frame as the toolkit itself knows it: all there is to know where the
// window system is not asked (another platform, or none that offers more).
Frame ToolkitFrame(QWindow &window);

// A frame that can be moved and closed, and nothing else: no resizing, no
// minimise, no maximise. Call it after the window exists, before it is shown.
void AskForMoveAndCloseFrame(QWindow &window);

// The frame around the window, as the window system tells; nothing while
// an X11 window manager has not yet said.
std::optional<Frame> FrameMargins(QWindow &window);

// Before the window is first shown: the frame it will get. On X11, none
// without a window manager, and what the manager answers when asked (it
// waits a moment for the answer); nothing when the manager does not answer.
// Elsewhere the toolkit's own account.
std::optional<Frame> ExpectedFrameMargins(QWindow &window);

// Moves the client area's top-left to a place in device pixels, for a window
// system that counts frames in them; elsewhere it does nothing. Call it after
// the toolkit has been given the nearest place of its own, which is what
// tells the window manager that the program chose the place.
void MoveToDevicePosition(QWindow &window, QPoint device);

// Asks for the window at a size in the toolkit's pixels, its client area's
// top-left staying on the device pixel where it is; false where the window
// system takes no such request, and the toolkit must resize it.
bool ResizeWhereItIs(QWindow &window, QSize size);

} // namespace swatchling
