// A stand-in X11 window manager for the end-to-end tests: it maps and
// configures windows as they ask, draws no frame, and tells each window the
// frame extents given on its command line, whatever they are, both when the
// window asks beforehand (_NET_REQUEST_FRAME_EXTENTS) and when it maps.
//   stand_in_wm LEFT RIGHT TOP BOTTOM    (each 0 to 0xFFFFFFFF)
// Prints "ready" once it manages the screen; runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool otherManager = false;

// Windows may be gone by the time a request about them arrives; only the
// redirection taken by another manager matters.
int OnError(Display *, XErrorEvent *error)
{
    if (error->error_code == BadAccess)
        otherManager = true;
    return 0;
}

bool ParseExtent(const char *text, unsigned long &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && value <= 0xFFFFFFFFul;
}

} // namespace

int main(int argc, char *argv[])
{
    std::array<unsigned long, 4> extents{};
    bool parsed = argc == 5;
    for (std::size_t i = 0; parsed && i < extents.size(); ++i)
        parsed = ParseExtent(argv[i + 1], extents[i]);
    if (!parsed) {
        std::fprintf(stderr, "usage: stand_in_wm LEFT RIGHT TOP BOTTOM\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "stand_in_wm: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (otherManager) {
        std::fprintf(stderr, "stand_in_wm: another window manager runs\n");
        return 1;
    }

    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom frameExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Window checkWindow = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    for (const Window window : {root, checkWindow})
        XChangeProperty(display, window, check, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&checkWindow), 1);
    const std::array<Atom, 3> hints = {check, request, frameExtents};
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(hints.data()),
                    static_cast<int>(hints.size()));
    const auto tell = [&](Window window) {
        XChangeProperty(display, window, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(extents.data()),
                        static_cast<int>(extents.size()));
    };
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapRequest:
            tell(event.xmaprequest.window);
            XMapWindow(display, event.xmaprequest.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent &asked = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = asked.x;
            changes.y = asked.y;
            changes.width = asked.width;
            changes.height = asked.height;
            changes.border_width = asked.border_width;
            changes.sibling = asked.above;
            changes.stack_mode = asked.detail;
            XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask),
                             &changes);
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == request)
                tell(event.xclient.window);
            break;
        default:
            break;
        }
        XFlush(display);
    }
}
