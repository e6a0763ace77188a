#include "program_start.h"

#include "end/clipboard_after_exit.h"
#include "end/end_bound.h"
#include "os/address_space.h"
#include "os/end_signals.h"
#include "os/standard_streams.h"
#include "start/fonts_meanwhile.h"
#include "start/input_method.h"
#include "start/platform_choice.h"
#include "start/startup_guard.h"
#include "ws/window_system.h"

#include <QApplication>
#include <QWidget>

#include <thread>

namespace swatchling {

int RunProgram(int &argc, char *argv[], const Program &program)
{
    // Before anything opens a file or a connection, the command line's
    // answer included: a closed standard stream would take the number of the
    // first one opened, and what is written to it would go there.
    OpenClosedStandardStreams();
    // Before the toolkit starts: the help, the version and a refusal need no
    // display, and the toolkit takes its own options out of argv.
    const auto commandLine = program.readCommandLine(argc, argv);
    if (const int *const status = std::get_if<int>(&commandLine))
        return *status;
    // Once the command line is answered, which needs no more than any
    // program; before the toolkit starts, which below the limit fails where
    // it cannot say so.
    RequireAddressSpace();
    // Before the toolkit reads QT_QPA_PLATFORM; first of what depends on the
    // platform Qt tries, since the choice may change it.
    PlatformFacts platform(std::get<ToolkitArguments>(commandLine));
    PreferNativePlatform(platform);
    // Once the platform is chosen, which its one line names; before the
    // toolkit, whose failures to start it turns into that line.
    StartupGuard guard(platform);
    // Before the toolkit, which loads its input method as it starts; put back
    // as soon as it has, for whatever the environment is handed on to.
    InputMethodOff inputMethodOff(platform);
    QApplication application(argc, argv);
    inputMethodOff.Restore();
    // Once the toolkit has started on its platform, the one window system
    // the rest asks; it outlives the window and the application's end.
    const std::unique_ptr<WindowSystem> windowSystem = MakeWindowSystem(platform);
    // Once the toolkit knows its screens; before anything is made for one
    // that cannot show the window.
    guard.RequireScreen(windowSystem->DisplayName(), program.windowSize);

    // What needs the application object, before the window shows: the id the
    // window announces as it maps, the signals that end it once it can be
    // seen, the clipboard's hand-off at the end, and the fonts, which load
    // while the window is made and shown.
    QGuiApplication::setDesktopFileName(program.desktopFileName);
    QuitOnEndSignals();
    KeepClipboardAfterExit(*windowSystem);
    const std::jthread fonts = LoadFontsMeanwhile();
    const std::unique_ptr<QWidget> window = program.showWindow(*windowSystem);
    // Once the window shows, the toolkit has started: its held messages go
    // out as usual.
    guard.Dismiss();
    const int status = application.exec();
    // Before the toolkit's clean-up, which may hang: the window, the fonts'
    // thread and the application go after this, in that order.
    BoundTheEnd(*windowSystem, status);
    return status;
}

} // namespace swatchling
