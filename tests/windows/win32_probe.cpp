// Prints what Windows itself sees of the program, one fact a line:
//   win32_probe resources PROGRAM.exe
//       the sizes of its main icon, its version strings and its manifest;
//   win32_probe window TITLE
//       the style of the top-level window of that title (caption buttons,
//       sizing frame), its frame and the work area of its monitor, and
//       whether it follows each monitor's DPI;
//   win32_probe messagebox TITLE
//       the text of the message box of that title once it shows, which it
//       then closes with its OK button; fails while there is none;
//   win32_probe limited PROGRAM [ARGUMENTS...]
//       runs the program as a user without administrator rights runs it:
//       with the limited, not elevated, token of this one, and "as invoker",
//       which keeps Windows from elevating a program whose manifest asks
//       for it; exits with the program's status.
// Run under Wine by the Windows tests.
#define _WIN32_WINNT 0x0A00
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
struct IconDirEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct IconDir {
    WORD reserved;
    WORD type;
    WORD count;
    IconDirEntry entries[1];
};
#pragma pack(pop)

const void *Resource(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD *size)
{
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr)
        return nullptr;
    *size = SizeofResource(module, found);
    return LockResource(LoadResource(module, found));
}

void PrintIcons(HMODULE module)
{
    DWORD size = 0;
    const auto *dir =
        static_cast<const IconDir *>(Resource(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON, &size));
    if (dir == nullptr)
        return;
    for (WORD i = 0; i < dir->count; ++i) {
        // A stored width of 0 means 256.
        const int width = dir->entries[i].width == 0 ? 256 : dir->entries[i].width;
        const int height = dir->entries[i].height == 0 ? 256 : dir->entries[i].height;
        std::printf("icon %dx%d\n", width, height);
    }
}

void PrintVersion(const wchar_t *path)
{
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    if (size == 0)
        return;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length))
        std::printf("version %u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                    unsigned{LOWORD(fixed->dwFileVersionMS)},
                    unsigned{HIWORD(fixed->dwFileVersionLS)},
                    unsigned{LOWORD(fixed->dwFileVersionLS)});
    const wchar_t *const names[] = {L"ProductName",    L"FileDescription", L"FileVersion",
                                    L"ProductVersion", L"CompanyName",     L"LegalCopyright"};
    for (const wchar_t *name : names) {
        wchar_t query[128];
        std::swprintf(query, 128, L"\\StringFileInfo\\040904B0\\%ls", name);
        wchar_t *value = nullptr;
        if (VerQueryValueW(data.data(), query, reinterpret_cast<void **>(&value), &length))
            std::printf("%ls: %ls\n", name, value);
    }
}

void PrintManifest(HMODULE module)
{
    DWORD size = 0;
    const auto *text = static_cast<const char *>(
        Resource(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24), &size));
    if (text != nullptr)
        std::fwrite(text, 1, size, stdout);
}

int Resources(const wchar_t *path)
{
    HMODULE module =
        LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) {
        std::fprintf(stderr, "win32_probe: cannot open %ls\n", path);
        return 1;
    }
    PrintIcons(module);
    PrintVersion(path);
    PrintManifest(module);
    FreeLibrary(module);
    return 0;
}

int Window(const wchar_t *title)
{
    HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        std::fprintf(stderr, "win32_probe: no window '%ls'\n", title);
        return 1;
    }
    const auto style = static_cast<LONG_PTR>(GetWindowLongPtrW(window, GWL_STYLE));
    const struct {
        const char *name;
        LONG_PTR bit;
    } styles[] = {
        {"caption", WS_CAPTION},         {"sysmenu", WS_SYSMENU},
        {"minimizebox", WS_MINIMIZEBOX}, {"maximizebox", WS_MAXIMIZEBOX},
        {"thickframe", WS_THICKFRAME},
    };
    for (const auto &entry : styles)
        std::printf("style %s %d\n", entry.name, (style & entry.bit) == entry.bit ? 1 : 0);

    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    std::printf("work %ld %ld %ld %ld\n", monitor.rcWork.left, monitor.rcWork.top,
                monitor.rcWork.right, monitor.rcWork.bottom);

    // Per monitor covers both versions of it; Wine reports either as the first.
    const DPI_AWARENESS awareness =
        GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
    std::printf("dpi awareness %s\n", awareness == DPI_AWARENESS_PER_MONITOR_AWARE ? "per-monitor"
                                      : awareness == DPI_AWARENESS_SYSTEM_AWARE    ? "system"
                                                                                   : "unaware");
    return 0;
}

// A message box is a dialog of the standard class, its text the one static
// control with words (the other one holds its icon). It is found as soon as
// it is made, before its controls have their texts: it counts once shown.
int MessageBoxText(const wchar_t *title)
{
    HWND box = FindWindowW(L"#32770", title);
    if (box == nullptr || !IsWindowVisible(box)) {
        std::fprintf(stderr, "win32_probe: no message box '%ls' shown\n", title);
        return 1;
    }
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (_wcsicmp(className, L"Static") != 0)
            continue;
        std::wstring words(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
        words.resize(static_cast<std::size_t>(
            GetWindowTextW(child, words.data(), static_cast<int>(words.size()))));
        if (words.size() > text.size())
            text = words;
    }
    if (text.empty()) {
        std::fprintf(stderr, "win32_probe: the message box '%ls' holds no text yet\n", title);
        return 1;
    }
    // One line a line, as the program wrote it.
    std::wstring lines;
    for (wchar_t c : text)
        if (c != L'\r')
            lines += c;
    std::printf("%ls\n", lines.c_str());
    std::fflush(stdout);
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

// Quoted where it holds a space; an installer reads its switches (/S, /D=)
// unquoted.
std::wstring Quoted(const wchar_t *argument)
{
    const std::wstring text = argument;
    if (!text.empty() && text.find(L' ') == std::wstring::npos)
        return text;
    return L"\"" + text + L"\"";
}

int Limited(int argc, wchar_t *argv[])
{
    HANDLE token = nullptr;
    TOKEN_LINKED_TOKEN linked{};
    DWORD size = 0;
    TOKEN_ELEVATION_TYPE type{};
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ||
        !GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size)) {
        std::fprintf(stderr, "win32_probe: cannot read this process's token\n");
        return 125;
    }
    HANDLE limited = nullptr;
    if (type == TokenElevationTypeLimited) {
        DuplicateTokenEx(token, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary,
                         &limited);
    } else if (GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)) {
        DuplicateTokenEx(linked.LinkedToken, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                         TokenPrimary, &limited);
        CloseHandle(linked.LinkedToken);
    }
    CloseHandle(token);
    if (limited == nullptr) {
        std::fprintf(stderr, "win32_probe: no limited token to run with\n");
        return 125;
    }
    std::wstring commandLine = Quoted(argv[2]);
    for (int i = 3; i < argc; ++i)
        commandLine += L" " + Quoted(argv[i]);
    SetEnvironmentVariableW(L"__COMPAT_LAYER", L"RunAsInvoker");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessAsUserW(limited, nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "win32_probe: cannot start %ls (error %lu)\n", argv[2],
                     GetLastError());
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(limited);
    return static_cast<int>(status);
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 3 && std::wcscmp(argv[1], L"resources") == 0)
        return Resources(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"window") == 0)
        return Window(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"messagebox") == 0)
        return MessageBoxText(argv[2]);
    if (argc >= 3 && std::wcscmp(argv[1], L"limited") == 0)
        return Limited(argc, argv);
    std::fputs("usage: win32_probe resources PROGRAM.exe | window TITLE | messagebox TITLE |"
               " limited PROGRAM [ARGUMENTS...]\n",
               stderr);
    return 2;
}
