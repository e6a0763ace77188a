// The one line on which start-up gives up.
#pragma once

#include <QString>

namespace swatchling {

// Prints "swatchling: " and the line on stderr, and exits with status 1 at
// once: whatever else would run at the exit is the toolkit's, half started.
[[noreturn]] void ExitStartFailed(const QString &line);

} // namespace swatchling
