// What the window asks of the window manager about its frame, on window
// systems that let a program ask: on X11 through the connection the toolkit
// already holds. Elsewhere each request does nothing and answers nothing.
#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace swatchling {

// A frame that can be moved and closed, and nothing else: no resizing, no
// minimise, no maximise. Call it after the window exists, before it is shown.
void AskForMoveAndCloseFrame(QWindow &window);

// The frame around the window, as the window system tells; nothing while
// an X11 window manager has not yet said.
std::optional<QMargins> FrameMargins(QWindow &window);

// Before the window is first shown: the frame it will get. On X11, none
// without a window manager, and what the manager answers when asked (it
// waits a moment for the answer); nothing when the manager does not answer.
// Elsewhere the toolkit's own account.
std::optional<QMargins> ExpectedFrameMargins(QWindow &window);

} // namespace swatchling
