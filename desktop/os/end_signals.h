// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP: kill, Ctrl-C
// in a terminal, the end of a session) end this one the way a close of its
// window does: through the application's normal end, with status 0, so that
// the toolkit hands the copied text on to a clipboard manager. Where the
// platform sends no such signals, nothing.
#pragma once

namespace swatchling {

// Needs the application object. A signal the program was started with
// ignored stays ignored (nohup); a second one of the same kind while the
// program is ending ends it at once.
void QuitOnEndSignals();

} // namespace swatchling
