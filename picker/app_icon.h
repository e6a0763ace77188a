// The application's icon, compiled into the program: the scalable drawing
// (data/icons/swatchling.svg) as the build renders it at 32 pixels.
#pragma once

#include <QIcon>
#include <QImage>

namespace swatchling {

// A small palette card: 32 x 32 pixels in 16 colours.
QImage AppIconImage();
QIcon AppIcon();

} // namespace swatchling
