// The facts about the platform that the start finds once and hands on to
// what needs them: the platforms Qt is to try, the X and Wayland displays,
// and what the Wayland compositor offers.
#pragma once

#include "start/compositor_interfaces.h"
#include "toolkit_arguments.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace swatchling {

// Whether a Qt platform name, or the first of a list ("wayland;xcb"), is one
// of Qt's Wayland platforms (wayland, wayland-egl and the others).
bool IsWaylandPlatform(const QByteArray &platform);

class PlatformFacts {
public:
    // From the command line and the environment, before the choice of
    // platform.
    explicit PlatformFacts(const ToolkitArguments &arguments);

    // The platforms Qt tries, in order: -platform, else QT_QPA_PLATFORM
    // ("wayland;xcb"); empty for Qt's default. The choice of platform
    // (platform_choice.h) sets it where it sets QT_QPA_PLATFORM.
    QByteArray platforms;
    // The X display Qt's X11 platform connects to: -display, else DISPLAY.
    QByteArray xDisplay;
    // The Wayland display the session names (WAYLAND_DISPLAY, which may be
    // empty); nothing where it names none.
    std::optional<QByteArray> waylandDisplay;
    // Where the choice could not ask the compositor, and so did not let Qt
    // try it: what failed, as a whole sentence for messages ("the Wayland
    // display 'wayland-1' did not answer within 2 s"); else empty.
    std::string waylandNotTried;

    bool WaylandFirst() const { return IsWaylandPlatform(platforms); }

    // What the Wayland compositor offers, read from it once, during the start:
    // by the choice of platform where it asks, else by the window system that
    // needs it.
    const CompositorInterfaces &Compositor();

private:
    std::optional<CompositorInterfaces> compositor_;
};

} // namespace swatchling
