/*
 * Gathers the platform settings, the command line before the environment, and asks the compositor
 * on first need.
 */
#include "start/platform_facts.h"

#include <QtGlobal>

namespace swatchling {

bool IsWaylandPlatform(const QByteArray &platform)
{
    // A prefix test: "wayland;xcb" matches, "xcb;wayland" does not.
    return platform.startsWith("wayland");
}

PlatformFacts::PlatformFacts(const ToolkitArguments &arguments)
    : platforms(arguments.platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : arguments.platform),
      xDisplay(arguments.display.isEmpty() ? qgetenv("DISPLAY") : arguments.display)
{
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        waylandDisplay = qgetenv("WAYLAND_DISPLAY");
}

const CompositorInterfaces &PlatformFacts::Compositor()
{
    // A failure is kept too, so a wait for the compositor is not repeated.
    if (!compositor_)
        compositor_ = ListCompositorInterfaces();
    return *compositor_;
}

} // namespace swatchling
