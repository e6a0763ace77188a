// The programs that take the copied text over at the end (clipboard_after_exit
// on POSIX systems), and the one the program brings for X11.
#pragma once

#include <QByteArray>

#include <array>
#include <optional>

namespace swatchling {

class PlatformFacts;

// A program that reads the text on its standard input and keeps the
// clipboard: its name for messages, and its command line.
struct ClipboardHelper {
    QByteArray name;
    std::array<const char *, 6> argv; // ends with a null
};

// Where the toolkit runs on X11 and nothing else keeps the text (no
// clipboard manager, nor the Wayland compositor whose X server it is): the
// program's own keeper, serving the X display the window was on. None
// elsewhere, and where the build has no X11.
std::optional<ClipboardHelper> X11ClipboardHelperNeeded(PlatformFacts &facts);

} // namespace swatchling
