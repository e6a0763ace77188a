// The end of the process once the event loop has ended. The toolkit's own
// clean-up may hang in a library (Qt's Wayland display waiting on its event
// threads, for a compositor that no longer answers or for one another); the
// process must end all the same.
#pragma once

#include "ws/window_system.h"

#include <chrono>
#include <optional>

namespace swatchling {

// How long the toolkit's clean-up may take, by what it does on the window
// system; nothing where the process ends at once.
std::optional<std::chrono::milliseconds> EndBound(ToolkitEnd end);

// Call once the event loop has returned `status`, before the toolkit's
// clean-up: the process then ends with that status within the bound above,
// whatever the clean-up does.
void BoundTheEnd(const WindowSystem &windowSystem, int status);

} // namespace swatchling
