#include "ws/x11/x11_window_system.h"

#include "start/platform_facts.h"
#include "ws/x11/clipboard_keeping.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace swatchling {

X11WindowSystem::X11WindowSystem(xcb_connection_t *connection, PlatformFacts &facts)
    : connection_(connection), atoms_(InternFrameAtoms(connection)), display_(facts.xDisplay),
      keeperPath_(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                  QLatin1String("/" SWATCHLING_KEEPER))
                      .toLocal8Bit()),
      compositorKeepsText_(CompositorKeepsText(connection, facts))
{
}

QString X11WindowSystem::DisplayName() const
{
    return QStringLiteral("the X display '%1'").arg(QString::fromLocal8Bit(display_));
}

std::optional<HelperProgram> X11WindowSystem::ClipboardKeeper()
{
    if (compositorKeepsText_ || ClipboardManagerRuns(connection_))
        return std::nullopt;
    // The keeper as installed relative to the program, serving the display
    // the window was on whatever DISPLAY says.
    return HelperProgram{keeperPath_, {keeperPath_.constData(), display_.constData(), nullptr}};
}

// Only Qt's X11 platform hands the clipboard over as it closes.
ToolkitEnd X11WindowSystem::EndOfToolkit() const
{
    return QGuiApplication::clipboard()->ownsClipboard() ? ToolkitEnd::HandsClipboardOver
                                                         : ToolkitEnd::NothingLeft;
}

} // namespace swatchling
