#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace swatchling::Clipboard {

void SetText(std::string_view text)
{
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
        QClipboard::Clipboard);
}

} // namespace swatchling::Clipboard
