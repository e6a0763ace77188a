// What is done so that the copied text outlives the program. Where nothing
// keeps the clipboard once its owner has gone (no clipboard manager on X11, a
// Wayland compositor that keeps no copy), a helper takes the text over at the
// program's end and serves it until another program copies or the display
// goes; which helper, if any, is the window system's answer.
#pragma once

namespace swatchling {

class WindowSystem;

// Hands the clipboard's text on when the application ends normally, if the
// program owns the clipboard then; does nothing while it runs. Call once,
// after the application object exists; the window system must outlive the
// application's end.
void KeepClipboardAfterExit(WindowSystem &windowSystem);

} // namespace swatchling
