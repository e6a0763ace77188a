// Where the program's answer to its command line (the help, the version, a
// refusal) reaches the one who typed it.
#pragma once

#include <cstdint>
#include <string>

namespace swatchling {

enum class AnswerKind : std::uint8_t { Information, Error };

// Writes the text on standard output (Information) or standard error
// (Error). A windowed program on Windows has no console: there the stream
// leads somewhere only where the one who started the program sent it to a
// file, a pipe or a device, or gave it a console of its own. Elsewhere the
// text goes in a message box, titled with the program's name, with the
// icon of its kind, as Qt's own command-line parser shows its help there;
// the call returns once it is closed. Returns whether the text reached its
// place whole; where a stream could not take it, errno says why.
bool ShowAnswer(AnswerKind kind, const std::string &text);

} // namespace swatchling
