// Blend arithmetic, clipping, luminance and mask steps of the compositing helpers.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"

namespace {

// Checks the compositing helpers on small bitmaps filled by hand and read back byte by byte. The
// fill helpers set format, size and pixels together, and Px finds a pixel from the bitmap's
// current format, so a test can follow a picture from 32-bit to 24-bit. Expected results come from
// number tables or from a second route to the same picture: the channel formula, a rectangle
// clipped beforehand, or a copy out and back. Pixels outside the target area are compared too,
// since they must stay as they were.
struct Bgra {
    uint8_t b, g, r, a;
};

// Replaces the bitmap's format, size and contents. Each row starts from its own ScanLine pointer,
// so neither row padding nor the order of rows in memory matters.
void Fill32(TBitmap& bmp, int w, int h, Bgra px) {
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(bmp.ScanLine(y));
        for (int x = 0; x < w; ++x, p += 4)
            p[0] = px.b, p[1] = px.g, p[2] = px.r, p[3] = px.a;
    }
}

// Takes the colour blue first, in memory order, unlike RGB(). There is no fourth byte, so the
// pointer moves 3 bytes a pixel.
void Fill24(TBitmap& bmp, int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(bmp.ScanLine(y));
        for (int x = 0; x < w; ++x, p += 3)
            p[0] = b, p[1] = g, p[2] = r;
    }
}

// Steps 3 bytes for pf24bit and 4 for every other format, pfDevice included. Coordinates are not
// checked. Fetch the pointer again after a format or size change, because the pixel size is read
// at the call.
uint8_t* Px(TBitmap& bmp, int x, int y) {
    const int size = bmp.PixelFormat() == pf24bit ? 3 : 4;
    return static_cast<uint8_t*>(bmp.ScanLine(y)) + size * x;
}

} // namespace

// The expected values are trunc(s * c/255 * a/255 + d * (1 - a/255)). The constant c scales only
// the source, while the destination's share depends on alpha alone. With s 10, d 200, c 0 and
// alpha 100 the source gives nothing and 200 * 155/255 = 121.57 remains, cut to 121.
TEST(BlendArithmetic, ChannelTable) {
    struct Case {
        uint8_t s, d, c, alpha, expected;
    };
    const Case cases[] = {
        {200, 100, 255, 0, 100},   // alpha 0: destination unchanged
        {200, 100, 255, 255, 200}, // full: source exactly
        {200, 17, 128, 255, 100},  // opaque source at c 128 is darkened, not mixed
        {100, 250, 128, 255, 50},
        {50, 0, 128, 255, 25},
        {200, 100, 255, 128, 150}, // trunc(100.39 + 49.80)
        {255, 255, 255, 1, 255},
        {0, 255, 255, 254, 0},  // 255 * (1 - 254/255) is just below 1 in double precision
        {255, 0, 0, 255, 0},    // c 0 with opaque source: black
        {10, 200, 0, 100, 121}, // c 0 still lets the destination through by 1 - a
    };
    for (const Case& c : cases) {
        // Channel takes the constant as a fraction of 1, while AlphaBlendFull below takes it as a
        // byte. The int casts make a failure print numbers, since a stream writes uint8_t as a
        // character.
        EXPECT_EQ(int(blend::Channel(c.s, c.d, c.c / 255.0, c.alpha)), int(c.expected))
            << int(c.s) << " over " << int(c.d) << " c " << int(c.c) << " a " << int(c.alpha);
        // The same through the bitmap operation, on every channel.
        TBitmap src, dst;
        Fill32(src, 1, 1, {c.s, c.s, c.s, c.alpha});
        Fill24(dst, 1, 1, c.d, c.d, c.d);
        AlphaBlendFull(&dst, &src, c.c);
        EXPECT_EQ(int(Px(dst, 0, 0)[0]), int(c.expected));
        EXPECT_EQ(int(Px(dst, 0, 0)[2]), int(c.expected));
    }
}

// The bitmap blend takes whole-number steps; every source, destination and alpha value (all
// destinations at c 255, the picture blend, every 15th at other constants) gives blend::Channel's
// value, the whole results that floating point leaves just below included.
TEST(BlendArithmetic, BitmapBlendMatchesTheChannelFormulaEverywhere) {
    // The column sets the colour and the row the alpha, so one 256 by 256 picture pairs every
    // source value with every alpha. In the other channels 255 - x and x * 7 modulo 256 also run
    // through all 256 values, 7 being odd, but in another order, so swapped channels would show.
    TBitmap src;
    src.SetPixelFormat(pf32bit);
    src.SetSize(256, 256);
    for (int y = 0; y < 256; ++y) {
        uint8_t* p = static_cast<uint8_t*>(src.ScanLine(y));
        for (int x = 0; x < 256; ++x, p += 4)
            p[0] = uint8_t(x), p[1] = uint8_t(255 - x), p[2] = uint8_t(x * 7), p[3] = uint8_t(y);
    }
    for (int c : {255, 0, 1, 128, 254}) {
        const double k = c / 255.0;
        int wrong = 0;
        // From 0, steps of 15 end exactly on 255, so the shorter runs still try both extreme
        // destinations, 18 values in all.
        for (int d = 0; d < 256; d += c == 255 ? 1 : 15) {
            const uint8_t under[3] = {uint8_t(d), uint8_t(255 - d), uint8_t(d * 13)};
            TBitmap dst;
            // Filled again for each destination value, because the blend overwrites it and turns
            // each pixel into a result.
            Fill24(dst, 256, 256, under[0], under[1], under[2]);
            AlphaBlendFull(&dst, &src, uint8_t(c));
            for (int y = 0; y < 256; ++y) {
                const uint8_t* s = static_cast<uint8_t*>(src.ScanLine(y));
                const uint8_t* p = static_cast<uint8_t*>(dst.ScanLine(y));
                // The short circuit counts a channel only when it differs. All differences add to
                // the count but just the first five for a constant are printed, so a broken blend
                // does not flood the log.
                for (int x = 0; x < 256; ++x, s += 4, p += 3)
                    for (int ch = 0; ch < 3; ++ch)
                        if (p[ch] != blend::Channel(s[ch], under[ch], k, s[3]) && ++wrong <= 5)
                            ADD_FAILURE()
                                << "c " << c << " s " << int(s[ch]) << " d " << int(under[ch])
                                << " a " << int(s[3]) << ": " << int(p[ch]);
            }
        }
        EXPECT_EQ(wrong, 0) << "c " << c;
    }
}

TEST(BlendArithmetic, DestinationBecomesTwentyFourBitAndOnlyTheRectChanges) {
    TBitmap src, dst;
    Fill32(src, 6, 6, {0, 0, 0, 0});
    Px(src, 2, 3)[0] = 10, Px(src, 2, 3)[1] = 20, Px(src, 2, 3)[2] = 30, Px(src, 2, 3)[3] = 255;
    // Starts 32-bit so that there is a format to change. The fourth byte, 77, goes with the
    // conversion, while the three colour bytes have to survive it.
    Fill32(dst, 5, 4, {90, 90, 90, 77});
    // The right and bottom edges are exclusive, so this rectangle is one row of two pixels. They
    // take source (1, 3), whose alpha 0 leaves the 90s alone, and (2, 3), whose alpha 255 replaces
    // them.
    AlphaBlendBitmap(&dst, TRect(1, 1, 3, 2), &src, TPoint(1, 3), 255);
    ASSERT_EQ(dst.PixelFormat(), pf24bit);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = Px(dst, x, y);
            if (x == 2 && y == 1) // source (2, 3) lands at rect (1, 1) + (1, 0)
                EXPECT_TRUE(p[0] == 10 && p[1] == 20 && p[2] == 30);
            else
                EXPECT_TRUE(p[0] == 90 && p[1] == 90 && p[2] == 90) << x << "," << y;
        }
}

TEST(ClipBlendRect, Table) {
    struct Case {
        const char* name;
        TRect rect;
        TPoint origin;
        int srcW, srcH, dstW, dstH;
        TRect expected;
        TPoint expectedOrigin;
    };
    // A side cut from the left or top moves the origin by the same amount, so the remaining pixels
    // keep their source partners. In "both negative" the origin -5 pushes the left edge from -2 to
    // 3 and becomes 0. In "source from origin" a 6-wide source read from 2 has 4 columns left, so
    // the right edge is 5 + 4 = 9. When nothing is left across, the right edge stops at the left
    // one and the height may stay.
    const Case cases[] = {
        {"inside", {2, 3, 7, 8}, {1, 1}, 20, 20, 20, 20, {2, 3, 7, 8}, {1, 1}},
        {"source smaller", {0, 0, 10, 10}, {0, 0}, 4, 3, 20, 20, {0, 0, 4, 3}, {0, 0}},
        {"source from origin", {5, 5, 15, 15}, {2, 1}, 6, 6, 20, 20, {5, 5, 9, 10}, {2, 1}},
        {"destination smaller", {0, 0, 10, 10}, {0, 0}, 20, 20, 6, 7, {0, 0, 6, 7}, {0, 0}},
        {"negative origin", {0, 0, 10, 10}, {-3, 0}, 20, 20, 20, 20, {3, 0, 10, 10}, {0, 0}},
        {"negative left", {-4, -2, 6, 6}, {0, 0}, 20, 20, 20, 20, {0, 0, 6, 6}, {4, 2}},
        {"both negative", {-2, 0, 8, 8}, {-5, 0}, 20, 20, 20, 20, {3, 0, 8, 8}, {0, 0}},
        {"origin past source", {0, 0, 5, 5}, {30, 0}, 20, 20, 20, 20, {0, 0, 0, 5}, {30, 0}},
    };
    for (const Case& c : cases) {
        TBitmap src, dst;
        Fill32(src, c.srcW, c.srcH, {0, 0, 0, 0});
        Fill24(dst, c.dstW, c.dstH, 0, 0, 0);
        // A copy, because ClipBlendRect moves the origin it is given and the table is const.
        TPoint o = c.origin;
        TRect r = ClipBlendRect(c.rect, &dst, &src, o);
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.Left << "," << r.Top << "," << r.Right
                                 << "," << r.Bottom;
        EXPECT_EQ(o, c.expectedOrigin) << c.name;
    }
}

TEST(ClipBlendRect, ClippedBlendNeverTouchesOutsideAndAcceptsEmptyResults) {
    TBitmap src, dst;
    Fill32(src, 3, 3, {200, 200, 200, 255});
    Fill24(dst, 4, 4, 9, 9, 9);
    // Cutting one row and one column at the top left moves the origin to (1, 1). That leaves 3 - 1
    // = 2 source pixels each way, well short of the rectangle's own edge at 10.
    AlphaBlendClipped(&dst, TRect(-1, -1, 10, 10), &src, TPoint(0, 0), 255);
    int changed = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            changed += Px(dst, x, y)[0] == 200;
    // source pixels (1..2, 1..2) land on destination (0..1, 0..1)
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(Px(dst, 1, 1)[0], 200);
    EXPECT_EQ(Px(dst, 2, 2)[0], 9);
    AlphaBlendClipped(&dst, TRect(0, 0, 4, 4), &src, TPoint(5, 5), 255); // nothing to blend
    // The pixel blended by the previous call still holds 200, so the empty blend neither wrote nor
    // reset anything.
    EXPECT_EQ(Px(dst, 0, 0)[0], 200);
}

// Whether or not anything is left to blend, the destination ends 24-bit with its colours.
TEST(ClipBlendRect, DestinationIsTwentyFourBitAfterEveryClippedBlend) {
    // Only the first row leaves something to blend. The others come out empty for three different
    // reasons: the source ends before the origin, the rectangle misses the destination, or it has
    // no width.
    const struct {
        const char* name;
        TRect rect;
        TPoint origin;
    } cases[] = {
        {"overlapping", {0, 0, 2, 2}, {0, 0}},
        {"origin past the source", {0, 0, 4, 4}, {5, 5}},
        {"rectangle beside the destination", {10, 10, 14, 14}, {0, 0}},
        {"empty rectangle", {1, 1, 1, 3}, {0, 0}},
    };
    for (const auto& c : cases) {
        TBitmap src, dst;
        Fill32(src, 3, 3, {200, 200, 200, 255});
        // Three different colour values, so a conversion that swaps channels or steps by the wrong
        // pixel size shows up at the far corner.
        Fill32(dst, 4, 4, {9, 8, 7, 6});
        AlphaBlendClipped(&dst, c.rect, &src, c.origin, 255);
        EXPECT_EQ(dst.PixelFormat(), pf24bit) << c.name;
        const uint8_t* p = Px(dst, 3, 3); // never blended
        EXPECT_TRUE(p[0] == 9 && p[1] == 8 && p[2] == 7) << c.name;
    }
}

// The fourth byte of a pfDevice bitmap means nothing: it is never taken for alpha.
TEST(BlendArithmetic, OnlyThirtyTwoBitPicturesCarryAlpha) {
    TBitmap device, dst;
    // Filled as 32-bit first so that the fourth byte holds 255. If that were taken for alpha, the
    // blend below would replace the 9s with 200.
    Fill32(device, 2, 1, {200, 200, 200, 255});
    device.SetPixelFormat(pfDevice);
    ASSERT_EQ(device.PixelFormat(), pfDevice);
    Fill24(dst, 2, 1, 9, 9, 9);
    AlphaBlendFull(&dst, &device, 255);
    EXPECT_EQ(Px(dst, 0, 0)[0], 9) << "a pfDevice source blends nothing";

    auto mask = IntMatrixHolder(1, 2);
    // On a 32-bit bitmap the 0 would clear the first pixel and the 100 would become the second
    // one's fourth byte. Here 200 and 255 have to stay.
    mask[0][0] = 0, mask[0][1] = 100;
    SetAlphaFromMask(&device, TRect(0, 0, 2, 1), mask.Get());
    EXPECT_EQ(Px(device, 0, 0)[0], 200) << "no alpha written into a pfDevice bitmap";
    EXPECT_EQ(Px(device, 1, 0)[3], 255);

    TBitmap target;
    // The fourth byte is 1 rather than 0 so that these pixels count as opaque when target becomes
    // the source below. The copy into device then fails because of the destination's format, not
    // for want of alpha.
    Fill32(target, 2, 1, {1, 1, 1, 1});
    CopyOpaquePixels(&target, TRect(0, 0, 2, 1), &device, TPoint(0, 0));
    EXPECT_EQ(Px(target, 0, 0)[0], 1) << "a pfDevice source has no opaque pixels";
    CopyOpaquePixels(&device, TRect(0, 0, 2, 1), &target, TPoint(0, 0));
    EXPECT_EQ(Px(device, 0, 0)[0], 200) << "nor is it a 32-bit destination";
}

TEST(LuminanceMask, TableOnTwentyFourAndThirtyTwoBit) {
    struct Case {
        uint8_t r, g, b;
        int32_t lum;
    };
    // The values agree with 0.299 r + 0.587 g + 0.114 b rounded to the nearest whole: full green
    // is 149.685 and gives 150, and (10, 20, 30) is 2.99 + 11.74 + 3.42 = 18.15 and gives 18. The
    // three full primaries add up to 255, as white does.
    const Case cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},    {255, 0, 0, 76},
                          {0, 255, 0, 150},     {0, 0, 255, 29}, {128, 128, 128, 128},
                          {1, 1, 1, 1},         {10, 20, 30, 18}};
    for (TPixelFormat pf : {pf24bit, pf32bit}) {
        TBitmap bmp;
        bmp.SetPixelFormat(pf);
        bmp.SetSize(int(std::size(cases)) + 2, 2);
        for (size_t i = 0; i < std::size(cases); ++i) {
            uint8_t* p = Px(bmp, int(i) + 1, 1);
            p[0] = cases[i].b, p[1] = cases[i].g, p[2] = cases[i].r;
        }
        // Table entries count from the rectangle's corner, so the pixel written at (i + 1, 1) is
        // read as m[0][i]. The extra column on each side and the row above make a mask taken from
        // the bitmap's own corner fail.
        IntMatrixHolder m(LuminanceMask(&bmp, TRect(1, 1, int(std::size(cases)) + 1, 2)), 1);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(m[0][i], cases[i].lum) << i << (pf == pf24bit ? " 24-bit" : " 32-bit");
    }
}

TEST(LuminanceMask, EmptyRectangleGivesAnEmptyTable) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(4, 4);
    // One rectangle without width, one without height and one turned inside out, whose Height() is
    // -2. That is why the row count is held at 0 or more.
    for (const TRect& r : {TRect(2, 1, 2, 3), TRect(0, 2, 4, 2), TRect(3, 3, 1, 1)}) {
        const int rows = std::max(0, r.Height());
        IntMatrixHolder m(LuminanceMask(&bmp, r), rows);
        // Even a table of no rows is a real pointer, which is then handed on to SetAlphaFromMask.
        ASSERT_NE(m.Get(), nullptr);
        SetAlphaFromMask(&bmp, r, m.Get()); // nothing to write
    }
}

TEST(SetAlphaFromMask, ClampsZeroesAndWritesAlpha) {
    TBitmap bmp;
    Fill32(bmp, 5, 1, {40, 50, 60, 7});
    auto m = IntMatrixHolder(1, 3);
    // Mask columns count from the rectangle's left edge, so these land on x 1 to 3. A 0 clears the
    // whole pixel, colour included, while other values replace only the fourth byte, after 300 has
    // been cut to 255.
    m[0][0] = 300, m[0][1] = 0, m[0][2] = 128;
    SetAlphaFromMask(&bmp, TRect(1, 0, 4, 1), m.Get());
    EXPECT_EQ(m[0][0], 255); // clamped in the mask itself
    const uint8_t expected[5][4] = {
        {40, 50, 60, 7}, {40, 50, 60, 255}, {0, 0, 0, 0}, {40, 50, 60, 128}, {40, 50, 60, 7}};
    for (int x = 0; x < 5; ++x)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Px(bmp, x, 0)[k], expected[x][k]) << x << "/" << k;
}

TEST(CopyOpaquePixels, OnlyNonZeroAlphaReplaces) {
    TBitmap src, dst;
    Fill32(src, 4, 2, {0, 0, 0, 0});
    uint8_t* p = Px(src, 2, 1);
    // The copy is all or nothing: with alpha 1 all four bytes move unchanged, where a blend would
    // have let the destination's 7 dominate.
    p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 1; // faint but present
    Px(src, 1, 1)[0] = 99;                  // colour without alpha: not copied
    Fill32(dst, 4, 3, {7, 7, 7, 7});
    CopyOpaquePixels(&dst, TRect(1, 1, 4, 3), &src, TPoint(1, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* d = Px(dst, x, y);
            if (x == 2 && y == 2) // source (2, 1) at rect (1, 1) + (1, 1)
                EXPECT_TRUE(d[0] == 1 && d[1] == 2 && d[2] == 3 && d[3] == 1);
            else
                EXPECT_TRUE(d[0] == 7 && d[3] == 7) << x << "," << y;
        }
}

TEST(CanvasCopies, ThirtyTwoBitCopyKeepsAlphaAndCanvasBlendUsesTheArea) {
    TBitmap src, dst;
    Fill32(src, 4, 4, {10, 20, 30, 40});
    Fill32(dst, 6, 6, {0, 0, 0, 0});
    // Source alpha 40 has to arrive as a plain byte; a blend would have mixed the colours with the
    // zeros below. Pixel (1, 1), just outside the rectangle, shows that the area was kept.
    CopyBitmapToCanvas(dst.Canvas(), TRect(2, 2, 4, 4), &src, TPoint(1, 1));
    EXPECT_EQ(std::vector<uint8_t>(Px(dst, 2, 2), Px(dst, 2, 2) + 4),
              (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(Px(dst, 1, 1)[3], 0);

    TBitmap canvasBmp, taken;
    Fill24(canvasBmp, 8, 8, 100, 100, 100);
    Px(canvasBmp, 3, 2)[0] = 7;
    // taken has no size yet. The copy gives it the rectangle's 3 by 2 pixels and 24-bit format,
    // and canvas pixel (3, 2), marked with 7, becomes its (0, 0).
    CopyCanvasToBitmap(canvasBmp.Canvas(), &taken, TRect(3, 2, 6, 4));
    ASSERT_EQ(taken.Width(), 3);
    ASSERT_EQ(taken.Height(), 2);
    EXPECT_EQ(taken.PixelFormat(), pf24bit);
    EXPECT_EQ(Px(taken, 0, 0)[0], 7);

    TBitmap glow;
    Fill32(glow, 2, 2, {200, 200, 200, 255});
    Px(glow, 1, 1)[3] = 0;
    AlphaBlendToCanvas(canvasBmp.Canvas(), TRect(4, 4, 6, 6), &glow, TPoint(0, 0), 255);
    EXPECT_EQ(Px(canvasBmp, 4, 4)[0], 200);
    EXPECT_EQ(Px(canvasBmp, 5, 5)[0], 100); // alpha 0
    EXPECT_EQ(Px(canvasBmp, 3, 3)[0], 100); // outside the rectangle
}

TEST(IsBitmapEmpty, NullUnsizedAndSized) {
    EXPECT_TRUE(IsBitmapEmpty(nullptr));
    TBitmap b;
    EXPECT_TRUE(IsBitmapEmpty(&b));
    // Three columns without a row hold no pixels, so a width alone does not make a bitmap
    // non-empty.
    b.SetSize(3, 0);
    EXPECT_TRUE(IsBitmapEmpty(&b));
    b.SetSize(3, 1);
    EXPECT_FALSE(IsBitmapEmpty(&b));
}

TEST(UnclippedHelpers, RectanglesReachingOutsideTouchOnlyThePicturesInside) {
    // The in-bounds part behaves as if the rectangle had been cut to it; nothing else moves.
    struct Case {
        const char* name;
        TRect rect;
        TPoint origin;
    };
    // "source edge" reads from (3, 2) of a 5 by 4 source, so only 2 by 2 pixels remain of its 4 by
    // 3. In "left and top" the cut moves the origin from 3 to 5, the source's full width, so
    // nothing remains although the rectangle overlaps the destination.
    const Case cases[] = {{"right and bottom", {3, 2, 9, 7}, {0, 0}},
                          {"left and top", {-2, -1, 2, 2}, {3, 2}},
                          {"source edge", {0, 0, 4, 3}, {3, 2}},
                          {"all outside", {10, 10, 12, 12}, {0, 0}}};
    for (const Case& c : cases) {
        TBitmap src, dst, ref;
        Fill32(src, 5, 4, {200, 150, 100, 255});
        Px(src, 4, 3)[3] = 0;
        Fill32(dst, 5, 4, {1, 2, 3, 4});
        Fill32(ref, 5, 4, {1, 2, 3, 4});
        TPoint o = c.origin;
        // ref goes the careful way: it is clipped first and then drawn with the cut rectangle and
        // moved origin, while dst is given the raw rectangle. Both have the same size and
        // contents, so they should end alike.
        const TRect cut = ClipBlendRect(c.rect, &ref, &src, o);
        CopyOpaquePixels(&dst, c.rect, &src, c.origin);
        if (cut.Right > cut.Left && cut.Bottom > cut.Top)
            CopyOpaquePixels(&ref, cut, &src, o);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(*reinterpret_cast<uint32_t*>(Px(dst, x, y)),
                          *reinterpret_cast<uint32_t*>(Px(ref, x, y)))
                    << c.name << " copy at " << x << "," << y;

        AlphaBlendBitmap(&dst, c.rect, &src, c.origin, 255);
        // The blend leaves dst 24-bit even when no pixel lies inside, so ref is converted by hand
        // where its own blend is skipped.
        if (cut.Right > cut.Left && cut.Bottom > cut.Top)
            AlphaBlendBitmap(&ref, cut, &src, o, 255);
        else
            ref.SetPixelFormat(pf24bit);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(Px(dst, x, y)[k], Px(ref, x, y)[k]) << c.name << " blend";

        TBitmap alpha;
        Fill32(alpha, 5, 4, {9, 9, 9, 9});
        // The mask spans the whole rectangle, the part off the bitmap included, because its
        // entries count from the rectangle's corner. For "right and bottom" that is 5 rows of 6,
        // of which only 2 by 2 lie on the picture.
        IntMatrixHolder m(std::max(0, c.rect.Height()), std::max(1, c.rect.Width()));
        for (int i = 0; i < m.Rows(); ++i)
            std::fill(m[i], m[i] + std::max(1, c.rect.Width()), 77);
        SetAlphaFromMask(&alpha, c.rect, m.Get());
        IntMatrixHolder lum(LuminanceMask(&alpha, c.rect), std::max(0, c.rect.Height()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool under =
                    x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
                ASSERT_EQ(Px(alpha, x, y)[3], under ? 77 : 9) << c.name << " alpha";
                if (under) { // luminance of (9, 9, 9) is 9; entries off the bitmap are 0
                    ASSERT_EQ(lum[y - c.rect.Top][x - c.rect.Left], 9);
                }
            }
        // Holds for the rectangle that starts at (-2, -1), whose first entry has no pixel behind
        // it.
        if (c.rect.Left < 0 && c.rect.Top < 0) {
            EXPECT_EQ(lum[0][0], 0) << c.name;
        }
    }
}

// A canvas on a 24- or 32-bit picture is blended in place. With the same pixels, origin shift
// and clipping, every byte ends as the copy out into a 24-bit picture, the blend and the copy
// back leave it: inside the clip and where the source reaches, blended; the fourth byte of a
// 32-bit picture as the copy back sets it under the whole rectangle; everywhere else as it was.
TEST(CanvasCopies, BlendInPlaceGivesWhatTheCopyOutAndBackGives) {
    struct Case {
        const char* name;
        TRect rect;
        TPoint origin;
        POINT shift;   // viewport origin
        RECT clip;     // logical, applied with IntersectClipRect; empty: none
        bool twoRects; // a clip of two rectangles
        uint8_t c;
        bool opaqueSource; // a 24-bit source, which blends nothing
    };
    const Case cases[] = {
        {"inside", {2, 3, 14, 11}, {0, 0}, {0, 0}, {}, false, 255, false},
        {"constant alpha", {2, 3, 14, 11}, {1, 2}, {0, 0}, {}, false, 128, false},
        {"past the picture's edge", {10, 8, 30, 20}, {0, 0}, {0, 0}, {}, false, 255, false},
        {"above and left of it", {-4, -3, 6, 5}, {0, 0}, {0, 0}, {}, false, 255, false},
        {"negative origin", {1, 1, 12, 12}, {-3, -2}, {0, 0}, {}, false, 255, false},
        {"origin past the source", {1, 1, 8, 8}, {40, 0}, {0, 0}, {}, false, 255, false},
        {"shifted origin", {0, 0, 10, 9}, {0, 0}, {5, 4}, {}, false, 255, false},
        {"clipped", {0, 0, 16, 12}, {0, 0}, {0, 0}, {3, 2, 9, 7}, false, 255, false},
        {"shifted and clipped", {0, 0, 16, 12}, {2, 1}, {4, 3}, {1, 1, 8, 6}, false, 200, false},
        {"clip of two rectangles",
         {0, 0, 16, 12},
         {0, 0},
         {0, 0},
         {2, 2, 12, 10},
         true,
         255,
         false},
        {"empty rectangle", {5, 5, 5, 9}, {0, 0}, {0, 0}, {}, false, 255, false},
        {"source without alpha", {2, 3, 14, 11}, {0, 0}, {0, 0}, {}, false, 255, true},
    };
    for (const Case& c : cases)
        for (TPixelFormat format : {pf24bit, pf32bit}) {
            const int size = format == pf24bit ? 3 : 4;
            TBitmap source;
            Fill32(source, 13, 11, {0, 0, 0, 0});
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 13; ++x) {
                    uint8_t* p = Px(source, x, y);
                    // Colours and alpha vary with position, so a source read one pixel off gives
                    // different bytes. Alpha runs from 0 at the corner through faint and strong
                    // values.
                    p[0] = uint8_t(20 * x), p[1] = uint8_t(255 - 9 * y), p[2] = uint8_t(7 * x * y);
                    p[3] = uint8_t((x * 37 + y * 91) % 256);
                }
            if (c.opaqueSource)
                source.SetPixelFormat(pf24bit);
            TBitmap inPlace, copied;
            for (TBitmap* b : {&inPlace, &copied}) {
                b->SetPixelFormat(format);
                b->SetSize(18, 14);
                for (int y = 0; y < 14; ++y) {
                    uint8_t* p = static_cast<uint8_t*>(b->ScanLine(y));
                    for (int x = 0; x < 18; ++x, p += size) {
                        // The starting colours follow from x and y alone, so the count of changed
                        // pixels below can work them out again without a saved copy. The fourth
                        // byte lies between 1 and 17 * 13 + 1 = 222, so a cleared one stands out.
                        p[0] = uint8_t(x * 13), p[1] = uint8_t(y * 17), p[2] = uint8_t(x ^ y);
                        if (size == 4)
                            p[3] = uint8_t(x * y + 1);
                    }
                }
            }
            // Puts the same shift and clip on both canvases. The shift has to come first, because
            // the clip calls take logical coordinates and convert them with the viewport origin
            // set at that moment.
            auto prepare = [&](TBitmap* b) {
                HDC dc = b->Canvas()->Handle();
                SetViewportOrgEx(dc, c.shift.x, c.shift.y, nullptr);
                // A zero rectangle stands for no clip. Passing it to IntersectClipRect would shut
                // out all drawing instead.
                if (c.clip.right > c.clip.left)
                    IntersectClipRect(dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
                // Cutting a block out of the middle leaves a clip with a hole, which no single
                // rectangle can describe.
                if (c.twoRects)
                    ExcludeClipRect(dc, 5, 4, 8, 7);
            };
            prepare(&inPlace);
            AlphaBlendToCanvas(inPlace.Canvas(), c.rect, &source, c.origin, c.c);
            prepare(&copied);
            TBitmap work;
            CopyCanvasToBitmap(copied.Canvas(), &work, c.rect);
            // work holds just the rectangle's area, so the blend starts at (0, 0) with the source
            // origin unchanged. The canvas clip acts later, on the copy back.
            AlphaBlendClipped(&work, TRect(0, 0, c.rect.Width(), c.rect.Height()), &source,
                              c.origin, c.c);
            CopyBitmapToCanvas(copied.Canvas(), c.rect, &work, TPoint(0, 0));
            int differ = 0, changed = 0;
            for (int y = 0; y < 14; ++y) {
                const uint8_t* a = static_cast<uint8_t*>(inPlace.ScanLine(y));
                const uint8_t* b = static_cast<uint8_t*>(copied.ScanLine(y));
                for (int x = 0; x < 18; ++x, a += size, b += size) {
                    differ += !std::equal(a, a + size, b);
                    changed += a[0] != uint8_t(x * 13) || a[1] != uint8_t(y * 17) ||
                               a[2] != uint8_t(x ^ y);
                }
            }
            EXPECT_EQ(differ, 0) << c.name << ", " << size * 8 << " bits";
            // Equal pictures prove little if neither route drew, so a visible change is required
            // exactly where one is due. Only colours are counted, since the fourth byte may change
            // without any blending.
            const bool blends = c.rect.Width() > 0 && c.origin.X < 13 && !c.opaqueSource;
            EXPECT_EQ(changed > 0, blends) << c.name << ", " << size * 8 << " bits";
        }
}
