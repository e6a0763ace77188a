// Platforms where a program's standard streams are where its user looks.
#include "command_line_answer.h"

#include <cstdio>

namespace swatchling {

bool ShowAnswer(AnswerKind kind, const std::string &text)
{
    std::FILE *stream = kind == AnswerKind::Information ? stdout : stderr;
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

} // namespace swatchling
