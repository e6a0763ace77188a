// What main does around the toolkit's start: the choice of display platform,
// and a plain message instead of an abort when no display can be reached.
#pragma once

namespace swatchling {

// Where a Wayland session runs, prefers Qt's native Wayland platform and
// falls back to X11; but where the compositor draws no window frames and
// runs an X server (Xwayland), prefers X11. An explicit QT_QPA_PLATFORM or
// -platform is left alone.
void PreferNativePlatform(int argc, char *argv[]);

// While alive, the toolkit's start-up messages are held back; if the toolkit
// then gives up for want of a display or a platform plugin, the program
// prints one line that says what to do and exits with status 1. Dismissing
// it passes the held messages on and restores the usual handling.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    void Dismiss();
};

} // namespace swatchling
