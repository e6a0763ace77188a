#include "end/end_bound.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace swatchling {

namespace {

// Once the copied text has been handed on, nothing of the user's is left for
// the clean-up to do.
constexpr std::chrono::milliseconds kEndBound = std::chrono::seconds(2);
// Where the program still owns the clipboard, Qt's X11 platform hands it to
// a clipboard manager as it closes its connection, and waits up to five
// seconds for the manager's answer.
constexpr std::chrono::milliseconds kEndBoundHandingOver = std::chrono::seconds(7);

} // namespace

std::optional<std::chrono::milliseconds> EndBound(ToolkitEnd end)
{
    switch (end) {
    case ToolkitEnd::MayHang:
        return std::nullopt;
    case ToolkitEnd::HandsClipboardOver:
        return kEndBoundHandingOver;
    case ToolkitEnd::NothingLeft:
        break;
    }
    return kEndBound;
}

void BoundTheEnd(const WindowSystem &windowSystem, int status)
{
    const std::optional<std::chrono::milliseconds> bound = EndBound(windowSystem.EndOfToolkit());
    if (!bound) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    try {
        std::thread([bound = *bound, status] {
            std::this_thread::sleep_for(bound);
            std::_Exit(status);
        }).detach();
    } catch (const std::system_error &) {
        // No thread to watch with: the clean-up runs unbounded, as it would
        // anyway.
    }
}

} // namespace swatchling
