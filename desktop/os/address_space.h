// The address space the process may use, as a limit (ulimit -v) sets it.
#pragma once

namespace swatchling {

// Gives up with the program's one line and exit status 1 where the limit is
// below what the toolkit needs to start: below it, the toolkit fails where it
// cannot say so (a crash, or a process that never shows a window). Call
// before the toolkit starts, after the command line has been answered.
void RequireAddressSpace();

} // namespace swatchling
