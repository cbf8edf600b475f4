// The glow filter's window pass against the plain (2R+1)^2 weighted-maximum loop.
#include <cstdio>
#include <random>
#include <string>
#include "bench/BenchTiming.h"
#include "imaging/Compositing.h"
#include "imaging/OuterGlowFilterFactory.h"
#include "platform/TBitmap.h"

namespace {

// White text on a black ground, so the mask's values come from the glyphs alone. The text box is
// set in by inset on all four sides: 120 x 30 with inset 5 leaves 110 x 20.
IntMatrixHolder TextMask(int w, int h, int inset, int fontHeight, const wchar_t* text) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(w, h);
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(TRect(0, 0, w, h));
    bmp.Canvas()->Font()->SetHeight(fontHeight);
    bmp.Canvas()->Font()->SetColor(clWhite);
    // In GDI's default opaque mode the cell behind each character would be filled with the
    // background colour, putting boxes into the mask.
    SetBkMode(bmp.Canvas()->Handle(), TRANSPARENT);
    TRect r(inset, inset, w - inset, h - inset);
    bmp.Canvas()->DrawText(text, r, DT_LEFT | DT_WORDBREAK);
    return IntMatrixHolder(LuminanceMask(&bmp, TRect(0, 0, w, h)), h);
}

IntMatrixHolder RandomMask(int w, int h) {
    IntMatrixHolder m(h, w);
    // The fixed seed gives the same mask in every run of the program, so its timings stay
    // comparable.
    std::mt19937 rng(5);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            m[i][j] = int(rng() % 256);
    return m;
}

bool Run(const char* name, const IntMatrixHolder& mask, int w, int h, uint32_t radius, int runs) {
    OuterGlowFilterFactory factory;
    Filter* f = factory.CreateFilter(radius);
    IntMatrixHolder fast(h, w), plain(h, w);
    const double ours =
        MedianMs(runs, [&] { ApplyFilterToMask(f, mask.Get(), 0, 0, h, w, fast.Get(), 0, 0); });
    // The plain loop weighs 289 cells per pixel at radius 8, so it gets a quarter of the calls,
    // but at least three: 201 runs become 50, 21 become 5.
    const double reference = MedianMs(std::max(3, runs / 4), [&] {
        ApplyFilterPointwise(f, mask.Get(), 0, 0, h, w, plain.Get(), 0, 0);
    });
    // The ratio is printed only when both passes agree in every cell; a faster but different
    // result counts as a failure.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            if (fast[i][j] != plain[i][j]) {
                std::printf("bench %s FAILED: outputs differ at [%d][%d]\n", name, i, j);
                return false;
            }
    Report(name, ours, reference);
    factory.ReleaseFilter(f);
    return true;
}

} // namespace

int main() {
    const wchar_t* caption = L"Install";
    std::wstring page;
    for (int i = 0; i < 40; ++i)
        page += L"Install Tidepoint Software  Not Installed  Installing  Done  ";
    // Text laid out inside the glow radius, as the radiating painter does.
    IntMatrixHolder small = TextMask(120, 30, 5, 18, caption);
    IntMatrixHolder large = TextMask(640, 400, 8, 14, page.c_str());
    IntMatrixHolder dense = RandomMask(640, 400);
    bool ok = true;
    // &= still calls Run after an earlier failure, so the remaining cases are measured too and one
    // mismatch is enough for exit code 1.
    ok &= Run("glow_caption_120x30_r3", small, 120, 30, 3, 201);
    ok &= Run("glow_caption_120x30_r8", small, 120, 30, 8, 201);
    ok &= Run("glow_text_640x400_r3", large, 640, 400, 3, 21);
    ok &= Run("glow_text_640x400_r8", large, 640, 400, 8, 21);
    ok &= Run("glow_random_640x400_r8", dense, 640, 400, 8, 21);
    return ok ? 0 : 1;
}
