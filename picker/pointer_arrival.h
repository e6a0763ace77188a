// A pointer that leaves the window and comes straight back in: the window
// system may tell of the leave and the enter at once (sway and KWin do when
// the pointer jumps out and back), and Qt 6.4's widgets then take both for a
// leave of the child the pointer was on and an enter of the window alone,
// so the child under the pointer never hears of its arrival: a swatch or
// Copy the pointer landed on shows nothing until the pointer moves.
#pragma once

class QWindow;

namespace swatchling {

// Holds each leave of `window` for a moment: an enter meanwhile makes it a
// move within the window, which the widgets take as an enter of the child
// under the pointer; otherwise the leave goes on.
void KeepPointerArrivals(QWindow &window);

} // namespace swatchling
