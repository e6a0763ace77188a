// The choice of display platform, made before the toolkit starts.
#pragma once

#include "start/platform_facts.h"

namespace swatchling {

// Where a Wayland session runs, prefers Qt's native Wayland platform and
// falls back to X11; but where the compositor draws no window frames and
// runs an X server (Xwayland), prefers X11. A compositor that cannot be
// asked (no socket, no answer within a couple of seconds, no Wayland spoken)
// is not tried at all: X11 alone where an X display is set, else one line
// that names the socket and what failed, and exit status 1. An explicit
// QT_QPA_PLATFORM or -platform is left alone, but one that asks for Wayland
// first is checked the same way. Also keeps Qt's Wayland platform from
// taking the window for hidden when the compositor is slow to answer.
// The facts then say which platforms Qt tries, what the compositor answered,
// and what failed where it could not be asked.
void PreferNativePlatform(PlatformFacts &facts);

} // namespace swatchling
