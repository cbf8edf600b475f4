// Pixel-level helpers for painter tests: filled bitmaps, pixel reads, comparisons, BMP dumps.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "platform/TBitmap.h"

namespace pixels {

// Fields follow the bitmap's byte order in memory, blue first, so Px{1, 2, 3} has red 3 and alpha
// 0.
struct Px {
    uint8_t b = 0, g = 0, r = 0, a = 0;
    bool operator==(const Px& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
    bool operator!=(const Px& o) const { return !(*this == o); }
    bool Zero() const { return b == 0 && g == 0 && r == 0 && a == 0; }
};

// Any format other than pf24bit is stepped as four bytes, so pass 24-bit or 32-bit bitmaps here.
inline int BytesPerPixel(TBitmap* bmp) {
    return bmp->PixelFormat() == pf24bit ? 3 : 4;
}

// Alpha reads as 255 on 24-bit bitmaps.
inline Px At(TBitmap* bmp, int x, int y) {
    // x and y are not checked against the size; callers keep them inside the bitmap.
    const auto* p = static_cast<const uint8_t*>(bmp->ScanLine(y)) + x * BytesPerPixel(bmp);
    return Px{p[0], p[1], p[2], BytesPerPixel(bmp) == 4 ? p[3] : uint8_t(255)};
}

// On a 24-bit bitmap v.a is dropped. At then reads alpha 255, so comparing against the same fill
// needs v.a to be 255.
inline void Fill(TBitmap* bmp, Px v) {
    for (int y = 0; y < bmp->Height(); ++y) {
        auto* p = static_cast<uint8_t*>(bmp->ScanLine(y));
        for (int x = 0; x < bmp->Width(); ++x, p += BytesPerPixel(bmp)) {
            p[0] = v.b;
            p[1] = v.g;
            p[2] = v.r;
            if (BytesPerPixel(bmp) == 4)
                p[3] = v.a;
        }
    }
}

inline std::unique_ptr<TBitmap> NewBitmap(int w, int h, TPixelFormat format, Px fill) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(format);
    b->SetSize(w, h);
    // Fill takes its bounds and its pixel step from the bitmap, so format and size have to be set
    // first.
    Fill(b.get(), fill);
    return b;
}

inline bool Inside(const TRect& r, int x, int y) {
    // Right and Bottom are exclusive: TRect(0, 0, 2, 2) holds (1, 1) but not (2, 2).
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// Number of pixels in area that differ between two bitmaps of one size.
inline int CountDifferent(TBitmap* a, TBitmap* b, const TRect& area) {
    // The area is not clipped, so it must lie inside both bitmaps.
    int n = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            n += At(a, x, y) != At(b, x, y);
    return n;
}
inline int CountDifferent(TBitmap* a, TBitmap* b) {
    // The bounds come from a alone; b must be at least as large.
    return CountDifferent(a, b, TRect(0, 0, a->Width(), a->Height()));
}
// Pixels outside `inner` that differ from `fill`.
inline int CountChangedOutside(TBitmap* bmp, const TRect& inner, Px fill) {
    int n = 0;
    for (int y = 0; y < bmp->Height(); ++y)
        for (int x = 0; x < bmp->Width(); ++x)
            if (!Inside(inner, x, y) && At(bmp, x, y) != fill)
                ++n;
    return n;
}

// With TP_SHOT_DIR set, writes the bitmap there as <name>.bmp (32-bit, alpha kept) to look at.
inline void Dump(TBitmap* bmp, const std::string& name) {
    char dir[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("TP_SHOT_DIR", dir, MAX_PATH);
    // The call returns 0 for an unset variable and the needed size, MAX_PATH or more, when the
    // value does not fit the buffer.
    if (n == 0 || n >= MAX_PATH || bmp->Empty())
        return;
    const int w = bmp->Width(), h = bmp->Height();
    std::vector<uint8_t> data(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Px p = At(bmp, x, y);
            // A positive biHeight means bottom-up rows: with h = 4, bitmap row 0 goes to file row
            // 3. Four-byte pixels need no row padding.
            uint8_t* d = &data[(size_t(h - 1 - y) * w + x) * 4];
            d[0] = p.b, d[1] = p.g, d[2] = p.r, d[3] = p.a;
        }
    // Zeroed headers leave biCompression at BI_RGB, which is plain uncompressed pixels.
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + DWORD(data.size());
    std::string path = std::string(dir) + "\\" + name + ".bmp";
    // A file that cannot be opened is skipped silently, so a dump never fails a test.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&ih, sizeof ih, 1, f);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
}

} // namespace pixels
