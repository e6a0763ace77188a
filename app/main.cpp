#include "main_window.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    swatchling::PreferNativePlatform(argc, argv);
    swatchling::StartupGuard guard;
    QApplication application(argc, argv);
    guard.Dismiss();

    QGuiApplication::setDesktopFileName(QStringLiteral(SWATCHLING_APP_ID));
    swatchling::frmMain window;
    window.show();
    return application.exec();
}
