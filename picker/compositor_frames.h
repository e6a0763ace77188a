// Whether the Wayland compositor draws window frames itself (server-side
// decorations), asked of it directly before the toolkit starts.
#pragma once

#include <optional>
#include <string_view>

namespace swatchling {

// Connects to the Wayland socket named as WAYLAND_DISPLAY names it (a full
// path, or a name under runtimeDir), reads the compositor's list of
// interfaces and hangs up. True when it offers to draw frames; nothing when
// it cannot be asked (no socket, no answer, a platform without Wayland).
std::optional<bool> CompositorDrawsFrames(std::string_view socket, std::string_view runtimeDir);

} // namespace swatchling
