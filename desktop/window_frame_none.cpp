// Window systems where the toolkit's own window flags are all a program can
// ask for its frame, and where the toolkit knows the frame before the window
// is shown.
#include "window_frame.h"

#include <QWindow>

namespace swatchling {

void AskForMoveAndCloseFrame(QWindow &) {}

std::optional<QMargins> FrameMargins(QWindow &window)
{
    return window.frameMargins();
}

std::optional<QMargins> ExpectedFrameMargins(QWindow &window)
{
    return FrameMargins(window);
}

} // namespace swatchling
