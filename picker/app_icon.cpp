#include "app_icon.h"

#include <QPixmap>
#include <QString>

namespace swatchling {

QImage AppIconImage()
{
    return QImage(QStringLiteral(":/swatchling/icon-32.png"));
}

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(AppIconImage()));
}

} // namespace swatchling
