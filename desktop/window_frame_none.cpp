// Window systems where the toolkit's own window flags are all a program can
// ask for its frame, and where the toolkit knows the frame before the window
// is shown.
#include "window_frame.h"

#include <QWindow>

namespace swatchling {

void AskForMoveAndCloseFrame(QWindow &) {}

std::optional<Frame> FrameMargins(QWindow &window)
{
    return ToolkitFrame(window);
}

std::optional<Frame> ExpectedFrameMargins(QWindow &window)
{
    return FrameMargins(window);
}

void MoveToDevicePosition(QWindow &, QPoint) {}

bool ResizeWhereItIs(QWindow &, QSize)
{
    return false;
}

} // namespace swatchling
