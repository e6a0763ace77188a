// Whether the Wayland compositor draws window frames itself (server-side
// decorations), asked of it directly before the toolkit starts.
#pragma once

#include <optional>
#include <string>

namespace swatchling {

struct CompositorAnswer {
    // True when it offers to draw frames; nothing when it could not be asked.
    std::optional<bool> drawsFrames;
    // Where it could not be asked, what failed, as the end of a sentence
    // ("did not answer within 2 s").
    std::string failure;
};

// Connects to the Wayland display as every client finds it (WAYLAND_DISPLAY,
// a full path or a name under XDG_RUNTIME_DIR, else wayland-0), reads the
// compositor's list of interfaces and hangs up, all within a couple of
// seconds however the compositor behaves. A socket handed over in
// WAYLAND_SOCKET is left for the toolkit: it can be connected once only.
CompositorAnswer AskCompositorAboutFrames();

// The display as the question above names it, for messages: "wayland-1
// (/run/user/1000/wayland-1)".
std::string WaylandDisplayName();

} // namespace swatchling
