// The compositor's list of interfaces, read through the Wayland client
// library: a registry and a sync, then the registry's announcements until the
// sync's answer, against one deadline for the whole exchange.
//
// The library is loaded only when a compositor is asked. Merely having it in
// the process slows Qt's X11 platform down (its OpenGL set-up, through Mesa,
// takes another path when it finds the Wayland client library there): 3 % of
// the start-up of every X11 session, where nothing is asked.
#include "compositor_interfaces.h"

#include <wayland-client.h>

#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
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

// The library's functions this file calls, and the two interfaces it makes.
struct ClientLibrary {
    decltype(&wl_display_connect) displayConnect = nullptr;
    decltype(&wl_display_disconnect) displayDisconnect = nullptr;
    decltype(&wl_display_get_fd) displayGetFd = nullptr;
    decltype(&wl_display_prepare_read) displayPrepareRead = nullptr;
    decltype(&wl_display_cancel_read) displayCancelRead = nullptr;
    decltype(&wl_display_read_events) displayReadEvents = nullptr;
    decltype(&wl_display_dispatch_pending) displayDispatchPending = nullptr;
    decltype(&wl_display_flush) displayFlush = nullptr;
    decltype(&wl_display_get_error) displayGetError = nullptr;
    decltype(&wl_log_set_handler_client) logSetHandler = nullptr;
    decltype(&wl_proxy_marshal_flags) proxyMarshalFlags = nullptr;
    decltype(&wl_proxy_add_listener) proxyAddListener = nullptr;
    decltype(&wl_proxy_destroy) proxyDestroy = nullptr;
    decltype(&wl_proxy_get_version) proxyGetVersion = nullptr;
    const wl_interface *registryInterface = nullptr;
    const wl_interface *callbackInterface = nullptr;
};

// Loaded once, kept to the end: Qt's Wayland platform shares it.
const ClientLibrary *LoadClientLibrary()
{
    static const std::optional<ClientLibrary> loaded = []() -> std::optional<ClientLibrary> {
        void *handle = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return std::nullopt;
        ClientLibrary library;
        bool found = true;
        const auto resolve = [&](auto &pointer, const char *name) {
            pointer =
                reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
            found = found && pointer;
        };
        resolve(library.displayConnect, "wl_display_connect");
        resolve(library.displayDisconnect, "wl_display_disconnect");
        resolve(library.displayGetFd, "wl_display_get_fd");
        resolve(library.displayPrepareRead, "wl_display_prepare_read");
        resolve(library.displayCancelRead, "wl_display_cancel_read");
        resolve(library.displayReadEvents, "wl_display_read_events");
        resolve(library.displayDispatchPending, "wl_display_dispatch_pending");
        resolve(library.displayFlush, "wl_display_flush");
        resolve(library.displayGetError, "wl_display_get_error");
        resolve(library.logSetHandler, "wl_log_set_handler_client");
        resolve(library.proxyMarshalFlags, "wl_proxy_marshal_flags");
        resolve(library.proxyAddListener, "wl_proxy_add_listener");
        resolve(library.proxyDestroy, "wl_proxy_destroy");
        resolve(library.proxyGetVersion, "wl_proxy_get_version");
        resolve(library.registryInterface, "wl_registry_interface");
        resolve(library.callbackInterface, "wl_callback_interface");
        if (!found)
            return std::nullopt;
        return library;
    }();
    return loaded ? &*loaded : nullptr;
}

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
    explicit Quiet(const ClientLibrary &library)
    {
        library.logSetHandler(PassOnUnlessQuiet);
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

// What the protocol header's inline requests do, through the loaded library.
wl_proxy *Request(const ClientLibrary &library, wl_display *display, std::uint32_t opcode,
                  const wl_interface *interface)
{
    auto *proxy = reinterpret_cast<wl_proxy *>(display);
    return library.proxyMarshalFlags(proxy, opcode, interface, library.proxyGetVersion(proxy), 0,
                                     nullptr);
}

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

CompositorInterfaces ExchangeFailed(const ClientLibrary &library, wl_display *display)
{
    const int error = library.displayGetError(display);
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

CompositorInterfaces ListCompositorInterfaces()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    if (std::getenv("WAYLAND_SOCKET"))
        return Failed("was handed over in WAYLAND_SOCKET, for the toolkit alone");
    const ClientLibrary *loaded = LoadClientLibrary();
    if (!loaded)
        return Failed("cannot be asked: the Wayland client library (libwayland-client0) is "
                      "not installed");
    const ClientLibrary &library = *loaded;

    const Quiet quiet(library);
    const auto disconnect = [&library](wl_display *display) { library.displayDisconnect(display); };
    const auto destroy = [&library](wl_proxy *proxy) { library.proxyDestroy(proxy); };
    const std::unique_ptr<wl_display, decltype(disconnect)> display(library.displayConnect(nullptr),
                                                                    disconnect);
    if (!display)
        return ConnectionFailed(errno);
    Listening listening;
    const std::unique_ptr<wl_proxy, decltype(destroy)> registry(
        Request(library, display.get(), WL_DISPLAY_GET_REGISTRY, library.registryInterface),
        destroy);
    const std::unique_ptr<wl_proxy, decltype(destroy)> callback(
        Request(library, display.get(), WL_DISPLAY_SYNC, library.callbackInterface), destroy);
    if (!registry || !callback)
        return ExchangeFailed(library, display.get());
    using Handlers = void (**)(void);
    library.proxyAddListener(
        registry.get(),
        reinterpret_cast<Handlers>(const_cast<wl_registry_listener *>(&kRegistryListener)),
        &listening);
    library.proxyAddListener(
        callback.get(),
        reinterpret_cast<Handlers>(const_cast<wl_callback_listener *>(&kCallbackListener)),
        &listening);

    const int fd = library.displayGetFd(display.get());
    while (!listening.done) {
        if (listening.names.size() > kMostAnnouncements)
            return Failed("announced more than " + std::to_string(kMostAnnouncements) +
                          " interfaces without end");
        if (library.displayPrepareRead(display.get()) != 0) {
            if (library.displayDispatchPending(display.get()) < 0)
                return ExchangeFailed(library, display.get());
            continue;
        }
        short events = POLLIN;
        if (library.displayFlush(display.get()) < 0) {
            if (errno != EAGAIN) {
                library.displayCancelRead(display.get());
                return ExchangeFailed(library, display.get());
            }
            events |= POLLOUT;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, events, 0};
        const int polled = left > 0 ? ::poll(&ready, 1, static_cast<int>(left)) : 0;
        if (polled <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            library.displayCancelRead(display.get());
            if ((polled < 0 && errno == EINTR) || (polled > 0 && (ready.revents & POLLOUT)))
                continue;
            return Failed("did not answer within " + std::to_string(kAnswerTime.count() / 1000) +
                          " s");
        }
        if (library.displayReadEvents(display.get()) < 0 ||
            library.displayDispatchPending(display.get()) < 0)
            return ExchangeFailed(library, display.get());
    }
    return {std::move(listening.names), {}};
}

} // namespace swatchling
