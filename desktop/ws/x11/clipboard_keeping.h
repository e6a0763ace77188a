// Who keeps the copied text on X11 once the program has gone.
#pragma once

#include <xcb/xcb.h>

namespace swatchling {

class PlatformFacts;

// Whether an X11 clipboard manager runs, to which the toolkit hands the text
// itself.
bool ClipboardManagerRuns(xcb_connection_t *connection);

// Whether the X server is a Wayland compositor's that keeps what the X
// clipboard held, as it keeps a Wayland client's copy. Asked at the start: it
// may ask the compositor.
bool CompositorKeepsText(xcb_connection_t *connection, PlatformFacts &facts);

} // namespace swatchling
