#include "start/startup_guard.h"

#include "start/compositor_interfaces.h"
#include "start/platform_facts.h"
#include "start/qt_messages.h"
#include "start/toolkit_start.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace swatchling {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

namespace {

// Below 15 bits a pixel Qt's X11 platform has no image format to draw in:
// the window would show black.
constexpr int kLeastDepth = 15;

// The fewest device pixels per pixel that still draw a swatch's 1-pixel
// frame: a 16-pixel swatch keeps 4 device pixels.
constexpr qreal kLeastScale = 0.25;

QString Quoted(const QByteArray &text)
{
    return QLatin1Char('\'') + QString::fromLocal8Bit(text) + QLatin1Char('\'');
}

// The platforms Qt says it has, from its message on giving up.
QString AvailablePlatforms(const QString &fatal)
{
    const QString available = QtTextOf(QtSays::AvailablePlatforms);
    const qsizetype at = fatal.indexOf(available);
    if (at < 0)
        return {};
    QString list = fatal.mid(at + available.size()).trimmed();
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    return list;
}

} // namespace

// What start-up tried, for the one line printed where it fails: the
// platforms in the order Qt tries them, the X display, the Wayland display
// that could not be asked and so was not tried, and the Wayland connection
// Qt lost while it started; and the messages held meanwhile. The guard owns
// it.
struct StartState {
    QtMessageHandler previousHandler = nullptr;
    bool holding = false;
    QList<HeldMessage> held;
    QByteArrayList triedPlatforms;
    QByteArray xDisplay;
    std::string waylandNotTried;
    std::string waylandLost;

    bool HeldMessageSays(QtSays what, const QByteArray &platform) const;
    bool PluginMissing(const QByteArray &platform) const;
    std::optional<std::string> WaylandFailedWhileStarting() const;
    std::string WaylandFailure() const;
    QString Attempt(const QByteArray &platform, const QString &available) const;
    [[noreturn]] void GiveUp(const QString &fatal) const;
};

namespace {

// Qt's message handler and the exit watch, which are called with no context
// of their own, reach the guard's state here, under the lock: Qt's Wayland
// platform reports from a thread of its own.
std::recursive_mutex heldLock;
StartState *active = nullptr;

} // namespace

bool StartState::HeldMessageSays(QtSays what, const QByteArray &platform) const
{
    for (const HeldMessage &message : held)
        if (QtSaid(message.text, what, platform))
            return true;
    return false;
}

bool StartState::PluginMissing(const QByteArray &platform) const
{
    return HeldMessageSays(QtSays::PluginMissing, platform);
}

// Qt's Wayland platform gave up on a compositor that had answered the
// program's own question: the connection failed while Qt started. Qt 6.8
// does not say that its round trip failed, only what then failed for want of
// the compositor's answer; that is the reason given.
std::optional<std::string> StartState::WaylandFailedWhileStarting() const
{
    if (!waylandNotTried.empty() || !HeldMessageSays(QtSays::PluginFailed, "wayland"))
        return std::nullopt;
    for (const HeldMessage &message : held)
        if (message.category == kWaylandCategory &&
            QtSaid(message.text, QtSays::WaylandStartFailed)) {
            QString reason = message.text.trimmed();
            if (reason.endsWith(QLatin1Char('.')))
                reason.chop(1);
            return "the Wayland display " + WaylandDisplayName() +
                   " failed while Qt started: " + reason.toStdString();
        }
    return std::nullopt;
}

// What became of the Wayland display: lost while Qt started, else not tried
// because it could not be asked; empty where neither.
std::string StartState::WaylandFailure() const
{
    if (!waylandLost.empty())
        return waylandLost;
    return WaylandFailedWhileStarting().value_or(waylandNotTried);
}

// What became of one platform Qt tried.
QString StartState::Attempt(const QByteArray &platform, const QString &available) const
{
    const bool wayland = IsWaylandPlatform(platform);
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
        return WaylandFailure().empty() ? QStringLiteral("cannot connect to the Wayland display %1")
                                              .arg(QString::fromStdString(WaylandDisplayName()))
                                        : QString::fromStdString(WaylandFailure());
    return QStringLiteral("the Qt display platform %1 could not start").arg(Quoted(platform));
}

// One line for the whole failure, whatever Qt printed on the way: what was
// tried, and what became of it.
void StartState::GiveUp(const QString &fatal) const
{
    if (triedPlatforms == QByteArrayList{"xcb"} && xDisplay.isEmpty() && !PluginMissing("xcb") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        ExitStartFailed(
            QStringLiteral("no display to open the window on: start it from a desktop session, "
                           "or set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)"));
    const QString available = AvailablePlatforms(fatal);
    QStringList attempts;
    for (const QByteArray &platform : triedPlatforms)
        attempts.append(Attempt(platform, available));
    // The compositor that could not be asked, and so was not tried.
    const bool waylandTried =
        std::any_of(triedPlatforms.cbegin(), triedPlatforms.cend(),
                    [](const QByteArray &platform) { return IsWaylandPlatform(platform); });
    if (!WaylandFailure().empty() && !waylandTried)
        attempts.append(QString::fromStdString(WaylandFailure()));
    QString line = attempts.join(QLatin1String("; "));
    // Where Qt gave up for a reason of its own, say it too.
    if (!fatal.isEmpty() && available.isEmpty())
        line += QLatin1String(": ") + fatal.simplified();
    ExitStartFailed(line);
}

namespace {

void HoldingHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock lock(heldLock);
    if (!active)
        return;
    StartState &state = *active;
    if (state.holding && text.startsWith(QtTextOf(QtSays::WaylandConnectionLost))) {
        state.waylandLost = "the Wayland display " + WaylandDisplayName() +
                            " failed while Qt started: " + text.toStdString();
        state.GiveUp({});
    }
    if (state.holding && type == QtFatalMsg)
        state.GiveUp(text);
    if (state.holding) {
        state.held.append({type, QByteArray(context.category), text});
        return;
    }
    const QtMessageHandler previous = state.previousHandler;
    lock.unlock();
    previous(type, context, text);
}

// The toolkit may end the process with exit() before its window shows.
void ExitWhileHolding()
{
    const std::lock_guard lock(heldLock);
    if (active && active->holding)
        active->GiveUp(active->held.isEmpty() ? QString() : active->held.constLast().text);
}

} // namespace

StartupGuard::StartupGuard(const PlatformFacts &facts) : state_(std::make_unique<StartState>())
{
    const QByteArray &platforms = facts.platforms;
    for (const QByteArray &platform :
         (platforms.isEmpty() ? QByteArray("xcb") : platforms).split(';'))
        if (!platform.isEmpty())
            state_->triedPlatforms.append(platform.split(':').constFirst());
    state_->xDisplay = facts.xDisplay;
    state_->waylandNotTried = facts.waylandNotTried;
    state_->holding = true;
    {
        const std::lock_guard lock(heldLock);
        active = state_.get();
    }
    state_->previousHandler = qInstallMessageHandler(HoldingHandler);
    static const bool exitWatched = std::atexit(ExitWhileHolding) == 0;
    (void)exitWatched;
}

StartupGuard::~StartupGuard()
{
    Dismiss();
    const std::lock_guard lock(heldLock);
    active = nullptr;
}

void StartupGuard::RequireScreen(const QString &where, QSize window)
{
    // Qt's Wayland platform may report a lost connection from its own
    // thread meanwhile: one line only, whichever comes first.
    const std::lock_guard lock(heldLock);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString noScreen = QStringLiteral("%1 offers no screen to show the window on").arg(where);
    if (!screen)
        ExitStartFailed(noScreen);
    if (screen->depth() < kLeastDepth)
        ExitStartFailed(
            QStringLiteral("the colour depth of %1, %2 bits, is not supported: the palette needs "
                           "at least %3 (24-bit colour, as desktops use)")
                .arg(where)
                .arg(screen->depth())
                .arg(kLeastDepth));
    // A scale the screen cannot show (QT_SCALE_FACTOR, or a DPI setting such
    // as Xft.dpi) would give a window of no size or the size of the
    // coordinate space, and memory to match. Above 1 the window must fit on
    // the screen; at 1 and below a screen too small keeps its title bar.
    const qreal scale = screen->devicePixelRatio();
    const QString asked =
        QStringLiteral("%1 asks for %2 device pixels per pixel (QT_SCALE_FACTOR, or a DPI setting "
                       "such as Xft.dpi)")
            .arg(where)
            .arg(scale);
    if (!std::isfinite(scale) || scale < kLeastScale)
        ExitStartFailed(
            QStringLiteral("%1; the window needs at least %2").arg(asked).arg(kLeastScale));
    // Compared where Qt rounds both alike, in device-independent pixels.
    const QSize screenSize = screen->geometry().size();
    if (scale > 1 && (window.width() > screenSize.width() || window.height() > screenSize.height()))
        ExitStartFailed(
            QStringLiteral("%1; the window, %2 x %3 pixels, would be larger than its screen")
                .arg(asked)
                .arg(window.width())
                .arg(window.height()));
    // Where the compositor announced no output (or Qt's connection broke
    // before it heard of any), Qt 6.4's Wayland platform makes a screen of
    // no size and has no compositor to make windows with: a window made
    // there crashes in the toolkit.
    if (screenSize.isEmpty())
        ExitStartFailed(noScreen);
}

void StartupGuard::Dismiss()
{
    QList<HeldMessage> messages;
    {
        const std::lock_guard lock(heldLock);
        if (!state_->holding)
            return;
        state_->holding = false;
        messages = std::exchange(state_->held, {});
    }
    qInstallMessageHandler(state_->previousHandler);
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        state_->previousHandler(message.type, context, message.text);
    }
}

} // namespace swatchling
