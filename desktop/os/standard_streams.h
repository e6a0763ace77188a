// The standard input, output and error as the program expects to find them.
#pragma once

namespace swatchling {

// Opens each of the standard file descriptors 0 to 2 that is closed on the
// null device, before anything else opens a file or a connection: otherwise
// the first connection made (the display's) would take the number, and a
// warning written to stderr would go down it.
void OpenClosedStandardStreams();

} // namespace swatchling
