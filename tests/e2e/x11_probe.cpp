// Small X11 requests the end-to-end tests need and no packaged tool makes:
//   x11_probe owner SELECTION   prints the selection owner's window id, or 0
//   x11_probe close WINDOW      asks the window to close, as a window manager
//                               does: a WM_DELETE_WINDOW client message
//   x11_probe watch PROPERTY    prints, one line each, as they happen, what
//                               befalls the root window's children:
//                               "create WINDOW X Y", "configure WINDOW X Y",
//                               "map WINDOW"; and "mark" whenever PROPERTY
//                               changes on the root window, so that a test
//                               knows it has seen everything up to then.
//                               Prints "ready" first; runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Watch(Display *display, const char *markName)
{
    const Window root = DefaultRootWindow(display);
    const Atom mark = XInternAtom(display, markName, False);
    XSelectInput(display, root, SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ready\n");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == root)
                std::printf("create 0x%lx %d %d\n", event.xcreatewindow.window,
                            event.xcreatewindow.x, event.xcreatewindow.y);
            break;
        case ConfigureNotify:
            if (event.xconfigure.event == root)
                std::printf("configure 0x%lx %d %d\n", event.xconfigure.window, event.xconfigure.x,
                            event.xconfigure.y);
            break;
        case MapNotify:
            if (event.xmap.event == root)
                std::printf("map 0x%lx\n", event.xmap.window);
            break;
        case PropertyNotify:
            if (event.xproperty.atom == mark)
                std::printf("mark\n");
            break;
        default:
            break;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const bool known =
        argc == 3 && (std::strcmp(argv[1], "owner") == 0 || std::strcmp(argv[1], "close") == 0 ||
                      std::strcmp(argv[1], "watch") == 0);
    if (!known) {
        std::fprintf(stderr, "usage: x11_probe owner SELECTION | close WINDOW | watch PROPERTY\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 1;
    }

    int status = 0;
    if (std::strcmp(argv[1], "watch") == 0) {
        Watch(display, argv[2]);
    } else if (std::strcmp(argv[1], "owner") == 0) {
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
