// A real top-level window under the bench's X server, painted and read back.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/PixelReadback.h"

using testenv::PixelOf;

namespace {

// Paints a window half red and half blue, then checks that the pixels read back match. PatternProc
// draws only in answer to WM_PAINT, so the test forces that message with UpdateWindow and drains
// the queue before PixelOf samples the window. The window is destroyed before its class is
// unregistered.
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

} // namespace

TEST(WindowLevel, PaintedPatternReadsBack) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PatternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TidepointBenchPattern";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(RegisterClassW(&wc), 0);
    // WS_POPUP brings no caption or border, so the whole 100 by 40 window is client area and the
    // two 50-pixel halves fill it.
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Bench pattern", WS_POPUP | WS_VISIBLE, 100,
                                100, 100, 40, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);

    EXPECT_EQ(PixelOf(hwnd, 10, 10), RGB(200, 30, 40));
    // FillRect leaves out the right and bottom edges, so x 49 is the last red column and x 50 the
    // first blue one.
    EXPECT_EQ(PixelOf(hwnd, 49, 39), RGB(200, 30, 40));
    EXPECT_EQ(PixelOf(hwnd, 50, 0), RGB(10, 60, 220));
    EXPECT_EQ(PixelOf(hwnd, 99, 20), RGB(10, 60, 220));
    DestroyWindow(hwnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
