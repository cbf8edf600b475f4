// Glow kernels, the factory's cache, and the fast filter pass against the plain weighted
// maximum loop.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include "imaging/Compositing.h"
#include "imaging/NeighborWeightedFilter.h"
#include "imaging/OuterGlowFilterFactory.h"
#include "platform/TBitmap.h"

namespace {

// Tests glow filtering, where an output entry is the largest of its neighbours' values after each
// is multiplied by a kernel weight and divided by a common divisor. The factory turns radius,
// spread and intensity into a kernel and caches the filter built on it. Trust in the fast pass
// rests on ExpectSameAsPointwise, which runs it beside the plain loop over one window and compares
// both tables in full. The kernel weights and the cache are checked against numbers worked out by
// hand.
IntMatrixHolder Matrix(const std::vector<std::vector<int32_t>>& rows) {
    IntMatrixHolder m(int(rows.size()), int(rows[0].size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j)
            m[int(i)][j] = rows[i][j];
    return m;
}

// Copies the table into vectors, which gtest can compare and print whole. The size has to come
// from the caller, since an IntMatrix is passed here without one.
std::vector<std::vector<int32_t>> Rows(IntMatrix m, int rows, int cols) {
    std::vector<std::vector<int32_t>> out(rows, std::vector<int32_t>(cols));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            out[i][j] = m[i][j];
    return out;
}

struct Mask {
    int h, w;
    IntMatrixHolder m;
    Mask(int h_, int w_) : h(h_), w(w_), m(h_, w_) {}
};

// A fixed seed gives the same mask on every run, so a failure can be repeated. maxValue is
// inclusive, and the share of zeros ends slightly above zeroPercent because the second draw can
// give 0 too.
std::unique_ptr<Mask> RandomMask(int h, int w, unsigned seed, int zeroPercent, int maxValue) {
    auto mask = std::make_unique<Mask>(h, w);
    std::mt19937 rng(seed);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            mask->m[i][j] = int(rng() % 100) < zeroPercent ? 0 : int(rng() % (maxValue + 1));
    return mask;
}

// Luminance of white text drawn on black, as the glow painter takes it.
std::unique_ptr<Mask> TextMask(int h, int w, const wchar_t* text, int fontHeight) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(w, h);
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(TRect(0, 0, w, h));
    bmp.Canvas()->Font()->SetHeight(fontHeight);
    bmp.Canvas()->Font()->SetColor(clWhite);
    // In opaque mode the text call would also fill the background behind the characters, and that
    // colour would enter the mask.
    SetBkMode(bmp.Canvas()->Handle(), TRANSPARENT);
    TRect r(2, 2, w - 2, h - 2);
    bmp.Canvas()->DrawText(text, r, DT_LEFT | DT_WORDBREAK);
    auto mask = std::make_unique<Mask>(h, w);
    IntMatrixHolder lum(LuminanceMask(&bmp, TRect(0, 0, w, h)), h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            mask->m[i][j] = lum[i][j];
    return mask;
}

// Runs both passes over the window (r0, c0, h, w) of src, writing at (dr, dc) of two
// destinations, and compares every destination entry (untouched ones included).
void ExpectSameAsPointwise(const Filter& f, const Mask& src, int r0, int c0, int h, int w, int dr,
                           int dc, const std::string& what) {
    // The tables reach two rows and columns past the written area and are filled with -7
    // beforehand. An entry written outside the window's target, or one left out, then differs
    // between the two passes.
    const int dh = dr + h + 2, dw = dc + w + 2;
    IntMatrixHolder fast(dh, dw), plain(dh, dw);
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j)
            fast[i][j] = plain[i][j] = -7;
    ApplyFilterToMask(&f, src.m.Get(), r0, c0, h, w, fast.Get(), dr, dc);
    ApplyFilterPointwise(&f, src.m.Get(), r0, c0, h, w, plain.Get(), dr, dc);
    int found = 0;
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j)
            if (fast[i][j] != plain[i][j] && found++ < 5)
                ADD_FAILURE() << what << ": [" << i << "][" << j << "] fast " << fast[i][j]
                              << ", plain " << plain[i][j];
}

} // namespace

TEST(GlowKernel, WeightsFromRadiusSpreadAndIntensity) {
    struct Case {
        uint32_t radius;
        float spread, intensity;
        int i, j;
        int32_t weight;
    };
    // With d the distance from the centre divided by the radius, the weight is 256 * intensity
    // while d is at most the spread, that times (1 - d)^2 / (1 - spread) beyond it, and 0 past d =
    // 1, all truncated. At spread 0.5 the factor therefore drops from 1 to 0.5 on leaving the
    // core. Radius 0 has a single weight, 256 * intensity.
    const Case cases[] = {
        {0, 0.0f, 1.0f, 0, 0, 256},         {0, 0.7f, 128 / 255.0f, 0, 0, 128},
        {4, 0.0f, 1.0f, 4, 4, 256},                                     // centre
        {4, 0.0f, 1.0f, 4, 5, 144},                                     // d = 0.25: 0.75^2 * 256
        {4, 0.0f, 1.0f, 3, 4, 144},         {4, 0.0f, 1.0f, 4, 6, 64},  // d = 0.5
        {4, 0.0f, 1.0f, 4, 8, 0},                                       // d = 1
        {4, 0.0f, 1.0f, 0, 0, 0},                                       // corner
        {4, 0.0f, 128 / 255.0f, 4, 4, 128}, {4, 1.0f, 1.0f, 4, 8, 256}, // spread 1: d <= 1 is flat
        {4, 1.0f, 1.0f, 1, 1, 0},                                       // d > 1
        {4, 0.5f, 1.0f, 4, 6, 256},                                     // d = 0.5 inside the core
        {4, 0.5f, 1.0f, 4, 7, 32}, // d = 0.75: 0.25^2 / 0.5 * 256; the core does not join
        {3, 0.0f, 0.0f, 3, 3, 0},
    };
    for (const Case& c : cases) {
        IntMatrixHolder k(OuterGlowFilterFactory::BuildKernel(c.radius, c.spread, c.intensity),
                          2 * int(c.radius) + 1);
        EXPECT_EQ(k[c.i][c.j], c.weight)
            << "radius " << c.radius << " spread " << c.spread << " intensity " << c.intensity
            << " at " << c.i << "," << c.j;
    }
    IntMatrixHolder k(OuterGlowFilterFactory::BuildKernel(4, 0.0f, 1.0f), 9);
    EXPECT_EQ(k[5][5], 106); // d = sqrt(2) / 4: trunc(0.6464^2 * 256)
    // Radially symmetric and never above the centre.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            // The vertical mirror and the swap of row and column together imply the horizontal
            // mirror as well.
            EXPECT_EQ(k[i][j], k[8 - i][j]);
            EXPECT_EQ(k[i][j], k[j][i]);
            EXPECT_LE(k[i][j], k[4][4]);
        }
}

TEST(GlowFilter, RadiusZeroAtFullIntensityIsIdentity) {
    OuterGlowFilterFactory factory;
    // Radius 0 makes a kernel of one weight, 256, over the divisor 256, so each value comes back
    // unchanged.
    Filter* f = factory.CreateFilter(0);
    auto src = RandomMask(9, 13, 7, 30, 255);
    IntMatrixHolder out(9, 13);
    ApplyFilterToMask(f, src->m.Get(), 0, 0, 9, 13, out.Get(), 0, 0);
    EXPECT_EQ(Rows(out.Get(), 9, 13), Rows(src->m.Get(), 9, 13));
    factory.ReleaseFilter(f);
}

TEST(GlowFilter, WeightedMaximumOnlyOverTheWindow) {
    // A single 200 at the window's corner spreads by the kernel and stops at the edges; the
    // 255 outside the window (column 0 of the source) is never seen.
    auto k = Matrix({{0, 64, 0}, {64, 256, 128}, {0, 64, 0}});
    NeighborWeightedFilter f(k.Release(), 1, 1, 256);
    auto src = Matrix({{255, 200, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 100}});
    Mask m(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = src[i][j];
    IntMatrixHolder out(3, 3);
    // If column 0 leaked in, its 255 would give 255 * 64 / 256 = 63 in the first output column,
    // beating the 50 in the middle row and the 0 in the last.
    ApplyFilterToMask(&f, m.m.Get(), 0, 1, 3, 3, out.Get(), 0, 0);
    // right neighbour weighs 128, left 64: 200 * 64 / 256 = 50 to its right,
    // 100 * 128 / 256 = 50 to the left of the 100.
    EXPECT_EQ(Rows(out.Get(), 3, 3),
              (std::vector<std::vector<int32_t>>{{200, 50, 0}, {50, 0, 25}, {0, 50, 100}}));
    ExpectSameAsPointwise(f, m, 0, 1, 3, 3, 0, 0, "window");
}

TEST(GlowFilter, FastPassMatchesPlainLoopOnRandomAndTextMasks) {
    std::vector<std::pair<std::string, std::unique_ptr<Mask>>> masks;
    // The one-row and one-column masks are thinner than the 17 by 17 kernel of radius 8, which
    // then hangs over opposite edges at once. The sparse mask is about 97 percent zeros.
    masks.emplace_back("random dense", RandomMask(37, 61, 1, 10, 255));
    masks.emplace_back("random sparse", RandomMask(30, 120, 2, 97, 255));
    masks.emplace_back("random 1x50", RandomMask(1, 50, 3, 40, 255));
    masks.emplace_back("random 40x1", RandomMask(40, 1, 4, 40, 255));
    masks.emplace_back("text caption", TextMask(30, 120, L"Install", 16));
    masks.emplace_back("text lines", TextMask(45, 90, L"Not Installed Done 100%", 13));
    for (uint32_t radius : {0u, 1u, 3u, 5u, 8u})
        for (float spread : {0.0f, 0.5f, 1.0f})
            for (float intensity : {1.0f, 128 / 255.0f, 37 / 255.0f, 0.0f}) {
                // A new factory for each combination, so no cached kernel carries over from the
                // last one.
                OuterGlowFilterFactory factory;
                factory.SetSpread(spread);
                factory.SetIntensity(intensity);
                Filter* f = factory.CreateFilter(radius);
                for (auto& [name, m] : masks)
                    ExpectSameAsPointwise(*f, *m, 0, 0, m->h, m->w, 0, 0,
                                          name + " r" + std::to_string(radius) + " s" +
                                              std::to_string(spread) + " i" +
                                              std::to_string(intensity));
                factory.ReleaseFilter(f);
            }
}

TEST(GlowFilter, FastPassWithoutSse2MatchesPlainLoop) {
    // The switch is static and outlives this test, so it has to be turned on again at the end or
    // later tests would run without SSE2. Mismatches are reported without leaving the test, so
    // that line is still reached.
    NeighborWeightedFilter::SetSse2Allowed(false);
    auto text = TextMask(30, 120, L"Install", 16);
    auto dense = RandomMask(23, 41, 9, 25, 255);
    for (uint32_t radius : {1u, 3u, 8u})
        for (float spread : {0.0f, 0.5f}) {
            OuterGlowFilterFactory factory;
            factory.SetSpread(spread);
            Filter* f = factory.CreateFilter(radius);
            ExpectSameAsPointwise(*f, *text, 0, 0, text->h, text->w, 0, 0, "scalar text");
            ExpectSameAsPointwise(*f, *dense, 2, 3, 19, 30, 1, 0, "scalar dense");
            factory.ReleaseFilter(f);
        }
    NeighborWeightedFilter::SetSse2Allowed(true);
}

TEST(GlowFilter, FastPassMatchesPlainLoopOnSubWindowsAndUnusualValues) {
    auto dense = RandomMask(40, 50, 11, 20, 255);
    OuterGlowFilterFactory factory;
    Filter* f = factory.CreateFilter(5);
    ExpectSameAsPointwise(*f, *dense, 3, 7, 20, 31, 4, 2, "offset window");
    // The last entry of the mask as a window of its own: every neighbour lies outside, so only the
    // centre weight counts.
    ExpectSameAsPointwise(*f, *dense, 39, 49, 1, 1, 0, 0, "one entry");
    // Values above 255 and below 0 take the general path.
    auto wide = RandomMask(25, 33, 12, 30, 100000);
    // RandomMask gives nothing below 0, so the negative value is put in by hand.
    wide->m[3][3] = -500;
    wide->m[10][20] = 70000;
    ExpectSameAsPointwise(*f, *wide, 0, 0, 25, 33, 0, 0, "wide values");
    factory.ReleaseFilter(f);
    // Kernels outside 0..256, not symmetric, not square, another divisor.
    auto k = Matrix({{3, -2, 0, 900, 1}, {0, 0, 0, 0, 0}, {-1, 50, 7, 8, 300}});
    // The numbers after the kernel are row radius, column radius and divisor, so 3 rows of 5 take
    // 1 and 2. The centre weight is 0, so an entry does not count towards its own result. The
    // largest product, 900 * 100000 = 90,000,000, still fits in int32_t.
    NeighborWeightedFilter odd(k.Release(), 1, 2, 3);
    ExpectSameAsPointwise(odd, *dense, 0, 0, 40, 50, 0, 0, "odd kernel");
    ExpectSameAsPointwise(odd, *wide, 2, 1, 20, 30, 1, 1, "odd kernel, wide values");
    auto k2 = Matrix({{10, 20, 30}});
    // One row, so the row radius is 0. A pass that read the weights backwards would swap 10 and
    // 30.
    NeighborWeightedFilter asym(k2.Release(), 0, 1, 7);
    ExpectSameAsPointwise(asym, *dense, 0, 0, 40, 50, 0, 0, "asymmetric row");
}

namespace {
// Records its own destruction.
class TrackedFilter : public Filter {
public:
    explicit TrackedFilter(bool* gone) : FGone(gone) {}
    ~TrackedFilter() override { *FGone = true; }
    int32_t Apply(IntMatrix, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const override {
        return 0;
    }

private:
    // Points at the caller's flag, which has to outlive the filter because the destructor writes
    // to it.
    bool* FGone;
};
} // namespace

TEST(GlowFilterFactory, CacheKeptForEqualParametersAndRebuiltOnChange) {
    OuterGlowFilterFactory factory;
    auto kernelOf = [](Filter* f) { return static_cast<NeighborWeightedFilter*>(f); };
    Filter* a = factory.CreateFilter(5);
    EXPECT_EQ(factory.CreateFilter(5), a);
    // A mark in the cached kernel survives setters given the stored values; a rebuilt kernel,
    // even at the same address, would not carry it.
    kernelOf(a)->Kernel()[0][0] = 12345;
    factory.SetSpread(0.0f);    // the stored value: cache kept
    factory.SetIntensity(1.0f); // likewise
    EXPECT_EQ(kernelOf(factory.CreateFilter(5))->Kernel()[0][0], 12345);
    EXPECT_EQ(kernelOf(a)->RowRadius(), 5);
    factory.SetSpread(0.25f); // another value: rebuilt without the mark
    // The filter is asked for again after the change instead of going through a, since the rebuild
    // replaces the cached one.
    EXPECT_EQ(kernelOf(factory.CreateFilter(5))->Kernel()[0][0], 0);
    factory.SetSpread(0.0f);

    Filter* b = factory.CreateFilter(3); // another radius: a 7 x 7 kernel
    EXPECT_EQ(kernelOf(b)->RowRadius(), 3);
    EXPECT_EQ(kernelOf(b)->ColRadius(), 3);
    EXPECT_EQ(kernelOf(b)->Divisor(), 256);

    factory.SetIntensity(128 / 255.0f);
    Filter* c = factory.CreateFilter(3);
    // 256 * 128 / 255 is 128.50, which is truncated.
    EXPECT_EQ(kernelOf(c)->Kernel()[3][3], 128);
    factory.SetSpread(0.5f);
    Filter* d = factory.CreateFilter(3);
    EXPECT_EQ(kernelOf(d)->Kernel()[3][4], 128); // d = 1/3, inside the core
    EXPECT_EQ(kernelOf(d)->Kernel()[3][5], 28);  // d = 2/3: (1/3)^2 / 0.5 * 128.5
    factory.ReleaseFilter(d);                    // the cached filter is not deleted
    EXPECT_EQ(factory.CreateFilter(3), d);

    bool gone = false;
    // A filter that is not the cached one is deleted on release, as the flag shows.
    factory.ReleaseFilter(new TrackedFilter(&gone));
    EXPECT_TRUE(gone);
    factory.ReleaseFilter(nullptr);
}
