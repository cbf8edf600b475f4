/*
 * Wraps the Windows calls that the kit's programs share, and turns most failures into an empty
 * string, 0 or false instead of an error code. SplitPath is the base of the path check in
 * IsRelativeBelow, and ReadIniInt builds on ReadIni. RunMainWindow drives a whole program: it
 * creates the window, whose procedure adds its controls through CreateChild, and then pumps
 * messages until that procedure posts the quit message. The controls share one font that lives as
 * long as the process.
 */
#include "kit/KitCommon.h"
#include "platform/SysUtils.h"

#include <shellapi.h>
#include <shlobj.h>

namespace kit {

std::wstring ReadIni(const std::wstring& file, const std::wstring& section, const wchar_t* key) {
    std::vector<wchar_t> buf(512);
    for (;;) {
        DWORD n = GetPrivateProfileStringW(section.c_str(), key, L"", buf.data(),
                                           static_cast<DWORD>(buf.size()), file.c_str());
        // A truncated value comes back as size - 1 characters, so only a shorter result is known
        // to be whole. With 512 elements, 510 characters are accepted, while 511 lead to another
        // try with 2048.
        if (n + 1 < buf.size())
            return std::wstring(buf.data(), n);
        // The buffer grows 512, 2048, 8192, 32768, 131072; a value that does not fit the last one
        // is given up as empty.
        if (buf.size() >= 65536)
            return std::wstring();
        buf.resize(buf.size() * 4);
    }
}

int ReadIniInt(const std::wstring& file, const std::wstring& section, const wchar_t* key) {
    std::wstring v = ReadIni(file, section, key);
    // Nine digits reach at most 999999999, which fits an int, so the loop below cannot overflow.
    // Longer values give 0, as do signs, spaces and other non-digits.
    if (v.empty() || v.size() > 9)
        return 0;
    int n = 0;
    for (wchar_t c : v) {
        if (c < L'0' || c > L'9')
            return 0;
        n = n * 10 + (c - L'0');
    }
    return n;
}

std::wstring ProgramFolder() {
    return ModuleFolder();
}

std::wstring ProgramFilesFolder32() {
    wchar_t buf[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buf, CSIDL_PROGRAM_FILES, FALSE))
        return std::wstring();
    return buf;
}

std::wstring NativeProgramFilesFolder() {
    using Fn = void(WINAPI*)(SYSTEM_INFO*);
    auto gnsi = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "GetNativeSystemInfo")));
    SYSTEM_INFO si{};
    // Without the function, x64 stays false and PROGRAMFILES is used. The native query matters
    // because a 32-bit process on x64 Windows is otherwise told of a 32-bit processor.
    if (gnsi)
        gnsi(&si);
    bool x64 = gnsi && (si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                        si.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64);
    wchar_t buf[520] = {};
    DWORD n = GetEnvironmentVariableW(x64 ? L"ProgramW6432" : L"PROGRAMFILES", buf, 520);
    // GetEnvironmentVariableW returns 0 on failure and the needed size when the buffer is too
    // small; both give an empty result.
    return (n > 0 && n < 520) ? std::wstring(buf, n) : std::wstring();
}

std::wstring CommonDesktopFolder() {
    wchar_t buf[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buf, CSIDL_COMMON_DESKTOPDIRECTORY, FALSE))
        return std::wstring();
    return buf;
}

std::vector<std::wstring> SplitPath(const std::wstring& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // The <= lets a final separator yield its empty last part: "a\b\" gives "a", "b" and "", and
    // an empty path gives one empty part.
    while (start <= path.size()) {
        size_t sep = path.find_first_of(L"\\/", start);
        if (sep == std::wstring::npos)
            sep = path.size();
        parts.push_back(path.substr(start, sep - start));
        start = sep + 1;
    }
    return parts;
}

bool IsRelativeBelow(const std::wstring& path) {
    // A colon rules out drives. Rooted paths fail below, since "\a" splits into "" and "a", and so
    // do doubled or final separators.
    if (path.empty() || path.find(L':') != std::wstring::npos)
        return false;
    for (const auto& part : SplitPath(path))
        if (part.empty() || part == L"." || part == L"..")
            return false;
    return true;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    // Ordinal comparison that ignores case, independent of the user's locale.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring FolderOf(const std::wstring& path) {
    // "C:\a\b.txt" gives "C:\a", and "C:\a" gives "C:" without a separator.
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsDirectory(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> Arguments() {
    std::vector<std::wstring> args;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    // CommandLineToArgvW returns the array and its strings as one block, so this single call frees
    // them after they have been copied.
    LocalFree(argv);
    return args;
}

namespace {

// Moves a top-level window to the middle of the work area.
void CenterOnScreen(HWND w) {
    RECT area{}, r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || !GetWindowRect(w, &r))
        return;
    const int cx = r.right - r.left, cy = r.bottom - r.top;
    // Adding area.left and area.top keeps the window centred when a taskbar takes the left or top
    // edge.
    SetWindowPos(w, nullptr, area.left + (area.right - area.left - cx) / 2,
                 area.top + (area.bottom - area.top - cy) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UniqueFont CreateMessageFont() {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof(m);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0))
        return UniqueFont();
    return UniqueFont(CreateFontIndirectW(&m.lfMessageFont));
}

// The message font of the system, made on first use and kept until the program ends.
HFONT MessageFont() {
    // Controls do not own the font set by WM_SETFONT, so it has to outlive them all.
    static const UniqueFont font = CreateMessageFont();
    return font.get();
}

} // namespace

HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y,
                 int cx, int cy, int id, DWORD exStyle) {
    // For a child window the menu parameter carries the control id, which comes back in
    // WM_COMMAND.
    HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), TRUE);
    return c;
}

bool RunMainWindow(HINSTANCE inst, const MainWindow& window, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = window.proc;
    wc.hInstance = inst;
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = window.className;
    RegisterClassW(&wc);
    // The requested size is the client area, and AdjustWindowRect grows it by frame and caption.
    // Left and top become negative, hence the subtractions for width and height.
    RECT r{0, 0, window.client.cx, window.client.cy};
    AdjustWindowRect(&r, window.style, FALSE);
    HWND w = CreateWindowExW(0, window.className, window.title, window.style, CW_USEDEFAULT,
                             CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             inst, nullptr);
    if (!w)
        return false;
    CenterOnScreen(w);
    ShowWindow(w, show);
    MSG m;
    // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop. The window procedure
    // must call PostQuitMessage on WM_DESTROY, or the loop keeps waiting.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(w, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    return true;
}

} // namespace kit
