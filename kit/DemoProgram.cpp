// The demo packages' program: one small window named after the package (TP_PROGRAM_TITLE).
#include "kit/KitCommon.h"

namespace {

// Equal to IDOK, the id IsDialogMessageW sends for Enter when the window names no default button,
// so Enter closes the window as a click does.
constexpr int kCloseId = 1;

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        kit::CreateChild(w, L"STATIC",
                         TP_PROGRAM_TITLE L" is installed and running.\r\n"
                                          L"It is part of the Tidepoint demo kit.",
                         0, 16, 16, 328, 40, 0);
        kit::CreateChild(w, L"BUTTON", L"Close", WS_TABSTOP | BS_DEFPUSHBUTTON, 264, 72, 80, 26,
                         kCloseId);
        return 0;
    case WM_COMMAND:
        // IDCANCEL belongs to no control here: it is what IsDialogMessageW sends for Esc.
        if (LOWORD(wp) == kCloseId || LOWORD(wp) == IDCANCEL)
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        // Ends the message loop in kit::RunMainWindow, which then returns true and makes the exit
        // code 0; without it the process would outlive its window.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    const kit::MainWindow window{L"TidepointDemoProgram",
                                 TP_PROGRAM_TITLE,
                                 WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 {360, 114},
                                 WndProc};
    return kit::RunMainWindow(inst, window, show) ? 0 : 1;
}
