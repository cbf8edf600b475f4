// UninstallLauncher.exe: removes the installed Tidepoint Launcher.
//   UninstallLauncher.exe [/S] [setup-info INI]
// /S: no window. Without a path the INI of the installed launcher is used.
// Exit codes: 0 removed, 1 not installed, 2 some items could not be removed, 1602 cancelled.
#include "kit/KitCommon.h"
#include "kit/LauncherRemoval.h"

namespace {

constexpr int kNotInstalled = 1;
constexpr int kIncomplete = 2;
constexpr int kCancelled = 1602;
constexpr int kTextId = 100;

HFONT g_font = nullptr;
kit::LauncherRemoval* g_removal = nullptr;
int g_result = kCancelled;

void Finish(HWND w, const wchar_t* text, int result) {
    g_result = result;
    SetDlgItemTextW(w, kTextId, text);
    ShowWindow(GetDlgItem(w, IDOK), SW_HIDE);
    HWND close = GetDlgItem(w, IDCANCEL);
    SetWindowTextW(close, L"Close");
    SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(close);
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int cx,
           int cy, int id) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), TRUE);
    return c;
}

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        Child(w, L"STATIC",
              L"Tidepoint Launcher will be removed from this computer: its program files, its "
              L"registry entries, its entry in the list of installed programs and its desktop "
              L"shortcut.",
              0, 16, 16, 368, 54, kTextId);
        Child(w, L"BUTTON", L"Uninstall", WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 82, 80, 26, IDOK);
        Child(w, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 304, 82, 80, 26, IDCANCEL);
        if (!g_removal->Found())
            Finish(w, L"Tidepoint Launcher is not installed on this computer.", kNotInstalled);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && IsWindowVisible(GetDlgItem(w, IDOK))) {
            HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            bool complete = g_removal->Run();
            SetCursor(old);
            if (complete)
                Finish(w, L"Tidepoint Launcher has been removed from this computer.", 0);
            else
                Finish(w,
                       L"Tidepoint Launcher has been removed, but some of its items could not "
                       L"be removed.",
                       kIncomplete);
        } else if (LOWORD(wp) == IDCANCEL) {
            DestroyWindow(w);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

int RunWindow(HINSTANCE inst, int show) {
    g_font = kit::CreateMessageFont();
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.hIcon = LoadIconW(inst, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TidepointUninstallWindow";
    RegisterClassW(&wc);
    RECT r{0, 0, 400, 122};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    AdjustWindowRect(&r, style, FALSE);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"Uninstall Tidepoint Launcher", style,
                             CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                             nullptr, nullptr, inst, nullptr);
    if (!w)
        return kIncomplete;
    kit::CenterOnScreen(w);
    ShowWindow(w, show);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(w, &m)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    if (g_font)
        DeleteObject(g_font);
    return g_result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    bool silent = false;
    std::wstring ini;
    for (const auto& a : kit::Arguments()) {
        if (kit::SameText(a, L"/S"))
            silent = true;
        else if (ini.empty())
            ini = a;
    }
    if (ini.empty())
        ini = kit::DefaultSetupInfoPath();
    kit::LauncherRemoval removal(ini);
    if (silent) {
        if (!removal.Found())
            return kNotInstalled;
        return removal.Run() ? 0 : kIncomplete;
    }
    g_removal = &removal;
    return RunWindow(inst, show);
}
