#include "startup.h"

#include "compositor_frames.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace swatchling {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
bool holding = false;
QList<HeldMessage> held;

bool Mentions(const char *phrase)
{
    for (const HeldMessage &message : held)
        if (message.text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return true;
    return false;
}

[[noreturn]] void GiveUp()
{
    const bool anyDisplay =
        qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const bool noPlugin = Mentions("could not find the qt platform plugin");
    if (noPlugin)
        std::fputs("swatchling: no Qt display platform could be loaded: install the package "
                   "qt6-qpa-plugins (X11) or qt6-wayland (Wayland)\n",
                   stderr);
    else if (!anyDisplay)
        std::fputs("swatchling: no display to open the window on: start it from a desktop "
                   "session, or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)\n",
                   stderr);
    else
        std::fprintf(stderr,
                     "swatchling: cannot connect to the display '%s': check that its server "
                     "is running and that DISPLAY or WAYLAND_DISPLAY names it\n",
                     qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
                             !qEnvironmentVariableIsSet("DISPLAY")
                         ? qgetenv("WAYLAND_DISPLAY").constData()
                         : qgetenv("DISPLAY").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// The platform Qt tries first: the one named by -platform, else by
// QT_QPA_PLATFORM; empty for its default.
QByteArray RequestedPlatform(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    return qgetenv("QT_QPA_PLATFORM");
}

void HoldingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && holding)
        GiveUp();
    if (holding) {
        held.append({type, QByteArray(context.category), text});
        return;
    }
    previousHandler(type, context, text);
}

} // namespace

void PreferNativePlatform(int argc, char *argv[])
{
    // Qt on Wayland takes a window whose frame callback comes late (over
    // 100 ms, as on a loaded machine) for hidden, and once it shows again
    // the window is drawn anew, without its selection frame. The window draws
    // only when something happens to it, so the check buys nothing.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"))
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", QByteArrayLiteral("0"));
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !RequestedPlatform(argc, argv).isEmpty())
        return;
    // A Wayland socket is found through XDG_RUNTIME_DIR unless named by a
    // full path; without either, trying Wayland would only print errors.
    const QByteArray socket = qgetenv("WAYLAND_DISPLAY");
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    const bool reachable = socket.startsWith('/') || !runtimeDir.isEmpty();
    const bool waylandSession =
        !socket.isEmpty() || qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (!waylandSession)
        return;
    // Where the compositor draws no frames, Qt's own title bar would offer
    // minimise and maximise to a fixed window; through the compositor's X
    // server the compositor draws a frame with Close only.
    const auto view = [](const QByteArray &bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    const bool ownTitleBar = reachable && qEnvironmentVariableIsSet("DISPLAY") &&
                             CompositorDrawsFrames(view(socket), view(runtimeDir)) == false;
    if (!reachable)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    else
        qputenv("QT_QPA_PLATFORM",
                ownTitleBar ? QByteArrayLiteral("xcb;wayland") : QByteArrayLiteral("wayland;xcb"));
}

StartupGuard::StartupGuard()
{
    holding = true;
    previousHandler = qInstallMessageHandler(HoldingHandler);
}

StartupGuard::~StartupGuard()
{
    Dismiss();
}

void StartupGuard::Dismiss()
{
    if (!holding)
        return;
    holding = false;
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : std::exchange(held, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previousHandler(message.type, context, message.text);
    }
}

InputMethodOff::InputMethodOff(int argc, char *argv[])
{
    const bool wayland = RequestedPlatform(argc, argv).startsWith("wayland");
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (qEnvironmentVariableIsSet(kVariables[i]))
            userValues_[i] = qgetenv(kVariables[i]);
        if (wayland)
            qunsetenv(kVariables[i]);
        else
            qputenv(kVariables[i], QByteArrayLiteral("none"));
    }
}

InputMethodOff::~InputMethodOff()
{
    Restore();
}

void InputMethodOff::Restore()
{
    if (std::exchange(restored_, true))
        return;
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (userValues_[i])
            qputenv(kVariables[i], *userValues_[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

std::jthread LoadFontsMeanwhile()
{
    try {
        return std::jthread([] { (void)QFontDatabase::families(); });
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace swatchling
