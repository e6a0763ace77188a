// The system clipboard, written as plain text.
#pragma once

#include <string_view>

namespace swatchling::Clipboard {

// Replaces the clipboard's content with a 7-bit text.
void SetText(std::string_view text);

} // namespace swatchling::Clipboard
