#include "ws/wayland/wayland_window_system.h"

#include "start/compositor_interfaces.h"
#include "start/platform_facts.h"

namespace swatchling {

namespace {

// wl-copy of Debian's wl-clipboard stays in the foreground, so that one that
// cannot start is seen to end; the session of its own keeps it from the
// terminal's signals.
const HelperProgram kWlCopy{"wl-copy",
                            {"wl-copy", "--foreground", "--type", "text/plain", nullptr}};

} // namespace

// Asked at the start, where the choice of platform has mostly asked already:
// never at the end, when the compositor may have gone.
WaylandWindowSystem::WaylandWindowSystem(PlatformFacts &facts)
    : clientsKeepClipboard_(facts.Compositor().OffersDataControl().value_or(false))
{
}

QString WaylandWindowSystem::DisplayName() const
{
    return QString::fromStdString("the Wayland display " + WaylandDisplayName());
}

// The compositors that offer data control (sway, KWin) leave keeping the
// clipboard to the clients that use it, as wl-copy does; those that offer
// none (GNOME's mutter, weston) keep a copy themselves, and wl-copy would need
// a window of its own there.
std::optional<HelperProgram> WaylandWindowSystem::ClipboardKeeper()
{
    if (clientsKeepClipboard_)
        return kWlCopy;
    return std::nullopt;
}

} // namespace swatchling
