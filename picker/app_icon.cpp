#include "app_icon.h"

#include <QImage>
#include <QPixmap>

#include "icons/swatchling.xpm"

namespace swatchling {

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(QImage(swatchling_xpm)));
}

} // namespace swatchling
