// Bitmaps over DIB sections: row order, formats, copies, sizes and drawing.
#include "platform/TBitmap.h"
#include "tests/platform/BitmapBytes.h"
#include <gtest/gtest.h>

#include <thread>

using bytes::Px;

namespace {

// The per-format tests loop over these three. A pixel takes 3 bytes in pf24bit and 4 in the other
// two, which is the split bytes::Step makes, so row padding and the fourth byte are both
// exercised.
const TPixelFormat kFormats[] = {pf24bit, pf32bit, pfDevice};

// A bitmap whose every pixel differs from the others, alpha included.
void FillPattern(TBitmap* b) {
    // The first byte encodes x and the second y, so no two pixels match even where a 24-bit format
    // drops the fourth. At (1, 1) the bytes are 11, 51, 10, 41. On the 5 by 3 bitmaps used here
    // the largest value is 4 * 40 + 2 = 162, so nothing wraps.
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            bytes::Put(b, x, y,
                       Px{std::uint8_t(10 + x), std::uint8_t(50 + y), std::uint8_t(x * 7 + y * 3),
                          std::uint8_t(x * 40 + y)});
}

// Target for OnChange events: a test binds Changed to a bitmap and then compares count with the
// number of reports it expects.
struct Counter {
    int count = 0;
    void Changed(TObject*) { ++count; }
};

// Default handling paints nothing, and the class has no background brush, so what a test draws on
// the window is not wiped by the window itself.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

} // namespace

TEST(Bitmap, ScanLineZeroIsTheTopRowOfTheCanvas) {
    for (TPixelFormat f : kFormats) {
        SCOPED_TRACE(f);
        TBitmap b;
        b.SetPixelFormat(f);
        b.SetSize(5, 3);
        // The colour is checked as bytes below: red is 0x0000FF as a COLORREF, which Bgr turns
        // into 0, 0, 255 in memory order.
        b.Canvas()->Brush()->SetColor(clRed);
        b.Canvas()->FillRect(Rect(0, 0, 5, 1));
        EXPECT_EQ(bytes::Rgb3(bytes::Get(&b, 0, 0)), bytes::Bgr(RGB(255, 0, 0)));
        // The last row was never drawn on and must still be zero. With the rows stored upside
        // down, the red would turn up here instead of in row 0.
        EXPECT_EQ(bytes::Rgb3(bytes::Get(&b, 4, 2)), (Px{0, 0, 0, 0}));
        // And the other way round: a pixel put into row 2 is seen by GDI at y = 2.
        bytes::Put(&b, 3, 2, Px{0x11, 0x22, 0x33, 0});
        // Memory order is B, G, R, so the bytes 0x11, 0x22, 0x33 read back with 0x33 as red.
        EXPECT_EQ(GetPixel(b.Canvas()->Handle(), 3, 2), RGB(0x33, 0x22, 0x11));
    }
}

TEST(Bitmap, ScanLineZeroIsTheTopRowOnScreen) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TpPlatformBitmapOnScreen";
    RegisterClassW(&wc);
    // A borderless popup makes client and window area the same 20 by 20 pixels, and topmost keeps
    // other windows from covering the pixels read back below.
    HWND wnd = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"bitmap", WS_POPUP | WS_VISIBLE,
                               40, 40, 20, 20, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd, nullptr);
    MSG m;
    // Messages left over from creating the window are handled now, before the picture is drawn.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);

    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(20, 20);
    for (int x = 0; x < 20; ++x) {
        bytes::Put(&b, x, 0, Px{0, 0, 255, 255});  // top row red
        bytes::Put(&b, x, 19, Px{255, 0, 0, 255}); // bottom row blue
    }
    {
        WindowDC dc(wnd);
        // The canvas only borrows the window's DC. It is declared after dc, so it is also
        // destroyed before the DC is released.
        TCanvas screen;
        screen.SetHandle(dc.get());
        screen.Draw(0, 0, &b);
        // Detach the canvas while the DC is still valid, so it holds no handle that WindowDC is
        // about to give up.
        screen.SetHandle(nullptr);
        // GDI may batch drawing calls; flushing carries them out before the pixels are read.
        GdiFlush();
        EXPECT_EQ(GetPixel(dc.get(), 10, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc.get(), 10, 19), RGB(0, 0, 255));
        // Rows 1 to 18 kept the zeros from SetSize, so the middle shows black, which tells a drawn
        // picture from an untouched window.
        EXPECT_EQ(GetPixel(dc.get(), 10, 10), RGB(0, 0, 0));
    }
    DestroyWindow(wnd);
}

TEST(Bitmap, AssignIsADeepCopyKeepingTheFourthByte) {
    for (TPixelFormat f : kFormats) {
        SCOPED_TRACE(f);
        TBitmap source;
        source.SetPixelFormat(f);
        source.SetSize(5, 3);
        FillPattern(&source);
        TBitmap copy;
        copy.Assign(&source);
        ASSERT_EQ(copy.PixelFormat(), f);
        ASSERT_EQ(copy.Width(), 5);
        ASSERT_EQ(copy.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bytes::Get(&copy, x, y), bytes::Get(&source, x, y)) << x << "," << y;
        // Equal pixels alone would also pass if both bitmaps shared one handle.
        EXPECT_NE(copy.Handle(), source.Handle());
        // Later changes of either side stay on that side.
        bytes::Put(&source, 0, 0, Px{1, 2, 3, 4});
        // The copy still holds the pattern's first pixel: 10 + 0, 50 + 0, 0, 0. The fourth byte is
        // 0 there anyway, so one expectation serves the 24-bit format too.
        EXPECT_EQ(bytes::Get(&copy, 0, 0), (Px{10, 50, 0, 0}));
    }
}

TEST(Bitmap, TakeImageMovesAPictureMadeOnAnotherThreadWithoutCopying) {
    for (TPixelFormat f : kFormats) {
        SCOPED_TRACE(f);
        TBitmap source;
        // The thread is joined before anything else touches the bitmap, so the two threads never
        // use it at the same time. What is tested is that a picture made on one thread is usable
        // on another.
        std::thread([&] {
            source.SetPixelFormat(f);
            source.SetSize(5, 3);
            FillPattern(&source);
        }).join();
        // TakeImage empties the source, so the pixels to compare with are copied beforehand.
        TBitmap expected;
        expected.Assign(&source);
        const HBITMAP picture = source.Handle();
        // The taker had a picture of its own, of another size and format, drawn on its canvas.
        TBitmap taker;
        // The taker's format differs from f in each round: pf32bit when f is pf24bit, otherwise
        // pf24bit.
        taker.SetPixelFormat(f == pf24bit ? pf32bit : pf24bit);
        taker.SetSize(2, 7);
        taker.Canvas()->Brush()->SetColor(clBlue);
        taker.Canvas()->FillRect(Rect(0, 0, 2, 7));
        Counter changes;
        // Attached after the taker's own setup, so the count covers TakeImage alone: one report,
        // although size, format and pixels all change.
        taker.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));
        taker.TakeImage(source);
        EXPECT_EQ(changes.count, 1);
        ASSERT_EQ(taker.PixelFormat(), f);
        ASSERT_EQ(taker.Width(), 5);
        ASSERT_EQ(taker.Height(), 3);
        // The same HBITMAP as before shows that the picture was moved and not copied.
        EXPECT_EQ(taker.Handle(), picture);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bytes::Get(&taker, x, y), bytes::Get(&expected, x, y)) << x << "," << y;
        EXPECT_TRUE(source.Empty());
        EXPECT_EQ(source.Handle(), nullptr);
        // The taker's canvas draws on the picture it took.
        taker.Canvas()->FillRect(Rect(4, 2, 5, 3));
        // The brush set before the take is still blue, so the canvas kept its settings while its
        // target changed. Rect(4, 2, 5, 3) covers exactly one pixel, and its left neighbour must
        // keep the pattern.
        EXPECT_EQ(bytes::Rgb3(bytes::Get(&taker, 4, 2)), bytes::Bgr(RGB(0, 0, 255)));
        EXPECT_EQ(bytes::Get(&taker, 3, 2), bytes::Get(&expected, 3, 2));
        // Taking from itself changes nothing.
        taker.TakeImage(taker);
        EXPECT_EQ(taker.Handle(), picture);
    }
}

TEST(Bitmap, PixelFormatChangesKeepTheColour) {
    // The six cases are all ordered pairs of two different formats out of the three.
    struct Case {
        TPixelFormat from;
        TPixelFormat to;
    } cases[] = {{pf32bit, pf24bit},  {pf24bit, pf32bit},  {pfDevice, pf24bit},
                 {pf24bit, pfDevice}, {pfDevice, pf32bit}, {pf32bit, pfDevice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        TBitmap b;
        b.SetPixelFormat(c.from);
        b.SetSize(5, 3); // 15 bytes a row at 24 bits: padded rows
        FillPattern(&b);
        // The copy keeps the old format, so Get steps through each bitmap with its own pixel size.
        // Rgb3 then clears the fourth byte, which 24 bits cannot hold.
        TBitmap before;
        before.Assign(&b);
        b.SetPixelFormat(c.to);
        ASSERT_EQ(b.PixelFormat(), c.to);
        ASSERT_EQ(b.Width(), 5);
        ASSERT_EQ(b.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bytes::Rgb3(bytes::Get(&b, x, y)), bytes::Rgb3(bytes::Get(&before, x, y)))
                    << x << "," << y;
    }
    // Between the two 32-bit formats the fourth byte stays too.
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(2, 2);
    FillPattern(&b);
    b.SetPixelFormat(pfDevice);
    b.SetPixelFormat(pf32bit);
    // The pattern at (1, 1) is 10 + 1, 50 + 1, 7 + 3 and 40 + 1; the 41 is the byte a detour
    // through 24 bits would lose.
    EXPECT_EQ(bytes::Get(&b, 1, 1), (Px{11, 51, 10, 41}));
}

TEST(Bitmap, ResizingKeepsTheTopLeftAndFillsWithTheBrush) {
    // fresh is what newly exposed pixels must hold. Where canvas is false the brush colour is not
    // applied, and the new pixels are expected to be zero.
    struct Case {
        bool canvas;
        TColor brush;
        Px fresh;
    } cases[] = {{false, clWhite, Px{0, 0, 0, 0}},
                 {true, clBlack, Px{0, 0, 0, 0}},
                 {true, 0x112233, Px{0x11, 0x22, 0x33, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvas << " " << c.brush);
        TBitmap b;
        b.SetPixelFormat(pf32bit);
        if (c.canvas)
            b.Canvas()->Brush()->SetColor(c.brush);
        b.SetWidth(3); // no pixels yet: height 0
        EXPECT_TRUE(b.Empty());
        b.SetHeight(3);
        // A TColor is 0x00BBGGRR, so 0x112233 gives blue 0x11, green 0x22 and red 0x33, with the
        // fourth byte 0.
        EXPECT_EQ(bytes::Get(&b, 2, 2), c.fresh);
        FillPattern(&b);
        // Wider and lower at once: columns 0 to 2 of the two remaining rows must survive, while
        // columns 3 and 4 are new.
        b.SetSize(5, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(bytes::Get(&b, x, y),
                          (Px{std::uint8_t(10 + x), std::uint8_t(50 + y),
                              std::uint8_t(x * 7 + y * 3), std::uint8_t(x * 40 + y)}));
            for (int x = 3; x < 5; ++x)
                EXPECT_EQ(bytes::Get(&b, x, y), c.fresh);
        }
    }
}

TEST(Bitmap, CanvasDrawingAndScanLinesAgree) {
    for (TPixelFormat f : kFormats) {
        SCOPED_TRACE(f);
        TBitmap b;
        b.SetPixelFormat(f);
        b.SetSize(6, 4);
        b.Canvas()->Brush()->SetColor(0x112233);
        b.Canvas()->FillRect(Rect(1, 1, 4, 3));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // Right and bottom edges are exclusive, so Rect(1, 1, 4, 3) covers columns 1 to 3
                // and rows 1 to 2.
                bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(bytes::Rgb3(bytes::Get(&b, x, y)),
                          inside ? (Px{0x11, 0x22, 0x33, 0}) : (Px{0, 0, 0, 0}))
                    << x << "," << y;
            }
    }
}

TEST(Bitmap, CopiesBetween32BitBitmapsKeepTheFourthByte) {
    TBitmap piece;
    piece.SetPixelFormat(pf32bit);
    piece.SetSize(1, 2);
    bytes::Put(&piece, 0, 0, Px{10, 20, 30, 128});
    bytes::Put(&piece, 0, 1, Px{40, 50, 60, 7});

    TBitmap bar;
    bar.SetPixelFormat(pf32bit);
    bar.SetSize(8, 2);
    bar.Canvas()->Draw(0, 0, &piece);
    // Three ways of copying fill the bar side by side: Draw column 0, StretchDraw columns 1 to 4,
    // CopyRect column 5. Columns 6 and 7 stay untouched for the checks after the loop.
    bar.Canvas()->StretchDraw(Rect(1, 0, 5, 2), &piece);
    bar.Canvas()->CopyRect(Rect(5, 0, 6, 2), piece.Canvas(), Rect(0, 0, 1, 2));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(bytes::Get(&bar, x, 0), (Px{10, 20, 30, 128})) << x;
        EXPECT_EQ(bytes::Get(&bar, x, 1), (Px{40, 50, 60, 7})) << x;
    }
    EXPECT_EQ(bytes::Get(&bar, 6, 0), (Px{0, 0, 0, 0}));
    // An empty stretch rectangle draws nothing.
    bar.Canvas()->StretchDraw(Rect(7, 0, 7, 2), &piece);
    EXPECT_EQ(bytes::Get(&bar, 7, 0), (Px{0, 0, 0, 0}));
}

TEST(Bitmap, DrawUsesTheCanvasCopyMode) {
    TBitmap src;
    src.SetPixelFormat(pf24bit);
    src.SetSize(2, 1);
    bytes::Put(&src, 0, 0, Px{0x0F, 0xF0, 0x33, 0});
    bytes::Put(&src, 1, 0, Px{0x0F, 0xF0, 0x33, 0});
    TBitmap dst;
    dst.SetPixelFormat(pf24bit);
    // The brush is set before the size, so the new pixels start out white and give the inversion
    // known bits to work on.
    dst.Canvas()->Brush()->SetColor(clWhite);
    dst.SetSize(2, 1);
    dst.Canvas()->SetCopyMode(SRCINVERT);
    dst.Canvas()->Draw(0, 0, &src);
    // SRCINVERT is an exclusive or with the white target: 0xFF with 0x0F, 0xF0 and 0x33 gives
    // 0xF0, 0x0F and 0xCC.
    EXPECT_EQ(bytes::Get(&dst, 1, 0), (Px{0xF0, 0x0F, 0xCC, 0}));
}

TEST(Bitmap, HandleCanBeSelectedElsewhereAndTheCanvasComesBack) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(4, 4);
    b.Canvas()->Brush()->SetColor(clLime);
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    HBITMAP h = b.Handle();
    ASSERT_NE(h, nullptr);
    {
        UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
        // GDI selects a bitmap into one DC at a time, so this succeeds only if Handle let go of
        // the canvas's own selection.
        HGDIOBJ old = SelectObject(dc.get(), h);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(GetPixel(dc.get(), 1, 1), RGB(0, 255, 0));
        // The bitmap must leave this DC before the bitmap's canvas can select it again for the
        // next fill.
        SelectObject(dc.get(), old);
    }
    b.Canvas()->FillRect(Rect(2, 2, 4, 4));
    // The canvas still has its lime brush after the handle was used elsewhere.
    EXPECT_EQ(bytes::Get(&b, 3, 3), bytes::Bgr(RGB(0, 255, 0)));
    BITMAP info{};
    GetObjectW(h, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmBitsPixel, 24);
}

TEST(Bitmap, EmptyBitmapsAndRowsOutOfRange) {
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_EQ(b.Handle(), nullptr);
    EXPECT_THROW(b.ScanLine(0), EInvalidGraphicOperation);
    b.Canvas()->FillRect(Rect(0, 0, 10, 10)); // nothing to draw on, and no harm

    TBitmap target;
    target.SetSize(2, 2);
    // Drawing an empty bitmap must leave the target's pixels as they were.
    target.Canvas()->Draw(0, 0, &b);
    EXPECT_EQ(bytes::Get(&target, 0, 0), (Px{0, 0, 0, 0}));

    b.SetSize(3, 2);
    EXPECT_NO_THROW(b.ScanLine(1));
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
    // One zero dimension is enough to make the bitmap empty and drop its handle.
    b.SetSize(0, 2);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Handle(), nullptr);
}

TEST(Bitmap, ChangesAreReported) {
    TBitmap b;
    Counter changes;
    b.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));
    b.SetPixelFormat(pf32bit);
    b.SetSize(3, 3);
    b.SetSize(3, 3);
    b.SetPixelFormat(pf32bit);
    // Four calls but two reports: setting a size or format the bitmap already has reports nothing.
    EXPECT_EQ(changes.count, 2);
    TBitmap other;
    other.SetSize(1, 1);
    b.Assign(&other);
    // Assign changes both size and format here, yet counts as one change.
    EXPECT_EQ(changes.count, 3);
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(changes.count, 4);
}
