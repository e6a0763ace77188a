// A window that the window system destroys behind the program's back (on X11
// any client may, as `xdotool windowclose` does) closes as a close through the
// window manager would close it, so that the program ends in its usual way.
// Elsewhere only the program destroys its windows, and this does nothing.
#pragma once

class QWindow;

namespace swatchling {

// Call it once the window exists; it watches the window for its lifetime.
void CloseWhenDestroyed(QWindow &window);

} // namespace swatchling
