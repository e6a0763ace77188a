#include "clipboard_after_exit.h"
#include "command_line.h"
#include "end_signals.h"
#include "main_window.h"
#include "startup.h"

#include <QApplication>

#include <thread>

int main(int argc, char *argv[])
{
    if (const auto reply = swatchling::ReplyToCommandLine(argc, argv))
        return swatchling::Print(*reply);
    swatchling::PreferNativePlatform(argc, argv);
    swatchling::StartupGuard guard;
    swatchling::InputMethodOff inputMethodOff(argc, argv);
    QApplication application(argc, argv);
    inputMethodOff.Restore();
    guard.Dismiss();

    QGuiApplication::setDesktopFileName(QStringLiteral(SWATCHLING_APP_ID));
    swatchling::QuitOnEndSignals();
    swatchling::KeepClipboardAfterExit();
    const std::jthread fonts = swatchling::LoadFontsMeanwhile();
    swatchling::frmMain window;
    window.show();
    return application.exec();
}
