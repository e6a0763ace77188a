// The compositor's list of interfaces, read through the Wayland client
// library: a registry and a sync, then the registry's announcements until the
// sync's answer, against one deadline for the whole exchange.
//
// The library is linked, not loaded when asked: in bench/run.sh the X11
// start-up of the two ways differs by less than the noise between runs.
#include "start/compositor_interfaces.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swatchling {

namespace {

// A compositor answers in a millisecond or two; a loaded one may take far
// longer, but one that takes seconds is one the toolkit would hang on.
constexpr std::chrono::milliseconds kAnswerTime{2000};
// Desktops announce under a hundred interfaces; far more is a compositor
// gone wrong, and reading on would only wait out the deadline.
constexpr std::size_t kMostAnnouncements = 1000;
constexpr std::string_view kHungUpEarly = "closed the connection before answering";

// The client library logs what goes wrong on its connections to stderr; the
// check's own failures are reported once, by the program. Every other
// connection's messages go out as the library's own handler would print them;
// at the end, Qt's Wayland platform logs from a thread of its own.
std::atomic<bool> quiet = false;

void PassOnUnlessQuiet(const char *format, va_list arguments)
{
    if (!quiet)
        std::vfprintf(stderr, format, arguments);
}

class Quiet {
public:
    Quiet()
    {
        wl_log_set_handler_client(PassOnUnlessQuiet);
        quiet = true;
    }
    ~Quiet() { quiet = false; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};

struct Listening {
    std::vector<std::string> names;
    bool done = false;
};

void OnGlobal(void *data, wl_registry *, std::uint32_t, const char *interface, std::uint32_t)
{
    auto *listening = static_cast<Listening *>(data);
    // What comes after the sync's answer is no part of the list.
    if (listening->done)
        return;
    listening->names.emplace_back(interface);
}

void OnGlobalRemove(void *, wl_registry *, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnDone(void *data, wl_callback *, std::uint32_t)
{
    static_cast<Listening *>(data)->done = true;
}

constexpr wl_callback_listener kCallbackListener = {OnDone};

std::string_view RuntimeDir()
{
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    return dir ? dir : "";
}

std::string_view SocketName()
{
    const char *name = std::getenv("WAYLAND_DISPLAY");
    return name ? name : "wayland-0";
}

CompositorInterfaces Failed(std::string failure)
{
    return {std::nullopt, std::move(failure)};
}

CompositorInterfaces ConnectionFailed(int error)
{
    if (!SocketName().starts_with('/') && RuntimeDir().empty())
        return Failed("cannot be found: XDG_RUNTIME_DIR is not set");
    switch (error) {
    case ENOENT:
        return Failed("does not exist");
    case ECONNREFUSED:
        return Failed("refused the connection: no compositor serves it");
    default:
        return Failed(std::string("could not be connected to: ") + std::strerror(error));
    }
}

// The library keeps no error for a connection that the compositor hung up
// on while a request was going out: then the call's own errno tells.
CompositorInterfaces ExchangeFailed(wl_display *display)
{
    const int callError = errno;
    const int kept = wl_display_get_error(display);
    const int error = kept != 0 ? kept : callError;
    switch (error) {
    case EPIPE:
    case ECONNRESET:
        return Failed(std::string(kHungUpEarly));
    case EPROTO:
        return Failed("answered with a protocol error");
    case EINVAL:
    case EBADMSG:
    case EOVERFLOW:
    case ENOMEM:
    case E2BIG:
        return Failed("answered with what is not the Wayland protocol");
    default:
        return Failed(std::string("failed while answering: ") + std::strerror(error));
    }
}

// Whether the compositor has closed its end and nothing it sent is left
// unread: the end of the connection, whatever the client library made of it.
bool HungUp(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

std::string WaylandDisplayName()
{
    const std::string_view name = SocketName();
    std::string described;
    described.append("'").append(name).append("'");
    if (!name.starts_with('/') && !RuntimeDir().empty())
        described.append(" (").append(RuntimeDir()).append("/").append(name).append(")");
    return described;
}

CompositorInterfaces ListCompositorInterfaces()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    if (std::getenv("WAYLAND_SOCKET"))
        return Failed("was handed over in WAYLAND_SOCKET, for the toolkit alone");
    const Quiet quiet;
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
        wl_display_connect(nullptr), wl_display_disconnect);
    if (!display)
        return ConnectionFailed(errno);
    Listening listening;
    const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
        wl_display_get_registry(display.get()), wl_registry_destroy);
    const std::unique_ptr<wl_callback, decltype(&wl_callback_destroy)> callback(
        wl_display_sync(display.get()), wl_callback_destroy);
    if (!registry || !callback)
        return ExchangeFailed(display.get());
    wl_registry_add_listener(registry.get(), &kRegistryListener, &listening);
    wl_callback_add_listener(callback.get(), &kCallbackListener, &listening);

    const int fd = wl_display_get_fd(display.get());
    while (!listening.done) {
        if (listening.names.size() > kMostAnnouncements)
            return Failed("announced more than " + std::to_string(kMostAnnouncements) +
                          " interfaces without end");
        if (wl_display_prepare_read(display.get()) != 0) {
            if (wl_display_dispatch_pending(display.get()) < 0)
                return ExchangeFailed(display.get());
            continue;
        }
        short events = POLLIN;
        if (wl_display_flush(display.get()) < 0) {
            if (errno != EAGAIN) {
                const int flushError = errno;
                wl_display_cancel_read(display.get());
                errno = flushError;
                return ExchangeFailed(display.get());
            }
            events |= POLLOUT;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, events, 0};
        const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            wl_display_cancel_read(display.get());
            if ((polled < 0 && errno == EINTR) || (polled > 0 && (ready.revents & POLLOUT)))
                continue;
            return Failed("did not answer within " + std::to_string(kAnswerTime.count() / 1000) +
                          " s");
        }
        if (wl_display_read_events(display.get()) < 0 ||
            wl_display_dispatch_pending(display.get()) < 0)
            return ExchangeFailed(display.get());
        // libwayland 1.23 takes the end of the connection in the middle of a
        // message for no end at all, and would wait out the deadline.
        if (!listening.done && (ready.revents & POLLHUP) && HungUp(fd))
            return Failed(std::string(kHungUpEarly));
    }
    return {std::move(listening.names), {}};
}

} // namespace swatchling
