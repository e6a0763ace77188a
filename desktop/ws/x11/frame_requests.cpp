// The frame asked of an X11 window manager and read from it, and the window
// placed and sized to the device pixel.
#include "ws/x11/x11_window_system.h"

#include "ws/x11/x11_requests.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <thread>

namespace swatchling {

namespace {

// The Motif window manager hints, which most X11 window managers read for
// the functions and the buttons of a window's frame.
struct MotifHints {
    std::uint32_t flags;
    std::uint32_t functions;
    std::uint32_t decorations;
    std::int32_t inputMode;
    std::uint32_t status;
};

enum MotifFlag : std::uint32_t { kMotifFunctions = 1u << 0, kMotifDecorations = 1u << 1 };
enum MotifFunction : std::uint32_t { kFunctionMove = 1u << 2, kFunctionClose = 1u << 5 };
enum MotifDecoration : std::uint32_t {
    kDecorBorder = 1u << 1,
    kDecorTitle = 1u << 3,
    kDecorMenu = 1u << 4,
};

constexpr MotifHints kMoveAndClose{kMotifFunctions | kMotifDecorations,
                                   kFunctionMove | kFunctionClose,
                                   kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};

// How long a window manager that says it answers a frame extents request may
// take to answer, and how often to look. A busy machine's manager can take
// hundreds of milliseconds (metacity did, on two shared cores), and one that
// answers too late sees the window move once it is mapped; only a manager
// that never answers costs the whole wait. A manager still starting may lose
// a request that comes meanwhile (openbox does, started with the program), so
// it is asked again now and then while the wait lasts.
constexpr auto kFrameAnswerWait = std::chrono::milliseconds(1000);
constexpr auto kFrameAnswerPoll = std::chrono::milliseconds(1);
constexpr auto kFrameAskAgain = std::chrono::milliseconds(100);

struct X11Window {
    xcb_connection_t *connection;
    xcb_window_t window;
};

X11Window X11WindowOf(xcb_connection_t *connection, QWindow &window)
{
    return X11Window{connection, static_cast<xcb_window_t>(window.winId())};
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t *connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type, std::uint32_t longs)
{
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, longs), nullptr));
}

// The 32-bit values of a property, empty when it is missing or of another
// type.
std::span<const std::uint32_t> Values(const Reply<xcb_get_property_reply_t> &reply)
{
    if (!reply || reply->format != 32)
        return {};
    return {static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(reply->value_len)};
}

xcb_window_t RootOf(const X11Window &x11)
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x11.connection, xcb_query_tree(x11.connection, x11.window), nullptr));
    return tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Whether a window manager runs: its check window names itself. What one
// that has gone left on the root window counts for nothing.
bool ManagerRuns(xcb_connection_t *connection, xcb_window_t root, const FrameAtoms &atoms)
{
    const xcb_atom_t check = atoms.managerCheck;
    const auto onRoot = Property(connection, root, check, XCB_ATOM_WINDOW, 1);
    if (Values(onRoot).size() != 1)
        return false;
    const xcb_window_t manager = Values(onRoot)[0];
    const auto onManager = Property(connection, manager, check, XCB_ATOM_WINDOW, 1);
    return Values(onManager).size() == 1 && Values(onManager)[0] == manager;
}

// Whether the running window manager says it supports a hint.
bool ManagerSupports(xcb_connection_t *connection, xcb_window_t root, const FrameAtoms &atoms,
                     xcb_atom_t hint)
{
    const auto supported = Property(connection, root, atoms.supported, XCB_ATOM_ATOM, 4096);
    for (const std::uint32_t atom : Values(supported))
        if (atom == hint)
            return true;
    return false;
}

// The frame as the window manager last set it on the window, in device
// pixels; nothing until it has. Whatever the manager tells, up to the largest
// 32-bit value, comes out as an int: whether it can be a frame on the screen
// is for the placement to judge.
std::optional<Frame> FrameExtents(const X11Window &x11, xcb_atom_t extentsAtom)
{
    const auto extents = Property(x11.connection, x11.window, extentsAtom, XCB_ATOM_CARDINAL, 4);
    const auto values = Values(extents);
    if (values.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    const auto side = [](std::uint32_t device) {
        return static_cast<int>(std::min<std::uint32_t>(device, std::numeric_limits<int>::max()));
    };
    return Frame{QMargins(side(values[0]), side(values[2]), side(values[1]), side(values[3])),
                 true};
}

// The frame as the window manager's own window around the client shows it:
// the outermost window below the root; nothing until the manager has put
// the client in one and laid it out around it. In device pixels.
std::optional<Frame> ReparentedFrame(const X11Window &x11, xcb_window_t root)
{
    xcb_connection_t *const connection = x11.connection;
    xcb_window_t frame = x11.window;
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root)
            break;
        frame = tree->parent;
    }
    if (frame == x11.window)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> client(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, x11.window), nullptr));
    const Reply<xcb_get_geometry_reply_t> outer(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> inside(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, x11.window, frame, 0, 0), nullptr));
    if (!client || !outer || !inside)
        return std::nullopt;
    const int left = inside->dst_x;
    const int top = inside->dst_y;
    const int right = outer->width - left - client->width;
    const int bottom = outer->height - top - client->height;
    // A frame made but not yet laid out around the client tells nothing.
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        return std::nullopt;
    return Frame{QMargins(left, top, right, bottom), true};
}

} // namespace

FrameAtoms InternFrameAtoms(xcb_connection_t *connection)
{
    const auto atoms =
        Atoms<5>(connection, {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_MOTIF_WM_HINTS",
                              "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS"});
    return FrameAtoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4]};
}

void X11WindowSystem::AskForMoveAndCloseFrame(QWindow &window)
{
    const auto x11 = X11WindowOf(connection_, window);
    const xcb_atom_t motif = atoms_.motifHints;
    xcb_change_property(x11.connection, XCB_PROP_MODE_REPLACE, x11.window, motif, motif, 32,
                        sizeof(MotifHints) / 4, &kMoveAndClose);
    xcb_flush(x11.connection);
}

std::optional<Frame> X11WindowSystem::FrameMargins(QWindow &window)
{
    const auto x11 = X11WindowOf(connection_, window);
    const xcb_atom_t extents = atoms_.frameExtents;
    const xcb_window_t root = RootOf(x11);
    // A manager that never tells (i3) is seen in the frame it put the window in.
    if (root != XCB_WINDOW_NONE && ManagerRuns(x11.connection, root, atoms_) &&
        !ManagerSupports(x11.connection, root, atoms_, extents))
        return ReparentedFrame(x11, root);
    return FrameExtents(x11, extents);
}

std::optional<Frame> X11WindowSystem::ExpectedFrameMargins(QWindow &window)
{
    const auto x11 = X11WindowOf(connection_, window);
    xcb_connection_t *const connection = x11.connection;
    const xcb_window_t root = RootOf(x11);
    if (root == XCB_WINDOW_NONE || !ManagerRuns(connection, root, atoms_))
        return Frame{QMargins(), true};
    const xcb_atom_t request = atoms_.requestFrameExtents;
    if (!ManagerSupports(connection, root, atoms_, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x11.window;
    message.type = request;
    const xcb_atom_t extents = atoms_.frameExtents;
    const auto start = std::chrono::steady_clock::now();
    auto nextAsk = start;
    for (auto now = start; now < start + kFrameAnswerWait; now = std::chrono::steady_clock::now()) {
        if (now >= nextAsk) {
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
            xcb_flush(connection);
            nextAsk = now + kFrameAskAgain;
        }
        if (auto frame = FrameExtents(x11, extents))
            return frame;
        std::this_thread::sleep_for(kFrameAnswerPoll);
    }
    return std::nullopt;
}

void X11WindowSystem::MoveToDevicePosition(QWindow &window, QPoint device)
{
    const auto x11 = X11WindowOf(connection_, window);
    // Each value goes out as a 32-bit word; the server reads x and y as
    // signed 16-bit ones.
    const std::array<std::uint32_t, 2> place{static_cast<std::uint32_t>(device.x()),
                                             static_cast<std::uint32_t>(device.y())};
    xcb_configure_window(x11.connection, x11.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         place.data());
    xcb_flush(x11.connection);
}

bool X11WindowSystem::ResizeWhereItIs(QWindow &window, QSize size)
{
    const auto x11 = X11WindowOf(connection_, window);
    const qreal ratio = window.devicePixelRatio();
    const std::array<std::uint32_t, 2> device{
        static_cast<std::uint32_t>(qRound(size.width() * ratio)),
        static_cast<std::uint32_t>(qRound(size.height() * ratio))};
    xcb_configure_window(x11.connection, x11.window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, device.data());
    xcb_flush(x11.connection);
    return true;
}

} // namespace swatchling
