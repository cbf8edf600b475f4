// Reading and writing single pixels of a TBitmap through ScanLine.
#pragma once
#include "platform/TBitmap.h"
#include <array>
#include <cstdint>

namespace bytes {

using Px = std::array<std::uint8_t, 4>; // B, G, R, A (A is 0 for 24-bit)

inline int Step(TBitmap* b) {
    return b->PixelFormat() == pf24bit ? 3 : 4;
}

inline Px Get(TBitmap* b, int x, int y) {
    auto* p = static_cast<std::uint8_t*>(b->ScanLine(y)) + x * Step(b);
    return Px{p[0], p[1], p[2], Step(b) == 4 ? p[3] : std::uint8_t(0)};
}

inline void Put(TBitmap* b, int x, int y, Px v) {
    auto* p = static_cast<std::uint8_t*>(b->ScanLine(y)) + x * Step(b);
    for (int i = 0; i < Step(b); ++i)
        p[i] = v[i];
}

// B, G, R of a colour value 0x00BBGGRR.
inline Px Bgr(COLORREF c) {
    return Px{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}
inline Px Rgb3(const Px& p) {
    return Px{p[0], p[1], p[2], 0};
}

} // namespace bytes
