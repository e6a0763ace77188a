// The copied text handed on at the end, to a program started for it: on X11
// to the program's own keeper (swatchling-clipboard-keeper, installed beside
// it, clipboard_helper_x11.cpp), on the X display the window was on; on
// Wayland to wl-copy of Debian's wl-clipboard. Each reads
// the text on its standard input, takes the clipboard and serves it until
// another client takes it or the display goes away, then ends; a second
// Swatchling's keeper takes the clipboard from the first, which ends.
//
// Who else keeps the text decides whether one is needed. On X11 a clipboard
// manager owns CLIPBOARD_MANAGER, and the toolkit hands it the text itself.
// On Wayland the compositors that offer the data-control protocol (sway,
// KWin) leave keeping the clipboard to the clients that use it, as wl-copy
// does; those that offer none (GNOME's mutter, weston) keep a copy
// themselves, and wl-copy would need a window of its own there.
#include "clipboard_after_exit.h"

#include "clipboard_helper.h"
#include "compositor_interfaces.h"
#include "platform_facts.h"

#include <QByteArray>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

extern char **environ;

namespace swatchling {

namespace {

// How long the end waits for the helper to take the clipboard, so that the
// text is on offer without a gap, and how often it looks whether the helper
// gave up meanwhile. After a close the window is gone by then.
constexpr int kTakeOverWaitMs = 500;
constexpr int kHelperLookMs = 2;

// The facts the start found: the X display the toolkit opened, for the
// keeper to serve, and the compositor's interfaces where it read them.
std::optional<PlatformFacts> platform;

// Both stay in the foreground, so that a helper that cannot start is seen to
// end; the session of its own keeps it from the terminal's signals.
const ClipboardHelper kWlCopy{"wl-copy",
                              {"wl-copy", "--foreground", "--type", "text/plain", nullptr}};

// The tool that must keep the text, or none where something else keeps it.
std::optional<ClipboardHelper> HelperNeeded()
{
    if (RunsOnWayland()) {
        if (platform->Compositor().OffersDataControl().value_or(false))
            return kWlCopy;
        return std::nullopt;
    }
    return X11ClipboardHelperNeeded(*platform);
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int Get() const { return fd_; }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Starts the helper with the text waiting on its standard input, in a
// session of its own, with the signals as a new program has them and
// nothing else of this process open. The process id, or the error number.
struct Started {
    pid_t pid = -1;
    int error = 0;
};

Started Start(const ClipboardHelper &helper, const QByteArray &text)
{
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return {-1, errno};
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);
    // A colour text is far smaller than a pipe holds: no write waits.
    if (::write(writeEnd.Get(), text.constData(), static_cast<std::size_t>(text.size())) !=
        text.size())
        return {-1, errno};
    writeEnd.Close();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, readEnd.Get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    for (const int number : {SIGHUP, SIGINT, SIGTERM, SIGPIPE})
        sigaddset(&signalSet, number);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);

    Started started;
    started.error = posix_spawnp(&started.pid, helper.argv[0], &actions, &attributes,
                                 const_cast<char *const *>(helper.argv.data()), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// Waits, a moment at most, until the helper holds the clipboard; says so on
// standard error when it ended instead.
void AwaitTakeOver(const ClipboardHelper &helper, pid_t pid, QClipboard &clipboard)
{
    QEventLoop loop;
    QObject::connect(&clipboard, &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard.ownsClipboard())
            loop.quit();
    });
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid)
            return;
        std::fprintf(stderr, "swatchling: %s ended (status %d); the copied text is gone\n",
                     helper.name.constData(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        loop.quit();
    });
    look.start(kHelperLookMs);
    QTimer::singleShot(kTakeOverWaitMs, &loop, &QEventLoop::quit);
    if (clipboard.ownsClipboard())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void HandOn()
{
    QClipboard *const clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard())
        return;
    const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
    if (text.isEmpty())
        return;
    const std::optional<ClipboardHelper> helper = HelperNeeded();
    if (!helper)
        return;
    const Started started = Start(*helper, text);
    if (started.error != 0) {
        std::fprintf(stderr, "swatchling: cannot start %s (%s); the copied text is gone\n",
                     helper->name.constData(), std::strerror(started.error));
        return;
    }
    AwaitTakeOver(*helper, started.pid, *clipboard);
}

} // namespace

void KeepClipboardAfterExit(const PlatformFacts &facts)
{
    platform = facts;
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, qGuiApp, HandOn);
}

} // namespace swatchling
