#include "platform_facts.h"

#include <QCursor>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace swatchling {

bool IsWaylandPlatform(const QByteArray &platform)
{
    return platform.startsWith("wayland");
}

bool RunsOnWayland()
{
    return IsWaylandPlatform(QGuiApplication::platformName().toLatin1());
}

bool RunsOnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::optional<QPointF> PointerPlaceAsTheSystemHasIt()
{
    if (RunsOnWayland())
        return std::nullopt;
    return QPointF(QCursor::pos());
}

PlatformFacts::PlatformFacts(const ToolkitArguments &arguments)
    : platforms(arguments.platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : arguments.platform),
      xDisplay(arguments.display.isEmpty() ? qgetenv("DISPLAY") : arguments.display)
{
}

const CompositorInterfaces &PlatformFacts::Compositor()
{
    if (!compositor_)
        compositor_ = ListCompositorInterfaces();
    return *compositor_;
}

} // namespace swatchling
