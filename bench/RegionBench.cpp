// RegionFromBitmap on a 1280 x 800 skin against a builder that asks GetPixel for every pixel;
// the pixel scan alone is the floor.
#include <windows.h>
#include <cstdio>
#include <vector>
#include "app/RegionFromBitmap.h"
#include "bench/BenchTiming.h"
#include "platform/TBitmap.h"
#include "platform/Handles.h"

namespace {

constexpr int W = 1280, H = 800;
// Red and blue are equal, so the value is the same in the bitmap's 0xRRGGBB pixels and in a
// COLORREF, which stores them the other way round.
constexpr uint32_t kMagenta = 0xFF00FF;

// A skin: rounded magenta corners, round and square holes, a gradient elsewhere.
UniqueBitmap MakeSkin(void** bitsOut) {
    // The negative height makes the bitmap top-down, so row y starts at px + y * W. The pixels
    // belong to the bitmap: the pointer handed out through bitsOut is valid only while the bitmap
    // lives.
    BITMAPINFO bi = DibInfo(W, -H, 32);
    void* bits = nullptr;
    UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    uint32_t* px = static_cast<uint32_t*>(bits);
    const int r = 24;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Blue is fixed at 0x40, so no gradient pixel can equal the magenta key.
            uint32_t v = uint32_t((x * 255 / W) << 16 | (y * 255 / H) << 8 | 0x40);
            // The nearest point of the rectangle inset by r. Away from the corners at least one
            // difference is 0 and the other at most 24, so nothing is cut; at (0, 0) the centre is
            // (24, 24) and 1152 > 576 makes the pixel magenta.
            int cx = x < r ? r : x >= W - r ? W - 1 - r : x;
            int cy = y < r ? r : y >= H - r ? H - 1 - r : y;
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r)
                v = kMagenta;
            // One round hole of radius 15 in the middle of each 160 x 100 tile, and 4 x 4 squares
            // every 97 columns and 53 rows.
            int hx = (x % 160) - 80, hy = (y % 100) - 50;
            if (hx * hx + hy * hy < 15 * 15 || (x % 97 < 4 && y % 53 < 4))
                v = kMagenta;
            px[size_t(y) * W + x] = v;
        }
    *bitsOut = bits;
    return bmp;
}

// The same rectangles and batching, each pixel read with GetPixel.
HRGN RegionByGetPixel(HBITMAP bitmap, COLORREF key) {
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectedObject sel(dc.get(), bitmap);
    std::vector<RECT> rects;
    UniqueRegion result;
    // Turns the collected rectangles into one region and merges it into result. The block is laid
    // out as ExtCreateRegion expects: the header, then the rectangles. The first batch becomes the
    // result itself, later ones are OR-ed in.
    auto flush = [&] {
        std::vector<char> block(sizeof(RGNDATAHEADER) + sizeof(RECT) * rects.size());
        RGNDATA* data = reinterpret_cast<RGNDATA*>(block.data());
        data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()), 0,
                     RECT{0, 0, W, H}};
        std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(data->Buffer));
        UniqueRegion part(ExtCreateRegion(nullptr, DWORD(block.size()), data));
        if (!result)
            result = std::move(part);
        else
            CombineRgn(result.get(), result.get(), part.get(), RGN_OR);
        rects.clear();
    };
    for (int y = 0; y < H; ++y) {
        int x = 0;
        while (x < W) {
            int x0 = x;
            while (x < W && GetPixel(dc.get(), x, y) != key)
                ++x;
            if (x > x0) {
                // Right and bottom are exclusive: with the key colour at x = 3, the run from 0
                // becomes {0, y, 3, y + 1}.
                rects.push_back(RECT{x0, y, x, y + 1});
                if (rects.size() == 2000)
                    flush();
            }
            // Steps over the key pixel that ended the run; at the row's end it only moves x past
            // W.
            ++x;
        }
    }
    // The last batch, smaller than 2000, is still waiting here.
    flush();
    return result.release();
}

} // namespace

int main() {
    void* bits = nullptr;
    UniqueBitmap skin = MakeSkin(&bits);
    const COLORREF key = RGB(255, 0, 255);

    UniqueRegion ours(RegionFromBitmap(skin.get(), key, 0));
    UniqueRegion ref(RegionByGetPixel(skin.get(), key));
    // Both builders must give the same region before their times are compared.
    if (!ours || !ref || !EqualRgn(ours.get(), ref.get())) {
        std::printf("bench region FAILED: regions differ\n");
        return 1;
    }
    // Each call creates a new region, so it is deleted within the timed call and GDI handles do
    // not pile up.
    const double oursMs = MedianMs(15, [&] { DeleteObject(RegionFromBitmap(skin.get(), key, 0)); });
    const double refMs = MedianMs(3, [&] { DeleteObject(RegionByGetPixel(skin.get(), key)); });
    // Volatile, so the compiler has to keep the count and cannot drop the scan as work without a
    // result.
    volatile long runs = 0;
    const KeyColorBounds bounds = MakeKeyColorBounds(key, 0);
    const double scanMs = MedianMs(15, [&] {
        ScanNonKeyRuns(static_cast<const uint8_t*>(bits), W, H, W * 4, bounds,
                       [&](int, int, int) { ++runs; });
    });
    Report("region_1280x800", oursMs, refMs);
    // The scan alone against the whole build: the share of the time spent reading pixels.
    std::printf("bench region_1280x800_pixel_scan_floor ratio %.2f (ours %.3f ms, reference "
                "%.3f ms)\n",
                oursMs / scanMs, scanMs, oursMs);
    return 0;
}
