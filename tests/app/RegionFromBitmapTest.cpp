// Window outline from a bitmap: key bounds, runs, and the region with its batching.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <vector>
#include "app/RegionFromBitmap.h"
#include "platform/Handles.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"

namespace {

// A run of pixels to keep on row y, from left up to but not including right, the same convention
// as GDI rectangles.
struct Span {
    int left, right, y;
    bool operator==(const Span& o) const { return left == o.left && right == o.right && y == o.y; }
};

// Top-down 32-bit picture from rows of 0x00RRGGBB values.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    // The width is widened to size_t before the multiplication, so the product is not computed in
    // int.
    Picture(int w_, int h_, uint32_t fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
};

// Collects what the scanner reports, in the order it reports it. The stride is the width times 4
// bytes and positive, because the rows lie top-down without padding.
std::vector<Span> Runs(const Picture& p, COLORREF key, COLORREF tol) {
    std::vector<Span> runs;
    ScanNonKeyRuns(reinterpret_cast<const uint8_t*>(p.px.data()), p.w, p.h, ptrdiff_t(p.w) * 4,
                   MakeKeyColorBounds(key, tol), [&](int l, int r, int y) {
                       runs.push_back({l, r, y});
                   });
    return runs;
}

// A real bitmap holding the picture (32-bit DIB section; GDI colours are 0x00RRGGBB there).
UniqueBitmap ToBitmap(const Picture& p) {
    // The negative height makes the DIB top-down, so its rows lie in memory like the picture's and
    // one memcpy fills it; 32-bit rows need no padding.
    BITMAPINFO bi = DibInfo(p.w, -p.h, 32);
    void* bits = nullptr;
    UniqueBitmap bmp(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::memcpy(bits, p.px.data(), p.px.size() * 4);
    return bmp;
}

// The plain reference result: one rectangle per run, joined one at a time without batches. Right
// and bottom are exclusive in CreateRectRgn, so y + 1 gives a single row and right is passed
// unchanged.
UniqueRegion RegionOfRuns(const std::vector<Span>& runs) {
    UniqueRegion all(CreateRectRgn(0, 0, 0, 0));
    for (const Span& r : runs) {
        UniqueRegion one(CreateRectRgn(r.left, r.y, r.right, r.y + 1));
        CombineRgn(all.get(), all.get(), one.get(), RGN_OR);
    }
    return all;
}

// Pixels are 0x00RRGGBB but a COLORREF is 0x00BBGGRR. Magenta has equal red and blue, so both
// constants are the same number; a key with different red and blue would need its bytes swapped.
constexpr uint32_t kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;
constexpr COLORREF kKey = RGB(255, 0, 255);

} // namespace

// Each channel matches from the key's value up to key plus tolerance, and a pixel is key only if
// all three match. With red 250 and tolerance 20 the end is 270, held at 255 and not wrapped to
// 14, so 255 matches and 249 does not.
TEST(KeyColorBounds, ToleranceWidensOnlyUpwardsAndStopsAt255) {
    struct Case {
        COLORREF key, tol;
        uint8_t r, g, b;
        bool isKey;
    };
    const Case cases[] = {
        {kKey, 0, 255, 0, 255, true},
        {kKey, 0, 254, 0, 255, false},
        {kKey, RGB(1, 0, 0), 254, 0, 255, false}, // below the key: never cut
        {kKey, RGB(10, 10, 10), 255, 10, 255, true},
        {kKey, RGB(10, 10, 10), 255, 11, 255, false},
        {RGB(250, 0, 0), RGB(20, 0, 0), 255, 0, 0, true}, // high end capped at 255
        {RGB(250, 0, 0), RGB(20, 0, 0), 249, 0, 0, false},
        {RGB(10, 20, 30), RGB(0, 0, 5), 10, 20, 35, true},
        {RGB(10, 20, 30), RGB(0, 0, 5), 10, 21, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKeyPixel(MakeKeyColorBounds(c.key, c.tol), c.r, c.g, c.b), c.isKey)
            << std::hex << c.key << " tol " << c.tol << " pixel " << int(c.r) << "," << int(c.g)
            << "," << int(c.b);
}

// Checks the runs themselves, without GDI. The lists are compared in order, so runs must come row
// by row from the top and left to right within a row.
TEST(RegionRuns, Table) {
    Picture corners(4, 4, kWhite);
    corners.at(0, 0) = corners.at(3, 0) = corners.at(0, 3) = corners.at(3, 3) = kMagenta;
    Picture holes(7, 2, kWhite);
    // Row 0 has key pixels at 2, 3 and 6, which leaves [0, 2) and [4, 6), the last run ending
    // before the edge. Row 1 has one at 0, which leaves [1, 7), closed by the edge itself.
    holes.at(2, 0) = holes.at(3, 0) = holes.at(6, 0) = kMagenta;
    holes.at(0, 1) = kMagenta;
    Picture nearKey(3, 1, kWhite);
    // One below the key's red, so it stays even with a tolerance of 5, which only reaches upwards.
    nearKey.at(1, 0) = 0xFE00FF;                      // red 254
    Picture fourthByte(2, 1, kMagenta | 0xAB000000u); // the fourth byte is ignored

    struct Case {
        const char* name;
        // Points at the pictures declared in this test, so that one picture can serve several rows
        // with different tolerances.
        Picture* p;
        COLORREF tol;
        std::vector<Span> expected;
    };
    Picture plain(5, 2, kWhite), keyOnly(3, 3, kMagenta);
    const Case cases[] = {
        {"no key pixel", &plain, 0, {{0, 5, 0}, {0, 5, 1}}},
        {"only key pixels", &keyOnly, 0, {}},
        {"corners", &corners, 0, {{1, 3, 0}, {0, 4, 1}, {0, 4, 2}, {1, 3, 3}}},
        {"holes and edges", &holes, 0, {{0, 2, 0}, {4, 6, 0}, {1, 7, 1}}},
        {"red 254 kept", &nearKey, 0, {{0, 3, 0}}},
        {"red 254 kept with tolerance", &nearKey, RGB(5, 0, 0), {{0, 3, 0}}},
        {"fourth byte ignored", &fourthByte, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Runs(*c.p, kKey, c.tol), c.expected) << c.name;
}

TEST(RegionFromBitmap, CornersHolesAndWholeOrEmptyPictures) {
    // No bitmap gives no region at all, while a bitmap made only of key pixels gives a valid
    // region that is empty. Callers can tell the two apart.
    EXPECT_EQ(RegionFromBitmap(nullptr, kKey, 0), nullptr);

    struct Case {
        const char* name;
        Picture p;
    };
    Picture corners(4, 4, kWhite);
    corners.at(0, 0) = corners.at(3, 0) = corners.at(0, 3) = corners.at(3, 3) = kMagenta;
    Picture holes(40, 30, kWhite);
    // A disc of radius 6 around (20, 15) makes one large hole, and the second condition adds a key
    // pixel at every eleventh place of each row, shifted from row to row. Pixel (0, 0) is among
    // them, so the corner is cut too.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x - 20) * (x - 20) + (y - 15) * (y - 15) < 36 || (x * 7 + y * 3) % 11 == 0)
                holes.at(x, y) = kMagenta;
    Case cases[] = {{"corners", corners},
                    {"holes", holes},
                    {"no key", Picture(9, 5, kWhite)},
                    {"all key", Picture(6, 4, kMagenta)}};
    for (Case& c : cases) {
        UniqueBitmap bmp = ToBitmap(c.p);
        UniqueRegion rgn(RegionFromBitmap(bmp.get(), kKey, 0));
        ASSERT_TRUE(rgn) << c.name;
        // The expected region comes from the same scanner, so a scanning mistake could be in both;
        // the pixel loop below compares with the picture alone.
        UniqueRegion expected = RegionOfRuns(Runs(c.p, kKey, 0));
        EXPECT_TRUE(EqualRgn(rgn.get(), expected.get())) << c.name;
        // Pixel by pixel: inside exactly where the picture is not magenta.
        for (int y = 0; y < c.p.h; ++y)
            for (int x = 0; x < c.p.w; ++x)
                ASSERT_EQ(PtInRegion(rgn.get(), x, y) != 0, c.p.at(x, y) != kMagenta)
                    << c.name << " at " << x << "," << y;
    }
    // The whole picture without key pixels is its full rectangle.
    UniqueBitmap plain = ToBitmap(Picture(9, 5, kWhite));
    UniqueRegion rgn(RegionFromBitmap(plain.get(), kKey, 0));
    RECT box;
    // SIMPLEREGION means a single rectangle, so the five equal rows have merged into one. The
    // box's right and bottom are exclusive, hence 9 and 5.
    EXPECT_EQ(GetRgnBox(rgn.get(), &box), SIMPLEREGION);
    EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 9 && box.bottom == 5);
    UniqueBitmap allKey = ToBitmap(Picture(6, 4, kMagenta));
    UniqueRegion none(RegionFromBitmap(allKey.get(), kKey, 0));
    EXPECT_EQ(GetRgnBox(none.get(), &box), NULLREGION);
}

TEST(RegionFromBitmap, ManyBatchesGiveTheSameRegionAsOneUnion) {
    // Rows of gaps every `step` pixels, the pattern changing every `repeat` rows, so that
    // runs fill several batches, rows straddle batch ends, and equal rows follow each other.
    struct Case {
        int w, h, step, repeat;
    };
    // With 501 pixels, step 2 and 16 rows, the rows have 250 or 251 runs in turn, 4008 in all. The
    // smallest case, 503 x 9, still has 2263.
    const Case cases[] = {{501, 16, 2, 1}, {501, 12, 2, 3},  {503, 9, 2, 4},
                          {700, 20, 3, 2}, {1000, 16, 7, 5}, {64, 300, 5, 7}};
    for (const Case& c : cases) {
        Picture p(c.w, c.h, kWhite);
        // The first gap moves right by one with every group of rows. With step 2 and repeat 3,
        // rows 0 to 2 start at 0, rows 3 to 5 at 1, and row 6 at 0 again.
        for (int y = 0; y < p.h; ++y)
            for (int x = (y / c.repeat) % c.step; x < p.w; x += c.step)
                p.at(x, y) = kMagenta;
        const std::vector<Span> runs = Runs(p, kKey, 0);
        // Guards the table: a case with few runs would pass without exercising the batching.
        ASSERT_GT(runs.size(), 2000u);
        UniqueBitmap bmp = ToBitmap(p);
        UniqueRegion rgn(RegionFromBitmap(bmp.get(), kKey, 0));
        ASSERT_TRUE(rgn);
        UniqueRegion expected = RegionOfRuns(runs);
        EXPECT_TRUE(EqualRgn(rgn.get(), expected.get())) << c.w << "x" << c.h;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                ASSERT_EQ(PtInRegion(rgn.get(), x, y) != 0, p.at(x, y) != kMagenta)
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
}

TEST(RegionFromBitmap, DeviceDependentSourceBitmap) {
    // A screen-compatible bitmap drawn with GDI, as a form's background may be.
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen and not with a fresh memory DC, which would give a
    // monochrome bitmap.
    UniqueBitmap bmp(CreateCompatibleBitmap(screen, 10, 6));
    ReleaseDC(nullptr, screen);
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    {
        // The inner block ends the selection before RegionFromBitmap is called, because GDI cannot
        // read the bits of a bitmap, or select it elsewhere, while it is selected into a DC.
        SelectedObject sel(dc.get(), bmp.get());
        UniqueBrush white(CreateSolidBrush(RGB(255, 255, 255)));
        UniqueBrush magenta(CreateSolidBrush(kKey));
        // The hole covers x 3 to 4 and y 2 to 3, so (4, 3) is its last pixel and (5, 3) is kept
        // again.
        RECT all{0, 0, 10, 6}, hole{3, 2, 5, 4};
        FillRect(dc.get(), &all, white.get());
        FillRect(dc.get(), &hole, magenta.get());
    }
    UniqueRegion rgn(RegionFromBitmap(bmp.get(), kKey, 0));
    ASSERT_TRUE(rgn);
    EXPECT_FALSE(PtInRegion(rgn.get(), 3, 2));
    EXPECT_FALSE(PtInRegion(rgn.get(), 4, 3));
    EXPECT_TRUE(PtInRegion(rgn.get(), 5, 3));
    EXPECT_TRUE(PtInRegion(rgn.get(), 0, 0));
    // One past the last column: the region must not reach beyond the bitmap.
    EXPECT_FALSE(PtInRegion(rgn.get(), 10, 0));
}

TEST(RegionFromBitmap, SkinBitmapsOfThePlatformLayer) {
    // The callers pass a TBitmap's handle after drawing on its canvas, 32- or 24-bit.
    for (TPixelFormat pf : {pf32bit, pf24bit}) {
        TBitmap bmp;
        bmp.SetPixelFormat(pf);
        bmp.SetSize(12, 7);
        bmp.Canvas()->Brush()->SetColor(clWhite);
        bmp.Canvas()->FillRect(TRect(0, 0, 12, 7));
        bmp.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
        bmp.Canvas()->FillRect(TRect(0, 0, 2, 1)); // a corner
        bmp.Canvas()->FillRect(TRect(5, 3, 8, 5)); // a hole
        UniqueRegion rgn(RegionFromBitmap(bmp.Handle(), kKey, 0));
        ASSERT_TRUE(rgn) << pf;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x) {
                // The two magenta rectangles again, with right and bottom exclusive as in
                // FillRect.
                const bool cut = (y == 0 && x < 2) || (y >= 3 && y < 5 && x >= 5 && x < 8);
                ASSERT_EQ(PtInRegion(rgn.get(), x, y) != 0, !cut) << pf << " at " << x << "," << y;
            }
        // The bitmap is still usable for drawing afterwards.
        bmp.Canvas()->FillRect(TRect(11, 6, 12, 7));
        // Reads the green byte of pixel (11, 6), at offset 45 in 32-bit rows and 34 in 24-bit
        // rows. It was 255 from the white fill, so 0 proves that the magenta fill reached the
        // bitmap.
        EXPECT_EQ(static_cast<uint8_t*>(bmp.ScanLine(6))[(pf == pf32bit ? 4 : 3) * 11 + 1], 0);
    }
}

// The outline given to a form: the skin's magenta pixels are cut out; an empty skin leaves the
// window its rectangle.
TEST(WindowRegion, FormTakesTheOutlineOfTheNonKeyPixels) {
    TForm form(nullptr);
    // Without a frame the window is exactly as large as the skin, and region and skin coordinates
    // share one origin.
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 20, 10);
    TBitmap skin;
    skin.SetPixelFormat(pf32bit);
    skin.SetSize(20, 10);
    for (int y = 0; y < 10; ++y) {
        auto* row = static_cast<uint32_t*>(skin.ScanLine(y));
        for (int x = 0; x < 20; ++x)
            row[x] = x < 8 ? 0xFFFF00FFu : 0xFF808080u; // B, G, R, A: magenta, then grey
    }
    TBitmap empty;
    // The empty skin comes first, while the form has no region yet, so ERROR shows that none was
    // set.
    ApplyWindowRegion(&form, &empty);
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(form.Handle(), region.get()), ERROR) << "no region for an empty skin";

    ApplyWindowRegion(&form, &skin);
    // Columns 8 to 19 remain in all ten rows, which is one rectangle with an exclusive right edge
    // of 20.
    ASSERT_EQ(GetWindowRgn(form.Handle(), region.get()), SIMPLEREGION);
    RECT box{};
    GetRgnBox(region.get(), &box);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
}
