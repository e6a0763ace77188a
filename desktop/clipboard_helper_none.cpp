// Builds without Qt's X11 platform: no X server to keep the text on.
#include "clipboard_helper.h"

namespace swatchling {

std::optional<ClipboardHelper> X11ClipboardHelperNeeded(PlatformFacts &)
{
    return std::nullopt;
}

} // namespace swatchling
