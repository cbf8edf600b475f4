// A real top-level window under the bench's X server, painted and read back.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

LRESULT CALLBACK PatternProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{0, 0, 50, 40};
        HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
        FillRect(dc, &r, red);
        DeleteObject(red);
        r = {50, 0, 100, 40};
        HBRUSH blue = CreateSolidBrush(RGB(10, 60, 220));
        FillRect(dc, &r, blue);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC wdc = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(wdc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, 1, 1, wdc, x, y, SRCCOPY);
    GdiFlush();
    DWORD v = *static_cast<DWORD*>(bits);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(hwnd, wdc);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

TEST(WindowLevel, PaintedPatternReadsBack) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TidepointBenchPattern";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bench pattern", WS_POPUP | WS_VISIBLE, 100,
                                100, 100, 40, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);

    EXPECT_EQ(PixelOf(hwnd, 10, 10), RGB(200, 30, 40));
    EXPECT_EQ(PixelOf(hwnd, 49, 39), RGB(200, 30, 40));
    EXPECT_EQ(PixelOf(hwnd, 50, 0), RGB(10, 60, 220));
    EXPECT_EQ(PixelOf(hwnd, 99, 20), RGB(10, 60, 220));
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
