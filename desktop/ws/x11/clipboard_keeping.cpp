// The X11 part of the hand-off at the end, through the toolkit's own X
// connection: whether the X server keeps the copied text without the
// program, and the program's own keeper where it does not.
#include "clipboard_helper.h"

#include "compositor_interfaces.h"
#include "platform_facts.h"
#include "x11_requests.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace swatchling {

namespace {

// The keeper as installed relative to the program, serving the display the
// window was on whatever DISPLAY says.
ClipboardHelper X11Keeper(const PlatformFacts &facts)
{
    static const QByteArray path = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                   QLatin1String("/" SWATCHLING_KEEPER))
                                       .toLocal8Bit();
    return {path, {path.constData(), facts.xDisplay.constData(), nullptr}};
}

// Whether an X11 clipboard manager runs: CLIPBOARD_MANAGER has an owner.
bool X11ManagerRuns(xcb_connection_t *connection)
{
    const xcb_atom_t manager = Atom(connection, "CLIPBOARD_MANAGER", AtomIfMissing::None);
    if (manager == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Whether the X server is a Wayland compositor's: Xwayland names its
// outputs XWAYLAND0 and on, and from release 23.1 announces an extension of
// that name too. None where the server does not answer.
std::optional<bool> X11ServerIsXwayland(xcb_connection_t *connection)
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

std::optional<ClipboardHelper> X11ClipboardHelperNeeded(PlatformFacts &facts)
{
    xcb_connection_t *const connection = ToolkitX11Connection();
    if (!connection)
        return std::nullopt;
    if (X11ManagerRuns(connection))
        return std::nullopt;
    // On a Wayland compositor's X server: the compositor keeps what the X
    // clipboard held where it would keep a Wayland client's copy. The
    // window's own X server decides, not the environment; where either
    // cannot be asked, the keeper runs, since a second copy costs less than
    // none.
    if (X11ServerIsXwayland(connection) == std::optional(true) &&
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        facts.Compositor().OffersDataControl() == std::optional(false))
        return std::nullopt;
    return X11Keeper(facts);
}

} // namespace swatchling
