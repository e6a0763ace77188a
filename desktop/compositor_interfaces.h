// The list of interfaces a Wayland compositor offers, read directly from it,
// outside the toolkit: before the toolkit starts, to choose the platform, and
// at the end, to know who keeps the clipboard.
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
