// Where the system itself keeps the clipboard after its owner has gone
// (Windows, macOS), nothing is needed.
#include "clipboard_after_exit.h"

namespace swatchling {

void KeepClipboardAfterExit(const PlatformFacts &) {}

} // namespace swatchling
