// Platforms without Wayland.
#include "compositor_frames.h"

namespace swatchling {

std::optional<bool> CompositorDrawsFrames(std::string_view, std::string_view)
{
    return std::nullopt;
}

} // namespace swatchling
