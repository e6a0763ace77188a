// What screen readers are told about the window's own widgets: a role that
// says what each one is, and no action that would report success and do
// nothing.
#pragma once

namespace swatchling {

// Teaches Qt's accessibility layer about frmMain (a window), the drawing
// surface (a canvas) and the coloured button (a push button without a press
// action). Must run before the first of them is made; running it again does
// nothing.
void InstallAccessibleInterfaces();

} // namespace swatchling
