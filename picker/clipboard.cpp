#include "clipboard.h"

#include "qt_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace swatchling::Clipboard {

void SetText(std::string_view text)
{
    QGuiApplication::clipboard()->setText(ToQString(text), QClipboard::Clipboard);
}

} // namespace swatchling::Clipboard
