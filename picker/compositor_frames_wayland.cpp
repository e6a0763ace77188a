// The compositor's list of interfaces, read through the Wayland client
// library: a registry and a sync, then the registry's announcements until the
// sync's answer, against one deadline for the whole exchange.
#include "compositor_frames.h"

#include <wayland-client.h>

#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace swatchling {

namespace {

// Interfaces through which a compositor offers to draw the frames.
constexpr std::array<std::string_view, 2> kFrameInterfaces = {
    "zxdg_decoration_manager_v1",
    "org_kde_kwin_server_decoration_manager",
};

// A compositor answers in a millisecond or two; a loaded one may take far
// longer, but one that takes seconds is one the toolkit would hang on.
constexpr std::chrono::milliseconds kAnswerTime{2000};
// Desktops announce under a hundred interfaces; far more is a compositor
// gone wrong, and reading on would only wait out the deadline.
constexpr int kMostAnnouncements = 1000;

// The client library logs what goes wrong on its connections to stderr; the
// check's own failures are reported once, by the program. Every other
// connection's messages go out as the library's own handler would print them.
bool quiet = false;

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
    bool drawsFrames = false;
    bool done = false;
    int announcements = 0;
};

void OnGlobal(void *data, wl_registry *, std::uint32_t, const char *interface, std::uint32_t)
{
    auto *listening = static_cast<Listening *>(data);
    // What comes after the sync's answer is no part of the list.
    if (listening->done)
        return;
    ++listening->announcements;
    for (const std::string_view frames : kFrameInterfaces)
        listening->drawsFrames = listening->drawsFrames || interface == frames;
}

void OnGlobalRemove(void *, wl_registry *, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnDone(void *data, wl_callback *, std::uint32_t)
{
    static_cast<Listening *>(data)->done = true;
}

constexpr wl_callback_listener kCallbackListener = {OnDone};

struct Disconnect {
    void operator()(wl_display *display) const { wl_display_disconnect(display); }
};
struct DestroyRegistry {
    void operator()(wl_registry *registry) const { wl_registry_destroy(registry); }
};
struct DestroyCallback {
    void operator()(wl_callback *callback) const { wl_callback_destroy(callback); }
};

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

CompositorAnswer Failed(std::string failure)
{
    return {std::nullopt, std::move(failure)};
}

CompositorAnswer ConnectionFailed(int error)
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

CompositorAnswer ExchangeFailed(wl_display *display)
{
    const int error = wl_display_get_error(display);
    switch (error) {
    case EPIPE:
    case ECONNRESET:
        return Failed("closed the connection before answering");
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

} // namespace

std::string WaylandDisplayName()
{
    const std::string_view name = SocketName();
    std::string described = "'" + std::string(name) + "'";
    if (!name.starts_with('/') && !RuntimeDir().empty())
        described += " (" + std::string(RuntimeDir()) + "/" + std::string(name) + ")";
    return described;
}

CompositorAnswer AskCompositorAboutFrames()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    if (std::getenv("WAYLAND_SOCKET"))
        return Failed("was handed over in WAYLAND_SOCKET, for the toolkit alone");

    const Quiet quiet;
    const std::unique_ptr<wl_display, Disconnect> display(wl_display_connect(nullptr));
    if (!display)
        return ConnectionFailed(errno);
    Listening listening;
    const std::unique_ptr<wl_registry, DestroyRegistry> registry(
        wl_display_get_registry(display.get()));
    const std::unique_ptr<wl_callback, DestroyCallback> callback(wl_display_sync(display.get()));
    if (!registry || !callback)
        return ExchangeFailed(display.get());
    wl_registry_add_listener(registry.get(), &kRegistryListener, &listening);
    wl_callback_add_listener(callback.get(), &kCallbackListener, &listening);

    const int fd = wl_display_get_fd(display.get());
    while (!listening.done) {
        if (listening.announcements > kMostAnnouncements)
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
                wl_display_cancel_read(display.get());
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
    }
    return {listening.drawsFrames, {}};
}

} // namespace swatchling
