/*
 * Ends a failed start with one line in the locale's encoding.
 */
#include "start/toolkit_start.h"

#include <cstdio>
#include <cstdlib>

namespace swatchling {

void ExitStartFailed(const QString &line)
{
    std::fprintf(stderr, "swatchling: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    // Runs no atexit handlers or static destructors.
    std::_Exit(1);
}

} // namespace swatchling
