// Whether the Wayland compositor lets a client without a window take the
// clipboard (the data-control protocol), as wl-copy does.
#pragma once

#include <optional>

namespace swatchling {

// Reads the compositor's list of interfaces (compositor_interfaces.h) and
// looks in it for data control; nothing when it could not be asked.
std::optional<bool> CompositorOffersDataControl();

} // namespace swatchling
