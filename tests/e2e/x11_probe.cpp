// Small X11 requests the end-to-end tests need and no packaged tool makes:
//   x11_probe owner SELECTION   prints the selection owner's window id, or 0
//   x11_probe close WINDOW      asks the window to close, as a window manager
//                               does: a WM_DELETE_WINDOW client message
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "owner") != 0 && std::strcmp(argv[1], "close") != 0)) {
        std::fprintf(stderr, "usage: x11_probe owner SELECTION | close WINDOW\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 1;
    }

    int status = 0;
    if (std::strcmp(argv[1], "owner") == 0) {
        const Atom selection = XInternAtom(display, argv[2], False);
        std::printf("%lu\n", XGetSelectionOwner(display, selection));
    } else {
        const Window window = std::strtoul(argv[2], nullptr, 0);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        if (!XSendEvent(display, window, False, NoEventMask, &event))
            status = 1;
    }
    XCloseDisplay(display);
    return status;
}
