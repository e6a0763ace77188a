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
//   x11_probe ask-and-go SEL     asks SELECTION's owner for UTF8_STRING and
//                               disconnects before the answer, as a paste
//                               tool that times out does
//   x11_probe ask-no-property SEL  asks for UTF8_STRING with property None,
//                               as a client older than ICCCM 2 does, and
//                               prints the text the answer names, or
//                               "<refused>"; waits 5 s at most
//   x11_probe pointer-out WINDOW  succeeds where the pointer is off the
//                               window as its X server has it: neither over
//                               it nor in the top-level window around it
//                               (Xwayland puts it over no window once the
//                               compositor says it left them all)
//   x11_probe pointer-free      succeeds where no client holds the pointer
//                               grabbed (it grabs and lets go at once)
//   x11_probe frame-answer      succeeds where the window manager answers a
//                               frame extents request for a window of the
//                               probe's own within a second
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

Window RequestorWindow(Display *display)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    return window;
}

// The next event, waiting for one until the deadline at most.
bool NextEventBefore(Display *display, XEvent &event,
                     std::chrono::steady_clock::time_point deadline)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

// The answer to a request with property None: the owner puts it in the
// property named by the target.
int AskWithNoProperty(Display *display, Atom selection)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Window window = RequestorWindow(display);
    XConvertSelection(display, selection, utf8, None, window, CurrentTime);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (NextEventBefore(display, event, deadline)) {
        if (event.type != SelectionNotify)
            continue;
        if (event.xselection.property == None) {
            std::printf("<refused>\n");
            return 0;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(display, window, event.xselection.property, 0, 1024, True,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        std::printf("%.*s\n", static_cast<int>(count), data ? reinterpret_cast<char *>(data) : "");
        XFree(data);
        return 0;
    }
    std::printf("<no answer>\n");
    return 1;
}

bool PointerOut(Display *display, Window window)
{
    Window root = None, parent = None, top = window, *children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(display, top, &root, &parent, &children, &count)) {
        XFree(children);
        if (parent == root || parent == None)
            break;
        top = parent;
    }
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, root, &root, &child, &rootX, &rootY, &x, &y, &mask) || child != top)
        return true;
    XWindowAttributes attributes{};
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) ||
        !XGetWindowAttributes(display, window, &attributes))
        return true;
    return x < 0 || y < 0 || x >= attributes.width || y >= attributes.height;
}

bool PointerFree(Display *display)
{
    const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (grabbed != GrabSuccess)
        return false;
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    return true;
}

// A window manager running its event loop answers a frame extents request
// for a window it has not mapped; one still starting may lose it.
bool FrameAnswered(Display *display)
{
    const Window window = RequestorWindow(display);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    XEvent event;
    while (NextEventBefore(display, event, deadline))
        if (event.type == PropertyNotify && event.xproperty.atom == extents &&
            event.xproperty.state == PropertyNewValue)
            return true;
    return false;
}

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
    struct Command {
        const char *name;
        int arguments;
    };
    bool known = false;
    for (const Command command : {Command{"owner", 1},
                                  {"close", 1},
                                  {"watch", 1},
                                  {"ask-and-go", 1},
                                  {"ask-no-property", 1},
                                  {"pointer-out", 1},
                                  {"pointer-free", 0},
                                  {"frame-answer", 0}})
        known = known || (argc == 2 + command.arguments && std::strcmp(argv[1], command.name) == 0);
    if (!known) {
        std::fprintf(stderr, "usage: x11_probe owner SELECTION | close WINDOW | watch PROPERTY | "
                             "ask-and-go SELECTION | ask-no-property SELECTION | "
                             "pointer-out WINDOW | pointer-free | frame-answer\n");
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
    } else if (std::strcmp(argv[1], "ask-and-go") == 0) {
        const Window window = RequestorWindow(display);
        XConvertSelection(display, XInternAtom(display, argv[2], False),
                          XInternAtom(display, "UTF8_STRING", False),
                          XInternAtom(display, "SWATCHLING_PROBE", False), window, CurrentTime);
        XSync(display, False);
    } else if (std::strcmp(argv[1], "ask-no-property") == 0) {
        status = AskWithNoProperty(display, XInternAtom(display, argv[2], False));
    } else if (std::strcmp(argv[1], "pointer-free") == 0) {
        status = PointerFree(display) ? 0 : 1;
    } else if (std::strcmp(argv[1], "frame-answer") == 0) {
        status = FrameAnswered(display) ? 0 : 1;
    } else if (std::strcmp(argv[1], "pointer-out") == 0) {
        status = PointerOut(display, std::strtoul(argv[2], nullptr, 0)) ? 0 : 1;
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
