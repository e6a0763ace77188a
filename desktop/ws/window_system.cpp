// The one place that asks which platform Qt started on, once.
#include "ws/window_system.h"

#include "start/platform_facts.h"
#include "ws/toolkit/toolkit_window_system.h"
#ifdef SWATCHLING_WS_X11
#include "ws/x11/x11_window_system.h"
#endif
#ifdef SWATCHLING_WS_WAYLAND
#include "ws/wayland/wayland_window_system.h"
#endif

#include <QGuiApplication>

namespace swatchling {

std::unique_ptr<WindowSystem> MakeWindowSystem([[maybe_unused]] PlatformFacts &facts)
{
    [[maybe_unused]] const QByteArray platform = QGuiApplication::platformName().toLatin1();
#ifdef SWATCHLING_WS_X11
    if (platform == "xcb")
        if (const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            return std::make_unique<X11WindowSystem>(x11->connection(), facts);
#endif
#ifdef SWATCHLING_WS_WAYLAND
    if (IsWaylandPlatform(platform))
        return std::make_unique<WaylandWindowSystem>(facts);
#endif
    return std::make_unique<ToolkitWindowSystem>();
}

} // namespace swatchling
