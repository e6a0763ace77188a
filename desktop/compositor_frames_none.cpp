// Platforms without Wayland.
#include "compositor_frames.h"

namespace swatchling {

CompositorAnswer AskCompositorAboutFrames()
{
    return {std::nullopt, "is not supported on this platform"};
}

std::string WaylandDisplayName()
{
    return {};
}

} // namespace swatchling
