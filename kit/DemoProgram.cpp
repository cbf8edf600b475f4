// The demo packages' program: one small window named after the package (TP_PROGRAM_TITLE).
#include "kit/KitCommon.h"

namespace {

constexpr int kCloseId = 1;
HFONT g_font = nullptr;

LRESULT CALLBACK WndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        HWND text = CreateWindowExW(0, L"STATIC",
                                    TP_PROGRAM_TITLE L" is installed and running.\r\n"
                                                     L"It is part of the Tidepoint demo kit.",
                                    WS_CHILD | WS_VISIBLE, 16, 16, 328, 40, w, nullptr,
                                    cs->hInstance, nullptr);
        HWND close = CreateWindowExW(
            0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 264, 72,
            80, 26, w, reinterpret_cast<HMENU>(kCloseId), cs->hInstance, nullptr);
        for (HWND c : {text, close})
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), TRUE);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == kCloseId || LOWORD(wp) == IDCANCEL)
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int show) {
    g_font = kit::CreateMessageFont();
    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TidepointDemoProgram";
    RegisterClassW(&wc);
    RECT r{0, 0, 360, 114};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&r, style, FALSE);
    HWND w =
        CreateWindowExW(0, wc.lpszClassName, TP_PROGRAM_TITLE, style, CW_USEDEFAULT, CW_USEDEFAULT,
                        r.right - r.left, r.bottom - r.top, nullptr, nullptr, inst, nullptr);
    if (!w)
        return 1;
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
    return 0;
}
