// The end of the process once the event loop has ended. The toolkit's own
// clean-up may hang in a library (Qt's Wayland display waiting on its event
// threads, for a compositor that no longer answers or for one another); the
// process must end all the same.
#pragma once

namespace swatchling {

// Call once the event loop has returned `status`, before the toolkit's
// clean-up: the process then ends with that status, on Wayland at once, and
// elsewhere within a bound, whatever the clean-up does. On X11 the bound
// leaves the toolkit the time it takes to hand a clipboard the program still
// owns to a clipboard manager.
void BoundTheEnd(int status);

} // namespace swatchling
