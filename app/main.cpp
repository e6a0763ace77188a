#include "address_space.h"
#include "clipboard_after_exit.h"
#include "command_line.h"
#include "end_bound.h"
#include "end_signals.h"
#include "fonts_meanwhile.h"
#include "input_method.h"
#include "look.h"
#include "main_window.h"
#include "platform_choice.h"
#include "standard_streams.h"
#include "startup_guard.h"

#include <QApplication>

#include <thread>

int main(int argc, char *argv[])
{
    swatchling::OpenClosedStandardStreams();
    const swatchling::CommandLine commandLine = swatchling::ReadCommandLine(argc, argv);
    if (commandLine.reply)
        return swatchling::Print(*commandLine.reply);
    swatchling::RequireAddressSpace();
    swatchling::PlatformFacts platform(commandLine.toolkit);
    swatchling::PreferNativePlatform(platform);
    swatchling::StartupGuard guard(platform);
    swatchling::InputMethodOff inputMethodOff(platform);
    QApplication application(argc, argv);
    inputMethodOff.Restore();
    guard.RequireScreen(QSize(swatchling::kClientWidth, swatchling::kClientHeight));

    QGuiApplication::setDesktopFileName(QStringLiteral(SWATCHLING_APP_ID));
    swatchling::QuitOnEndSignals();
    swatchling::KeepClipboardAfterExit(platform);
    const std::jthread fonts = swatchling::LoadFontsMeanwhile();
    swatchling::frmMain window;
    window.show();
    guard.Dismiss();
    const int status = application.exec();
    swatchling::BoundTheEnd(status);
    return status;
}
