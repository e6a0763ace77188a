// A stand-in X11 window manager for the end-to-end tests: it maps and
// configures windows as they ask, draws no frame, and tells each window the
// frame extents given on its command line, whatever they are, both when the
// window asks beforehand (_NET_REQUEST_FRAME_EXTENTS) and when it maps.
// With "states", it also keeps the states that clients ask for a window
// (_NET_WM_STATE: full screen, maximised, above) in the window's property
// alone, and never changes its size for them: a window then hears of a
// larger state with no larger size before or after it. With "zero-first",
// it answers a request beforehand with no frame at all, and tells the
// extents only as it maps the window, as some managers do. With
// "deaf-first", it never answers the first request beforehand, as openbox
// loses one that comes while it is still starting.
//   stand_in_wm LEFT RIGHT TOP BOTTOM [states|zero-first|deaf-first]
// (each extent 0 to 0xFFFFFFFF)
// Prints "ready" once it manages the screen, then "map X Y" with the place
// each window asked to be mapped at; runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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

// The states of a window as its _NET_WM_STATE property holds them.
std::vector<Atom> StatesOf(Display *display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<Atom> states;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        states.assign(atoms, atoms + count);
    }
    if (data)
        XFree(data);
    return states;
}

// A _NET_WM_STATE request: remove (0), add (1) or toggle (2) one or two states.
void ChangeStates(Display *display, const XClientMessageEvent &message, Atom property)
{
    std::vector<Atom> states = StatesOf(display, message.window, property);
    const long action = message.data.l[0];
    for (const long asked : {message.data.l[1], message.data.l[2]}) {
        const Atom state = static_cast<Atom>(asked);
        if (state == None)
            continue;
        const auto found = std::find(states.begin(), states.end(), state);
        const bool has = found != states.end();
        if (has && (action == 0 || action == 2))
            states.erase(found);
        else if (!has && (action == 1 || action == 2))
            states.push_back(state);
    }
    XChangeProperty(display, message.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(states.data()),
                    static_cast<int>(states.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    std::array<unsigned long, 4> extents{};
    const bool keepsStates = argc == 6 && std::strcmp(argv[5], "states") == 0;
    const bool zeroFirst = argc == 6 && std::strcmp(argv[5], "zero-first") == 0;
    bool deafToRequest = argc == 6 && std::strcmp(argv[5], "deaf-first") == 0;
    bool parsed = argc == 5 || keepsStates || zeroFirst || deafToRequest;
    for (std::size_t i = 0; parsed && i < extents.size(); ++i)
        parsed = ParseExtent(argv[i + 1], extents[i]);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: stand_in_wm LEFT RIGHT TOP BOTTOM [states|zero-first|deaf-first]\n");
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
    const Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    std::vector<Atom> hints = {check, request, frameExtents};
    if (keepsStates)
        for (const char *name :
             {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
              "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_ABOVE"})
            hints.push_back(XInternAtom(display, name, False));
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(hints.data()),
                    static_cast<int>(hints.size()));
    const auto tell = [&](Window window, const std::array<unsigned long, 4> &told) {
        XChangeProperty(display, window, frameExtents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(told.data()),
                        static_cast<int>(told.size()));
    };
    const std::array<unsigned long, 4> beforehand =
        zeroFirst ? std::array<unsigned long, 4>{} : extents;
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapRequest: {
            const Window window = event.xmaprequest.window;
            Window parent = None;
            int x = 0, y = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            if (XGetGeometry(display, window, &parent, &x, &y, &width, &height, &border, &depth)) {
                std::printf("map %d %d\n", x, y);
                std::fflush(stdout);
            }
            tell(window, extents);
            XMapWindow(display, window);
            break;
        }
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
            if (event.xclient.message_type == request && !std::exchange(deafToRequest, false))
                tell(event.xclient.window, beforehand);
            else if (keepsStates && event.xclient.message_type == wmState)
                ChangeStates(display, event.xclient, wmState);
            break;
        default:
            break;
        }
        XFlush(display);
    }
}
