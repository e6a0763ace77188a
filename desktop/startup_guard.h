// What main does around the toolkit's start: the choice of display platform,
// no input method, the fonts loaded meanwhile, and a plain message instead
// of an abort when no display can be reached.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <thread>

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
void PreferNativePlatform(int argc, char *argv[]);

// While alive, the toolkit's start-up messages are held back; if the toolkit
// then gives up (a fatal message, its Wayland connection lost, exit() while
// starting), the program prints one line that names what was tried and what
// became of it, and exits with status 1. Dismissing it, once the window
// shows, passes the held messages on and restores the usual handling.
class StartupGuard {
public:
    // Reads what Qt will try from the command line before Qt takes its
    // options out.
    StartupGuard(int argc, char *argv[]);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // Once the toolkit has started: gives up in the same way where it
    // offers no screen, or one with too few colours to show the palette.
    void RequireScreen();
    void Dismiss();
};

// While alive, the toolkit starts without an input method, which would
// load plugins (and on an ibus desktop ask a daemon over D-Bus) before the
// first paint: the program takes no text. Qt's X11 platform is told "none";
// its Wayland platform, which falls back to the compose plugin for a module
// it cannot make, is told nothing and uses the compositor's own text input.
// Restoring puts back the user's setting, unset or set, for whatever the
// environment is handed on to.
class InputMethodOff {
public:
    InputMethodOff(int argc, char *argv[]);
    ~InputMethodOff();
    InputMethodOff(const InputMethodOff &) = delete;
    InputMethodOff &operator=(const InputMethodOff &) = delete;

    void Restore();

    // Where Qt looks for the input method to load: the one module, and the
    // list that later versions read first.
    static constexpr std::array<const char *, 2> kVariables = {"QT_IM_MODULE", "QT_IM_MODULES"};

private:
    std::array<std::optional<QByteArray>, kVariables.size()> userValues_;
    bool restored_ = false;
};

// Loads the system's list of fonts on a thread of its own, the one long
// step before the first paint (for the Copy caption) that waits on nothing
// else, while the window is made and shown and the toolkit waits on the
// display and the session bus. The returned thread is joined when it goes;
// where no thread can be started, the fonts load on first use as usual.
// Needs the application object.
[[nodiscard]] std::jthread LoadFontsMeanwhile();

} // namespace swatchling
