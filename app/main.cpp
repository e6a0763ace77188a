#include "main_window.h"
#include "standard_streams.h"
#include "startup.h"

#include <QApplication>

#include <thread>

int main(int argc, char *argv[])
{
    swatchling::OpenClosedStandardStreams();
    swatchling::PreferNativePlatform(argc, argv);
    swatchling::StartupGuard guard(argc, argv);
    swatchling::InputMethodOff inputMethodOff(argc, argv);
    QApplication application(argc, argv);
    inputMethodOff.Restore();
    guard.RequireScreen();

    QGuiApplication::setDesktopFileName(QStringLiteral(SWATCHLING_APP_ID));
    const std::jthread fonts = swatchling::LoadFontsMeanwhile();
    swatchling::frmMain window;
    window.show();
    guard.Dismiss();
    return application.exec();
}
