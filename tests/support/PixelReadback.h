// Reading back what a window or device context shows, one pixel at a time.
#pragma once
#include <windows.h>

#include <vector>

namespace testenv {

// The w x h pixels of what a DC shows from (x, y), row by row, as COLORREFs (RGB()).
inline std::vector<COLORREF> ReadPixels(HDC dc, int x, int y, int w, int h) {
    std::vector<COLORREF> px(static_cast<size_t>(w) * h);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib) {
        HGDIOBJ old = SelectObject(mem, dib);
        BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
        GdiFlush();
        const auto* p = static_cast<const DWORD*>(bits);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
        SelectObject(mem, old);
        DeleteObject(dib);
    }
    DeleteDC(mem);
    return px;
}

// One pixel of what a DC shows.
inline COLORREF PixelOfDC(HDC dc, int x, int y) {
    return ReadPixels(dc, x, y, 1, 1)[0];
}

// What the window's client area shows at (x, y).
inline COLORREF PixelOf(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = PixelOfDC(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

} // namespace testenv
