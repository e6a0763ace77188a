// The list of interfaces a Wayland compositor offers, read directly from it,
// outside the toolkit, and what it tells: before the toolkit starts, whether
// the compositor draws frames, to choose the platform; at the end, whether
// it offers data control, to know who keeps the clipboard.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swatchling {

struct CompositorInterfaces {
    // The names it announced; nothing when it could not be asked.
    std::optional<std::vector<std::string>> names;
    // Where it could not be asked, what failed, as the end of a sentence
    // ("did not answer within 2 s").
    std::string failure;

    // Whether it offers any of these; nothing when it could not be asked.
    std::optional<bool> OffersAny(std::span<const std::string_view> interfaces) const;
    // Whether it draws window frames itself (server-side decorations).
    std::optional<bool> DrawsFrames() const;
    // Whether it lets a client without a window take the clipboard (the
    // data-control protocol), as wl-copy does.
    std::optional<bool> OffersDataControl() const;
};

// Connects to the Wayland display as every client finds it (WAYLAND_DISPLAY,
// a full path or a name under XDG_RUNTIME_DIR, else wayland-0), reads the
// compositor's list of interfaces and hangs up, all within a couple of
// seconds however the compositor behaves, and without a word from the
// client library on stderr. A socket handed over in WAYLAND_SOCKET is left
// for the toolkit: it can be connected once only.
CompositorInterfaces ListCompositorInterfaces();

// The display as the call above names it, for messages: "'wayland-1'
// (/run/user/1000/wayland-1)".
std::string WaylandDisplayName();

} // namespace swatchling
