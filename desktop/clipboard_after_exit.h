// What the desktop is asked so that the copied text outlives the program.
// Where nothing keeps the clipboard once its owner has gone (no clipboard
// manager on X11, a Wayland compositor that keeps no copy), the system's own
// clipboard tool takes the text over at the program's end and serves it
// until another program copies or the display goes.
#pragma once

namespace swatchling {

// Hands the clipboard's text on when the application ends normally, if the
// program owns the clipboard then; does nothing while it runs. Call once,
// after the application object exists.
void KeepClipboardAfterExit();

} // namespace swatchling
