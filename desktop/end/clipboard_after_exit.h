// What the desktop is asked so that the copied text outlives the program.
// Where nothing keeps the clipboard once its owner has gone (no clipboard
// manager on X11, a Wayland compositor that keeps no copy), a keeper takes
// the text over at the program's end and serves it until another program
// copies or the display goes: on X11 the program's own, on Wayland the
// system's clipboard tool.
#pragma once

namespace swatchling {

class PlatformFacts;

// Hands the clipboard's text on when the application ends normally, if the
// program owns the clipboard then; does nothing while it runs. Call once,
// after the application object exists, with the facts the start found: the
// X display the toolkit was told to open, and what the compositor offers.
void KeepClipboardAfterExit(const PlatformFacts &facts);

} // namespace swatchling
