// What the toolkit's start is asked for, read before Qt takes its options
// out of the command line, and the one line on which start-up gives up.
#pragma once

#include <QByteArray>
#include <QString>

namespace swatchling {

// The platform Qt tries first: the one named by -platform, else by
// QT_QPA_PLATFORM; empty for its default.
QByteArray RequestedPlatform(int argc, char *argv[]);

// The X display Qt's X11 platform connects to: -display, else DISPLAY.
QByteArray XDisplay(int argc, char *argv[]);

// Prints "swatchling: " and the line on stderr, and exits with status 1 at
// once: whatever else would run at the exit is the toolkit's, half started.
[[noreturn]] void ExitStartFailed(const QString &line);

} // namespace swatchling
