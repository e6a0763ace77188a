// Preloaded into the program by the end-to-end tests: a display library whose
// clean-up never returns, as Qt's Wayland clean-up once hung waiting on its
// event thread. In the program's own process, XCloseDisplay, which the
// toolkit calls as it ends, and wl_display_disconnect as Qt's Wayland
// platform calls it, block for ever, once they have made the file that
// HUNG_CLOSE_DISPLAY_MARK names, so that a test can tell it hung; the
// program's own question to the compositor, and any other process the
// program starts, close their displays as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

struct _XDisplay;
struct wl_display;

namespace {

[[noreturn]] void Hang()
{
    if (const char *mark = std::getenv("HUNG_CLOSE_DISPLAY_MARK"))
        close(open(mark, O_WRONLY | O_CREAT, 0600));
    for (;;)
        pause();
}

bool InTheProgram()
{
    return std::strcmp(program_invocation_short_name, "swatchling") == 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int XCloseDisplay(_XDisplay *display)
{
    if (InTheProgram())
        Hang();
    using Close = int (*)(_XDisplay *);
    const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "XCloseDisplay"));
    return real ? real(display) : 0;
}

extern "C" __attribute__((visibility("default"))) void wl_display_disconnect(wl_display *display)
{
    Dl_info caller{};
    if (InTheProgram() && dladdr(__builtin_return_address(0), &caller) != 0 && caller.dli_fname &&
        std::strstr(caller.dli_fname, "Qt6WaylandClient"))
        Hang();
    using Disconnect = void (*)(wl_display *);
    if (const auto real = reinterpret_cast<Disconnect>(dlsym(RTLD_NEXT, "wl_display_disconnect")))
        real(display);
}
