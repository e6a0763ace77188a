// The facts about the platform that the start finds once and hands on to
// what needs them: the platforms Qt is to try, the X display, and what the
// Wayland compositor offers.
#pragma once

#include "compositor_interfaces.h"

#include <QByteArray>
#include <QPointF>

#include <optional>
#include <string>

namespace swatchling {

// What the command line names for the toolkit, as the program reads its
// command line (app/command_line.cpp): the last -platform and -display
// given; empty where none is.
struct ToolkitArguments {
    QByteArray platform;
    QByteArray display;
};

// Whether a Qt platform name, or the first of a list ("wayland;xcb"), is one
// of Qt's Wayland platforms (wayland, wayland-egl and the others).
bool IsWaylandPlatform(const QByteArray &platform);

// Once the toolkit has started: whether it runs on a Wayland platform, or on
// its X11 one, as Qt says, whatever it was asked to try.
bool RunsOnWayland();
bool RunsOnX11();

// Once the toolkit has started: where the window system has the pointer, in
// the toolkit's global coordinates; nothing on Wayland, where the toolkit
// knows only the place the compositor last told it.
std::optional<QPointF> PointerPlaceAsTheSystemHasIt();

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
    // Where the choice could not ask the compositor, and so did not let Qt
    // try it: what failed, as a whole sentence for messages ("the Wayland
    // display 'wayland-1' did not answer within 2 s"); else empty.
    std::string waylandNotTried;

    bool WaylandFirst() const { return IsWaylandPlatform(platforms); }

    // What the Wayland compositor offers, read from it once: where the choice
    // of platform asks it, else when first asked (at the end, for the
    // clipboard).
    const CompositorInterfaces &Compositor();

private:
    std::optional<CompositorInterfaces> compositor_;
};

} // namespace swatchling
