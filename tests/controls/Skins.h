// Small generated state pictures for the control tests.
#pragma once
#include "platform/TBitmap.h"
#include <cstdint>
#include <cstring>
#include <memory>

namespace skins {

// A colour as the bytes a 32-bit skin pixel holds.
struct Bgra {
    std::uint8_t b, g, r, a;
};

inline Bgra Opaque(COLORREF c) {
    return Bgra{GetBValue(c), GetGValue(c), GetRValue(c), 255};
}

// Fills bitmap with one straight-alpha colour as a 32-bit picture of w x h.
inline void Fill(TBitmap* bitmap, int w, int h, Bgra px) {
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < w; ++x)
            std::memcpy(row + x * 4, &px, 4);
    }
}

inline std::unique_ptr<TBitmap> Solid(int w, int h, Bgra px) {
    auto b = std::make_unique<TBitmap>();
    Fill(b.get(), w, h, px);
    return b;
}

inline Bgra PixelOf(TBitmap* bitmap, int x, int y) {
    auto* row = static_cast<std::uint8_t*>(bitmap->ScanLine(y));
    if (bitmap->PixelFormat() == pf24bit)
        return Bgra{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
    Bgra px;
    std::memcpy(&px, row + x * 4, 4);
    return px;
}

} // namespace skins
