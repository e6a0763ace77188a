// Platforms without Wayland.
#include "start/compositor_interfaces.h"

namespace swatchling {

// With no names, each question about the compositor is answered with nothing, not false.
CompositorInterfaces ListCompositorInterfaces()
{
    return {std::nullopt, "is not supported on this platform"};
}

std::string WaylandDisplayName()
{
    return {};
}

} // namespace swatchling
