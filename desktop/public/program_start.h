// The program from main's arguments to its exit status: every step of the
// start and the end around the window, in the one order that works
// (program_start.cpp says why each comes where it does).
#pragma once

#include "toolkit_arguments.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

class QWidget;

namespace swatchling {

class WindowSystem;

// What the start needs of the program around it.
struct Program {
    // Reads the command line: the exit status where it asks for no window
    // (its answer shown), else what it names for the toolkit.
    std::function<std::variant<int, ToolkitArguments>(int argc, char *argv[])> readCommandLine;
    // The window's size in the toolkit's pixels, which the screen must show.
    QSize windowSize;
    // The application id the window announces to the desktop.
    QString desktopFileName;
    // Makes the window on the window system the start chose, and shows it;
    // it lives as long as what is returned, and the window system longer.
    std::function<std::unique_ptr<QWidget>(WindowSystem &)> showWindow;
};

// Returns the exit status. `argc` and `argv` are main's, which the toolkit
// reads and changes.
int RunProgram(int &argc, char *argv[], const Program &program);

} // namespace swatchling
