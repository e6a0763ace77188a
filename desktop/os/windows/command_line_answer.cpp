// Windows: the standard stream where it was sent somewhere, a message box
// where it leads nowhere.
#include "command_line_answer.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace swatchling {

namespace {

constexpr wchar_t kTitle[] = L"Swatchling";

// A file, a pipe or a device such as NUL, which the one who started the
// program chose; or a console this process is attached to. Not a console
// handle inherited from a console the program is not part of (a windowed
// program started from one), whose text would land among the prompts there.
bool LeadsSomewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode))
        return GetConsoleWindow() != nullptr;
    return GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring Wide(const std::string &text)
{
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

} // namespace

bool ShowAnswer(AnswerKind kind, const std::string &text)
{
    const bool information = kind == AnswerKind::Information;
    if (LeadsSomewhere(information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)) {
        std::FILE *stream = information ? stdout : stderr;
        return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
    }
    MessageBoxW(nullptr, Wide(text).c_str(), kTitle,
                MB_OK | (information ? MB_ICONINFORMATION : MB_ICONERROR));
    return true;
}

} // namespace swatchling
