#include "startup_guard.h"

#include "compositor_frames.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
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
// Qt's Wayland platform reports from a thread of its own.
std::recursive_mutex heldLock;
bool holding = false;
QList<HeldMessage> held;

// What start-up tried, for the one line printed where it fails: the
// platforms in the order Qt tries them, the X display, and what the
// Wayland compositor did when it was asked.
QByteArrayList triedPlatforms;
QByteArray xDisplay;
std::string waylandFailure;

// Below 15 bits a pixel Qt's X11 platform has no image format to draw in:
// the window would show black.
constexpr int kLeastDepth = 15;

// Qt's Wayland platform ends the process itself when its connection fails.
constexpr QLatin1String kWaylandConnectionLost("The Wayland connection");
constexpr QLatin1String kAvailablePlatforms("Available platform plugins are:");

QByteArray ArgumentAfter(int argc, char *argv[], const char *option)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0 ||
            (argv[i][0] == '-' && std::strcmp(argv[i] + 1, option) == 0))
            return QByteArray(argv[i + 1]);
    return {};
}

// The platform Qt tries first: the one named by -platform, else by
// QT_QPA_PLATFORM; empty for its default.
QByteArray RequestedPlatform(int argc, char *argv[])
{
    const QByteArray named = ArgumentAfter(argc, argv, "-platform");
    return named.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : named;
}

// The X display Qt's X11 platform connects to: -display, else DISPLAY.
QByteArray XDisplay(int argc, char *argv[])
{
    const QByteArray named = ArgumentAfter(argc, argv, "-display");
    return named.isEmpty() ? qgetenv("DISPLAY") : named;
}

QString Quoted(const QByteArray &text)
{
    return QLatin1Char('\'') + QString::fromLocal8Bit(text) + QLatin1Char('\'');
}

// The platforms Qt says it has, from its message on giving up.
QString AvailablePlatforms(const QString &fatal)
{
    const qsizetype at = fatal.indexOf(kAvailablePlatforms);
    if (at < 0)
        return {};
    QString list = fatal.mid(at + kAvailablePlatforms.size()).trimmed();
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    return list;
}

bool PluginMissing(const QByteArray &platform)
{
    const QString phrase =
        QStringLiteral("could not find the qt platform plugin \"%1\"").arg(QLatin1String(platform));
    for (const HeldMessage &message : held)
        if (message.text.contains(phrase, Qt::CaseInsensitive))
            return true;
    return false;
}

// What became of one platform Qt tried.
QString Attempt(const QByteArray &platform, const QString &available)
{
    const bool wayland = platform.startsWith("wayland");
    if (PluginMissing(platform)) {
        if (wayland || platform == "xcb")
            return QStringLiteral("Qt's %1 platform is not installed: install the package %2")
                .arg(wayland ? QStringLiteral("Wayland") : QStringLiteral("X11"),
                     wayland ? QStringLiteral("qt6-wayland") : QStringLiteral("qt6-qpa-plugins"));
        return QStringLiteral("there is no Qt display platform %1 (the platforms there are: %2)")
            .arg(Quoted(platform), available.isEmpty() ? QStringLiteral("none") : available);
    }
    if (platform == "xcb")
        return xDisplay.isEmpty()
                   ? QStringLiteral("no X display is set (DISPLAY)")
                   : QStringLiteral("cannot connect to the X display %1").arg(Quoted(xDisplay));
    if (wayland)
        return waylandFailure.empty() ? QStringLiteral("cannot connect to the Wayland display %1")
                                            .arg(QString::fromStdString(WaylandDisplayName()))
                                      : QString::fromStdString(waylandFailure);
    return QStringLiteral("the Qt display platform %1 could not start").arg(Quoted(platform));
}

[[noreturn]] void Exit(const QString &line)
{
    std::fprintf(stderr, "swatchling: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// One line for the whole failure, whatever Qt printed on the way: what was
// tried, and what became of it.
[[noreturn]] void GiveUp(const QString &fatal)
{
    if (triedPlatforms == QByteArrayList{"xcb"} && xDisplay.isEmpty() && !PluginMissing("xcb") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        Exit(QStringLiteral("no display to open the window on: start it from a desktop session, "
                            "or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)"));
    const QString available = AvailablePlatforms(fatal);
    QStringList attempts;
    for (const QByteArray &platform : triedPlatforms)
        attempts.append(Attempt(platform, available));
    // The compositor that could not be asked, and so was not tried.
    const bool waylandTried =
        std::any_of(triedPlatforms.cbegin(), triedPlatforms.cend(),
                    [](const QByteArray &p) { return p.startsWith("wayland"); });
    if (!waylandFailure.empty() && !waylandTried)
        attempts.append(QString::fromStdString(waylandFailure));
    QString line = attempts.join(QLatin1String("; "));
    // Where Qt gave up for a reason of its own, say it too.
    if (!fatal.isEmpty() && available.isEmpty())
        line += QLatin1String(": ") + fatal.simplified();
    Exit(line);
}

void HoldingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(heldLock);
    if (holding && text.startsWith(kWaylandConnectionLost)) {
        waylandFailure = "the Wayland display " + WaylandDisplayName() +
                         " failed while Qt started: " + text.toStdString();
        GiveUp({});
    }
    if (holding && type == QtFatalMsg)
        GiveUp(text);
    if (holding) {
        held.append({type, QByteArray(context.category), text});
        return;
    }
    lock.unlock();
    previousHandler(type, context, text);
}

// The toolkit may end the process with exit() before its window shows.
void ExitWhileHolding()
{
    const std::lock_guard lock(heldLock);
    if (holding)
        GiveUp(held.isEmpty() ? QString() : held.constLast().text);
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
    const QByteArray requested = RequestedPlatform(argc, argv);
    const bool waylandRequested = requested.startsWith("wayland");
    const bool waylandSession = !qgetenv("WAYLAND_DISPLAY").isEmpty() ||
                                qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
    if (requested.isEmpty() ? !waylandSession : !waylandRequested)
        return;
    // A connection handed over by the parent can be made once only, and it
    // is the toolkit's: Qt's own order then, Wayland first.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) {
        if (requested.isEmpty())
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("wayland;xcb"));
        return;
    }
    // A compositor that cannot be asked would hang or end Qt's Wayland
    // platform too: it is not tried. Where the compositor draws no frames,
    // Qt's own title bar would offer minimise and maximise to a fixed
    // window; through the compositor's X server the compositor draws a frame
    // with Close only.
    const CompositorAnswer answer = AskCompositorAboutFrames();
    const bool x11 = !XDisplay(argc, argv).isEmpty();
    if (!answer.drawsFrames) {
        waylandFailure = "the Wayland display " + WaylandDisplayName() + " " + answer.failure;
        if (waylandRequested || !x11)
            Exit(QString::fromStdString(waylandFailure) +
                 (waylandRequested || x11 ? QString()
                                          : QStringLiteral(", and no X display is set (DISPLAY)")));
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
        return;
    }
    if (!waylandRequested)
        qputenv("QT_QPA_PLATFORM", !*answer.drawsFrames && x11 ? QByteArrayLiteral("xcb;wayland")
                                                               : QByteArrayLiteral("wayland;xcb"));
}

StartupGuard::StartupGuard(int argc, char *argv[])
{
    const QByteArray platforms = RequestedPlatform(argc, argv);
    triedPlatforms.clear();
    for (const QByteArray &platform :
         (platforms.isEmpty() ? QByteArray("xcb") : platforms).split(';'))
        if (!platform.isEmpty())
            triedPlatforms.append(platform.split(':').constFirst());
    xDisplay = XDisplay(argc, argv);
    holding = true;
    previousHandler = qInstallMessageHandler(HoldingHandler);
    static const bool exitWatched = std::atexit(ExitWhileHolding) == 0;
    (void)exitWatched;
}

StartupGuard::~StartupGuard()
{
    Dismiss();
}

void StartupGuard::RequireScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString platform = QGuiApplication::platformName();
    const QString where = platform == QLatin1String("xcb")
                              ? QStringLiteral("the X display %1").arg(Quoted(xDisplay))
                              : QStringLiteral("Qt's display platform %1").arg(platform);
    if (!screen)
        Exit(QStringLiteral("%1 offers no screen to show the window on").arg(where));
    if (screen->depth() < kLeastDepth)
        Exit(QStringLiteral("the colour depth of %1, %2 bits, is not supported: the palette needs "
                            "at least %3 (24-bit colour, as desktops use)")
                 .arg(where)
                 .arg(screen->depth())
                 .arg(kLeastDepth));
}

void StartupGuard::Dismiss()
{
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        if (!holding)
            return;
        holding = false;
        messages = std::exchange(held, {});
    }
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &message : messages) {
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
