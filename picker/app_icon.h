// The application's icon, compiled into the program.
#pragma once

#include <QIcon>

namespace swatchling {

// A small palette card: 32 x 32 pixels in 16 colours.
QIcon AppIcon();

} // namespace swatchling
