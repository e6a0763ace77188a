// What the command line names for the toolkit.
#pragma once

#include <QByteArray>

namespace swatchling {

// As the program reads its command line (app/command_line.cpp): the last
// -platform and -display given; empty where none is.
struct ToolkitArguments {
    QByteArray platform;
    QByteArray display;
};

} // namespace swatchling
