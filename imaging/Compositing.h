// Free compositing helpers on 24- and 32-bit bitmaps (rows through ScanLine, row 0 at the top).
// 32-bit pixels are B, G, R, A with straight alpha; 24-bit pixels are B, G, R.
#pragma once
#include <cstdint>
#include "imaging/IntMatrix.h"
#include "platform/Types.h"

class TBitmap;
class TCanvas;

// Blends the 32-bit source over dest (made pf24bit first): per channel
// trunc(s * (c/255) * (A/255) + d * (1 - A/255)). No clipping of its own: rect belongs inside
// dest and the area from origin inside source (pixels outside either are left alone; a source
// that is not pf32bit blends nothing).
void AlphaBlendBitmap(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin,
                      uint8_t constantAlpha);
// AlphaBlendBitmap over all of dest from source (0, 0); source at least as large as dest.
void AlphaBlendFull(TBitmap* dest, TBitmap* source, uint8_t constantAlpha);
// Clips rect to dest and to what source holds from origin; origin is adjusted in place.
TRect ClipBlendRect(const TRect& rect, TBitmap* dest, TBitmap* source, TPoint& origin);
// ClipBlendRect, then AlphaBlendBitmap; dest is pf24bit afterwards even when nothing is left
// to blend.
void AlphaBlendClipped(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin,
                       uint8_t constantAlpha);
// Blends source onto the canvas pixels under rect through a 24-bit work copy.
void AlphaBlendToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, const TPoint& origin,
                        uint8_t constantAlpha);
// dest becomes pf24bit, rect's size, holding the canvas pixels under rect.
void CopyCanvasToBitmap(TCanvas* canvas, TBitmap* dest, const TRect& rect);
// Copies source's (origin, rect size) area into rect of the canvas (SRCCOPY).
void CopyBitmapToCanvas(TCanvas* canvas, const TRect& rect, TBitmap* source, const TPoint& origin);
// New H x W matrix of trunc(0.299 R + 0.587 G + 0.114 B + 0.5) under rect; formats other
// than 24/32-bit are made pf24bit first. The caller frees it (FreeIntMatrix, H rows). An empty
// (or inverted) rect gives a table of no rows or no columns; entries off the bitmap are 0.
IntMatrix LuminanceMask(TBitmap* bitmap, const TRect& rect);
// Alpha of each pixel under rect = min(mask, 255) (clamped in the mask too); a 0 entry makes
// the pixel all-zero. pf32bit bitmaps only (any other is left alone).
void SetAlphaFromMask(TBitmap* bitmap, const TRect& rect, IntMatrix mask);
// Copies each source pixel with non-zero alpha onto dest's pixel at the same place in rect.
// pf32bit bitmaps; rect belongs inside both (pixels outside either are left alone).
void CopyOpaquePixels(TBitmap* dest, const TRect& rect, TBitmap* source, const TPoint& origin);
// True for a null bitmap or one with no width or no height.
bool IsBitmapEmpty(TBitmap* bitmap);

// The per-pixel arithmetic of the helpers above, on plain values.
namespace blend {
// One channel of AlphaBlendBitmap; k = constantAlpha / 255 computed once by the caller. The
// arithmetic is the x87 unit's (the 32-bit build's), at the precision it is set to.
inline uint8_t Channel(uint8_t s, uint8_t d, double k, uint8_t alpha) {
    const long double a = alpha / 255.0L;
    return static_cast<uint8_t>(static_cast<int>(s * (k * a) + d * (1.0L - a)));
}
// Channel in whole numbers: with sa = c * alpha and da = 255 * (255 - alpha) the exact value
// is (s * sa + d * da) / 65025. When that is no whole number, its fraction (at least 1/65025
// from either end) is far beyond the floating-point error, so Channel cuts it to the same
// whole part; only a whole result, which rounding may leave just below, takes Channel itself.
inline uint8_t ExactChannel(uint8_t s, uint8_t d, unsigned sa, unsigned da, double k,
                            uint8_t alpha) {
    const unsigned n = s * sa + d * da;
    const unsigned q = n / 65025;
    return n != q * 65025 ? static_cast<uint8_t>(q) : Channel(s, d, k, alpha);
}
inline int32_t Luminance(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<int32_t>(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
}
} // namespace blend
