// A plain message instead of an abort or a silent exit when the toolkit
// cannot start: no display to reach, no screen, too few colours.
#pragma once

#include <QSize>
#include <QString>

#include <memory>

namespace swatchling {

class PlatformFacts;
struct StartState;

// While alive, the toolkit's start-up messages are held back; if the toolkit
// then gives up (a fatal message, its Wayland connection lost, exit() while
// starting), the program prints one line that names what was tried and what
// became of it, and exits with status 1. Dismissing it, once the window
// shows, passes the held messages on and restores the usual handling.
class StartupGuard {
public:
    // Takes what Qt will try from the facts, once the platform is chosen.
    explicit StartupGuard(const PlatformFacts &facts);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // Once the toolkit has started: gives up in the same way where it
    // offers no screen (or one of no size), one with too few colours to
    // show the palette, or a scale at which a window of this size
    // (device-independent pixels) would vanish or outgrow the screen.
    // `where` names the display in messages.
    void RequireScreen(const QString &where, QSize window);
    void Dismiss();

private:
    std::unique_ptr<StartState> state_;
};

} // namespace swatchling
