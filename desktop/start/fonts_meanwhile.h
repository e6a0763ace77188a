// The fonts the toolkit is asked to load while the window is made.
#pragma once

#include <thread>

namespace swatchling {

// Loads the system's list of fonts on a thread of its own, the one long
// step before the first paint (for the Copy caption) that waits on nothing
// else, while the window is made and shown and the toolkit waits on the
// display and the session bus. The returned thread is joined when it goes;
// where no thread can be started, the fonts load on first use as usual.
// Needs the application object.
[[nodiscard]] std::jthread LoadFontsMeanwhile();

} // namespace swatchling
