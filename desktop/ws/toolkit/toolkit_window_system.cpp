#include "ws/toolkit/toolkit_window_system.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace swatchling {

QString ToolkitWindowSystem::DisplayName() const
{
    return QStringLiteral("Qt's display platform %1").arg(QGuiApplication::platformName());
}

std::optional<Frame> ToolkitWindowSystem::FrameMargins(QWindow &window)
{
    return Frame{window.frameMargins()};
}

std::optional<Frame> ToolkitWindowSystem::ExpectedFrameMargins(QWindow &window)
{
    return FrameMargins(window);
}

QRect ToolkitWindowSystem::WorkArea(const QScreen &screen) const
{
    return screen.availableGeometry();
}

std::optional<QPointF> ToolkitWindowSystem::PointerPlace() const
{
    return QPointF(QCursor::pos());
}

} // namespace swatchling
