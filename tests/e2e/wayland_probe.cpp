// What the installed Wayland client library makes of a compositor, asked
// as every client asks first (the registry, then a sync):
//   wayland_probe SOCKET_PATH SECONDS
// prints "answered" where the sync is done, "refused" where the library
// gives up on the connection (with its error after a colon), and
// "no answer" where neither happened within SECONDS.
#include <wayland-client.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Done(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}
const wl_callback_listener kDoneListener = {Done};

int Refused(wl_display *display)
{
    const int error = wl_display_get_error(display);
    std::printf("refused: %s\n", std::strerror(error != 0 ? error : errno));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wayland_probe SOCKET_PATH SECONDS\n");
        return 2;
    }
    wl_display *display = wl_display_connect(argv[1]);
    if (!display) {
        std::printf("refused: %s\n", std::strerror(errno));
        return 0;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_callback *sync = wl_display_sync(display);
    bool done = false;
    wl_callback_add_listener(sync, &kDoneListener, &done);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    while (!done) {
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return Refused(display);
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return Refused(display);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            wl_display_cancel_read(display);
            std::printf("no answer\n");
            return 0;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return Refused(display);
    }
    std::printf("answered\n");
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
