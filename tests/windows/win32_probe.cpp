// Prints what Windows itself sees of the program, one fact a line:
//   win32_probe resources PROGRAM.exe
//       the sizes of its main icon, its version strings and its manifest;
//   win32_probe window TITLE
//       the style of the top-level window of that title (caption buttons,
//       sizing frame), its frame and the work area of its monitor, and
//       whether it follows each monitor's DPI.
// Run under Wine by the Windows tests.
#define _WIN32_WINNT 0x0A00
#include <windows.h>

#include <cstdio>
#include <cwchar>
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

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 3 && std::wcscmp(argv[1], L"resources") == 0)
        return Resources(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"window") == 0)
        return Window(argv[2]);
    std::fputs("usage: win32_probe resources PROGRAM.exe | window TITLE\n", stderr);
    return 2;
}
