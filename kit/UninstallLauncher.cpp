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

// Points at a local of wWinMain that outlives the message loop; it must be set before the window
// is created, because WM_CREATE already dereferences it.
kit::LauncherRemoval* g_removal = nullptr;
// Starts as cancelled, so a window closed before Finish has run exits with 1602; Finish replaces
// it with 0, 1 or 2.
int g_result = kCancelled;

void Finish(HWND w, const wchar_t* text, int result) {
    g_result = result;
    SetDlgItemTextW(w, kTextId, text);
    // The hidden button also records that the work is over: WM_COMMAND starts the removal only
    // while IDOK is visible.
    ShowWindow(GetDlgItem(w, IDOK), SW_HIDE);
    HWND close = GetDlgItem(w, IDCANCEL);
    SetWindowTextW(close, L"Close");
    SendMessageW(close, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(close);
}

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        kit::CreateChild(
            w, L"STATIC",
            L"Tidepoint Launcher will be removed from this computer: its program files, its "
            L"registry entries, its entry in the list of installed programs and its desktop "
            L"shortcut.",
            0, 16, 16, 368, 54, kTextId);
        kit::CreateChild(w, L"BUTTON", L"Uninstall", WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 82, 80, 26,
                         IDOK);
        kit::CreateChild(w, L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, 304, 82, 80, 26,
                         IDCANCEL);
        // Comes after the children are created, because Finish looks up the text and both buttons
        // by their ids.
        if (!g_removal->Found())
            Finish(w, L"Tidepoint Launcher is not installed on this computer.", kNotInstalled);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && IsWindowVisible(GetDlgItem(w, IDOK))) {
            HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            // Runs inside the message handler, hence the wait cursor around it; the button stays
            // visible until Finish is called with the outcome.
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
            // Cancel and Close are the same button, so the exit code is whatever g_result holds by
            // then: 1602 before an outcome, the outcome afterwards.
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
    const kit::MainWindow window{L"TidepointUninstallWindow",
                                 L"Uninstall Tidepoint Launcher",
                                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                 {400, 122},
                                 WndProc};
    // When RunMainWindow returns false, the exit code is 2 whatever g_result holds.
    return kit::RunMainWindow(inst, window, show) ? g_result : kIncomplete;
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    bool silent = false;
    std::wstring ini;
    // The first argument other than /S becomes the INI path and later ones are ignored: "/S a.ini
    // b.ini" works silently on a.ini.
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
