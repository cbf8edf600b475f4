// Reading back what a window or device context shows, one pixel at a time.
#pragma once
#include <windows.h>

namespace testenv {

// One pixel of what a DC shows, as a COLORREF (RGB()).
inline COLORREF PixelOfDC(HDC dc, int x, int y) {
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, 1, 1, dc, x, y, SRCCOPY);
    GdiFlush();
    DWORD v = *static_cast<DWORD*>(bits);
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// What the window's client area shows at (x, y).
inline COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = PixelOfDC(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

} // namespace testenv
