// The reference for the start-up benchmark: a plain Win32 window of the installer's size,
// titled and centred like it, painted in one colour. It ends by itself after a minute. Aware of
// the display scale, it takes the installer's size at that scale.
#include <windows.h>

namespace {

const wchar_t kTitle[] = L"Hello Tidepoint Reference";
constexpr COLORREF kColor = RGB(88, 172, 10);

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kColor);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        TextOutW(dc, 20, 20, L"Hello", 5);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER:
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = L"HelloTidepointReference";
    RegisterClassW(&wc);
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int w = MulDiv(620, dpi, 96), h = MulDiv(374, dpi, 96);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, kTitle, WS_POPUP | WS_SYSMENU, x, y, w, h,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetTimer(hwnd, 1, 60000, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
