// Platforms where a program's standard streams are where its user looks.
#include "command_line_answer.h"

#include <cstdio>

namespace swatchling {

void ShowAnswer(AnswerKind kind, const std::string &text)
{
    std::FILE *stream = kind == AnswerKind::Information ? stdout : stderr;
    std::fputs(text.c_str(), stream);
    std::fflush(stream);
}

} // namespace swatchling
