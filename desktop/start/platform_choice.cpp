#include "start/platform_choice.h"

#include "start/compositor_interfaces.h"
#include "start/toolkit_start.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace swatchling {

namespace {

// The platforms Qt is to try, in order: Qt reads them in QT_QPA_PLATFORM,
// the rest of the start in the facts.
void TryFirst(PlatformFacts &facts, const QByteArray &platforms)
{
    qputenv("QT_QPA_PLATFORM", platforms);
    facts.platforms = platforms;
}

} // namespace

void PreferNativePlatform(PlatformFacts &facts)
{
    // Qt on Wayland takes a window whose frame callback comes late (over
    // 100 ms, as on a loaded machine) for hidden, and once it shows again
    // the window is drawn anew, without its selection frame. The window draws
    // only when something happens to it, so the check buys nothing.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"))
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", QByteArrayLiteral("0"));
    const QByteArray requested = facts.platforms;
    const bool waylandRequested = facts.WaylandFirst();
    const bool waylandSession = !facts.waylandDisplay.value_or(QByteArray()).isEmpty() ||
                                qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (requested.isEmpty() ? !waylandSession : !waylandRequested)
        return;
    // A connection handed over by the parent can be made once only, and it
    // is the toolkit's: Qt's own order then, Wayland first.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        if (requested.isEmpty())
            TryFirst(facts, QByteArrayLiteral("wayland;xcb"));
        return;
    }
    // A compositor that cannot be asked would hang or end Qt's Wayland
    // platform too: it is not tried. Where the compositor draws no frames,
    // Qt's own title bar would offer minimise and maximise to a fixed
    // window; through the compositor's X server the compositor draws a frame
    // with Close only.
    const CompositorInterfaces &compositor = facts.Compositor();
    const std::optional<bool> drawsFrames = compositor.DrawsFrames();
    const bool x11 = !facts.xDisplay.isEmpty();
    if (!drawsFrames) {
        facts.waylandNotTried =
            "the Wayland display " + WaylandDisplayName() + " " + compositor.failure;
        if (waylandRequested || !x11)
            ExitStartFailed(QString::fromStdString(facts.waylandNotTried) +
                            (waylandRequested || x11
                                 ? QString()
                                 : QStringLiteral(", and no X display is set (DISPLAY)")));
        TryFirst(facts, QByteArrayLiteral("xcb"));
        return;
    }
    if (!waylandRequested)
        TryFirst(facts, !*drawsFrames && x11 ? QByteArrayLiteral("xcb;wayland")
                                             : QByteArrayLiteral("wayland;xcb"));
}

} // namespace swatchling
