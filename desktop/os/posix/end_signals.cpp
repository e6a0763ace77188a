// The end signals through a pipe of the program's own: the handler writes a
// byte into it, which is all it may safely do, and the event loop, woken by
// the byte, quits the application.
#include "os/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace swatchling {

namespace {

constexpr std::array kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end, for the handler; it only ever reads it.
std::atomic<int> wakeUpFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnEndSignal(int)
{
    const int savedErrno = errno;
    const char byte = 0;
    // Full, the pipe already holds a wake-up; nothing else can fail here.
    [[maybe_unused]] const ssize_t written = ::write(wakeUpFd.load(), &byte, 1);
    errno = savedErrno;
}

bool MakeWakeUpPipe(std::array<int, 2> &fds)
{
    if (::pipe(fds.data()) != 0)
        return false;
    for (const int fd : fds)
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
    return true;
}

} // namespace

void QuitOnEndSignals()
{
    QCoreApplication *const application = QCoreApplication::instance();
    std::array<int, 2> fds{};
    if (!application || wakeUpFd.load() != -1 || !MakeWakeUpPipe(fds))
        return;
    wakeUpFd.store(fds[1]);

    auto *const notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [readFd = fds[0]] {
        std::array<char, 64> bytes;
        while (::read(readFd, bytes.data(), bytes.size()) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Once caught, a signal has its usual effect again: a second Ctrl-C ends
    // a program that is slow to end.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kEndSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace swatchling
