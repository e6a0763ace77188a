#include "app_icon.h"

#include <QPixmap>

#include "icons/swatchling.xpm"

namespace swatchling {

QImage AppIconImage()
{
    return QImage(swatchling_xpm);
}

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(AppIconImage()));
}

} // namespace swatchling
