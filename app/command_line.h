// What the command line asks for before the toolkit starts: the window, or
// the help text, the version, or an error, printed without any display (on
// Windows, shown in a message box where nothing receives the print).
#pragma once

#include "toolkit_arguments.h"

#include <cstdint>
#include <optional>
#include <string>

namespace swatchling {

// The exit status of a command line the program cannot follow, as for most
// Unix tools; status 1 stays the one for a window that could not open.
inline constexpr int kUsageErrorStatus = 2;
// The exit status where the reply could not be written (a full disk, a
// closed pipe): the one of a program that could not do what it was asked.
inline constexpr int kWriteErrorStatus = 1;

struct CommandLineReply {
    enum class Stream : std::uint8_t { Output, Error };

    Stream stream;
    std::string text;
    int exitStatus;
};

struct CommandLine {
    // None when the window is to open: no arguments, or only Qt's standard
    // options, which the toolkit then reads as usual. Otherwise the reply to
    // print and the status to exit with: --help and --version on standard
    // output with status 0, anything the program does not know on standard
    // error with kUsageErrorStatus.
    std::optional<CommandLineReply> reply;
    // Where the window is to open: what Qt's options name for the start.
    ToolkitArguments toolkit;
};

CommandLine ReadCommandLine(int argc, const char *const argv[]);

// Shows the reply where it belongs (ShowAnswer: its standard stream, or a
// message box on Windows where that leads nowhere) and returns its exit
// status, or kWriteErrorStatus, with a line on standard error, where it
// could not be written whole.
int Print(const CommandLineReply &reply);

} // namespace swatchling
