#include "end_bound.h"

#include "platform_facts.h"

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace swatchling {

namespace {

// Once the copied text has been handed on, nothing of the user's is left for
// the clean-up to do.
constexpr auto kEndBound = std::chrono::seconds(2);
// Where the program still owns the clipboard, Qt hands it to an X11
// clipboard manager as it closes its connection, and waits up to five
// seconds for the manager's answer.
constexpr auto kEndBoundOwningClipboard = std::chrono::seconds(7);

} // namespace

void BoundTheEnd(int status)
{
    // On Wayland the copied text is in wl-copy or the compositor's keeping
    // by the time the event loop has ended, and the toolkit's clean-up has
    // nothing left to do for the person; yet it may not end: Qt 6.4 stops its
    // Wayland event threads so that one of them can be left waiting for ever
    // for a read prepared for the other and never made (under sway, one end
    // in four of those with nothing copied). The process ends at once
    // instead, and the compositor takes the window away with the connection.
    if (qGuiApp && RunsOnWayland()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // Only Qt's X11 platform hands the clipboard over as it closes; on
    // Wayland the text the program still owns goes with it.
    const bool handsOver = qGuiApp && RunsOnX11() && QGuiApplication::clipboard()->ownsClipboard();
    const auto bound = handsOver ? kEndBoundOwningClipboard : kEndBound;
    try {
        std::thread([bound, status] {
            std::this_thread::sleep_for(bound);
            std::_Exit(status);
        }).detach();
    } catch (const std::system_error &) {
        // No thread to watch with: the clean-up runs unbounded, as it would
        // anyway.
    }
}

} // namespace swatchling
