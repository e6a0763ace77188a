#include "ws/x11/clipboard_keeping.h"

#include "start/platform_facts.h"
#include "ws/x11/x11_requests.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace swatchling {

namespace {

// Whether the X server is a Wayland compositor's: Xwayland names its
// outputs XWAYLAND0 and on, and from release 23.1 announces an extension of
// that name too. None where the server does not answer.
std::optional<bool> ServerIsXwayland(xcb_connection_t *connection)
{
    constexpr std::string_view kName = "XWAYLAND";
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
            return screen->name().startsWith(QLatin1String(kName.data(), kName.size()));
        }))
        return true;
    const Reply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        connection,
        xcb_query_extension(connection, static_cast<std::uint16_t>(kName.size()), kName.data()),
        nullptr));
    if (!extension)
        return std::nullopt;
    return extension->present != 0;
}

} // namespace

bool ClipboardManagerRuns(xcb_connection_t *connection)
{
    const xcb_atom_t manager = Atom(connection, "CLIPBOARD_MANAGER", AtomIfMissing::None);
    if (manager == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The window's own X server decides, and the compositor the session names;
// where either cannot be asked, the keeper runs, since a second copy costs
// less than none. The compositors that offer the data-control protocol (sway,
// KWin) leave keeping the clipboard to the clients that use it; those that
// offer none (GNOME's mutter, weston) keep a copy themselves.
bool CompositorKeepsText(xcb_connection_t *connection, PlatformFacts &facts)
{
    return facts.waylandDisplay && ServerIsXwayland(connection) == std::optional(true) &&
           facts.Compositor().OffersDataControl() == std::optional(false);
}

} // namespace swatchling
