#include "window_frame.h"

#include <QWindow>

namespace swatchling {

Frame ToolkitFrame(QWindow &window)
{
    return Frame{window.frameMargins()};
}

} // namespace swatchling
