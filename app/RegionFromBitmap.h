// Window outline from a bitmap: one-pixel-high rectangles over every pixel that is not of the
// key colour.
#pragma once
#include <windows.h>
#include <cstdint>
#include "imaging/SkinKeyColor.h"

// A pixel is a key pixel when each of its channels lies in [key, min(255, key + tolerance)].
struct KeyColorBounds {
    uint8_t lowR, highR, lowG, highG, lowB, highB;
};
KeyColorBounds MakeKeyColorBounds(COLORREF key, COLORREF tolerance);

inline bool IsKeyPixel(const KeyColorBounds& k, uint8_t r, uint8_t g, uint8_t b) {
    return r >= k.lowR && r <= k.highR && g >= k.lowG && g <= k.highG && b >= k.lowB &&
           b <= k.highB;
}

// Calls addRun(left, right, y) (right exclusive) for every run of non-key pixels of a 32-bit
// B, G, R, x picture; row y = 0 is the top and lies at top (rows stepping by stride bytes,
// which may be negative for a bottom-up picture).
template <class AddRun>
void ScanNonKeyRuns(const uint8_t* top, int width, int height, ptrdiff_t stride,
                    const KeyColorBounds& k, AddRun&& addRun) {
    const bool exact = k.lowR == k.highR && k.lowG == k.highG && k.lowB == k.highB;
    const uint32_t key = uint32_t(k.lowB) | uint32_t(k.lowG) << 8 | uint32_t(k.lowR) << 16;
    for (int y = 0; y < height; ++y) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(top + stride * y);
        int x = 0;
        while (x < width) {
            const int x0 = x;
            if (exact) {
                while (x < width && (p[x] & 0xFFFFFFu) != key)
                    ++x;
            } else {
                while (x < width) {
                    const uint32_t v = p[x];
                    if (IsKeyPixel(k, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)))
                        break;
                    ++x;
                }
            }
            if (x > x0)
                addRun(x0, x, y);
            ++x; // the key pixel that ended the run
        }
    }
}

// The region (bitmap coordinates, (0, 0) its top-left pixel), owned by the caller; null for a
// null bitmap, or when a device context, the work rows, the rectangle block or a region could
// not be made (the window then keeps its rectangular outline). The bitmap is read as 32-bit
// rows through GetDIBits, a band at a time, so it must not be selected into a device context.
// Runs become one-pixel-high rectangles, a row equal to the one above extends its rectangles
// down, and at most 250 rectangles go into one ExtCreateRegion before being merged.
HRGN RegionFromBitmap(HBITMAP bitmap, COLORREF key, COLORREF tolerance);

class TBitmap;
class TForm;

// The form's window takes the outline of bitmap's pixels that are not SKIN_KEY_COLOR; it keeps
// its rectangle when the bitmap is empty or no region could be made.
void ApplyWindowRegion(TForm* form, TBitmap* bitmap);
