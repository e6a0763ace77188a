// The program's own texts are 7-bit constants; Qt wants them as QStrings.
#pragma once

#include <QString>

#include <string_view>

namespace swatchling {

inline QString ToQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace swatchling
