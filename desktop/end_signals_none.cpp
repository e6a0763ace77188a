// Platforms without POSIX signals: a program there is asked to end through
// its window alone.
#include "end_signals.h"

namespace swatchling {

void QuitOnEndSignals() {}

} // namespace swatchling
