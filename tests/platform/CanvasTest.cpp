// Text output and layout on a canvas, brushes, and attaching a DC.
#include "platform/TBitmap.h"
#include "tests/platform/BitmapBytes.h"
#include <gtest/gtest.h>

using bytes::Px;

namespace {

// A 24-bit bitmap filled with one colour, Tahoma with a 13-pixel cell in another.
void Prepare(TBitmap* b, int w, int h, TColor back, TColor text) {
    // The brush colour comes before the size, because pixels added by SetSize are filled with the
    // current brush. The other way round the bitmap would start out black.
    b->SetPixelFormat(pf24bit);
    b->Canvas()->Brush()->SetColor(back);
    b->SetSize(w, h);
    b->Canvas()->Font()->SetName(L"Tahoma");
    b->Canvas()->Font()->SetHeight(13);
    b->Canvas()->Font()->SetColor(text);
}

// Bounding box of the pixels that differ from the first pixel, from column x0 on.
TRect InkBox(TBitmap* b, int x0 = 0) {
    // The top left pixel is taken as the background, so callers must keep ink away from it.
    Px back = bytes::Get(b, 0, 0);
    // The box starts inside out, so the first inked pixel sets all four edges. Without ink Left
    // stays greater than Right, which callers can test for.
    TRect box(b->Width(), b->Height(), 0, 0);
    for (int y = 0; y < b->Height(); ++y)
        for (int x = x0; x < b->Width(); ++x)
            if (bytes::Get(b, x, y) != back) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                // The right and bottom edges are exclusive, hence one past the pixel.
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// The size of a single line of text in the canvas's font.
SIZE TextSize(TCanvas* c, const std::wstring& text) {
    SIZE s{};
    GetTextExtentPoint32W(c->Handle(), text.c_str(), static_cast<int>(text.size()), &s);
    return s;
}

} // namespace

TEST(Canvas, AColourMakesAClearBrushSolid) {
    TBitmap b;
    b.Canvas()->Brush()->SetStyle(bsClear);
    b.Canvas()->Brush()->SetColor(clBlack);
    EXPECT_EQ(b.Canvas()->Brush()->Style(), bsSolid);
}

TEST(Canvas, DrawTextLaysOutWithTheFlags) {
    TBitmap b;
    Prepare(&b, 100, 60, clBlack, clWhite);
    TCanvas* c = b.Canvas();
    int line = TextSize(c, L"Wg").cy;
    int width = TextSize(c, L"Install now").cx;

    // With DT_CALCRECT nothing is drawn: the rectangle takes the size of the text, so its height
    // may start at 0.
    TRect calc(0, 0, 100, 0);
    int h = c->DrawText(L"Install now", calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(h, line);
    EXPECT_EQ(calc, Rect(0, 0, width, line));

    // The width holds "Install" and two pixels more, so "now" has to move to a second line.
    TRect wrapped(0, 0, TextSize(c, L"Install").cx + 2, 0);
    c->DrawText(L"Install now", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped.Height(), 2 * line);

    TRect box(0, 0, 100, 60);
    c->Brush()->SetStyle(bsClear);
    c->DrawText(L"Ok", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    TRect ink = InkBox(&b);
    ASSERT_LT(ink.Left, ink.Right);
    // Left + Right is twice the middle of the ink, and 100 is twice the middle of the box, so 3
    // allows a shift of one and a half pixels. The vertical check is looser because glyphs don't
    // fill their line evenly.
    EXPECT_LE(std::abs((ink.Left + ink.Right) - 100), 3);
    EXPECT_LE(std::abs((ink.Top + ink.Bottom) - 60), 5);

    // The ampersand is shown as it is with DT_NOPREFIX, taken as a prefix without it.
    TRect a(0, 0, 100, 0), p(0, 0, 100, 0);
    // With DT_NOPREFIX all three characters are measured; without it the pair stands for one
    // ampersand, leaving two.
    c->DrawText(L"&&A", a, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    c->DrawText(L"&&A", p, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(a.Width(), p.Width());
}

TEST(Canvas, AttachedDCGetsItsOwnObjectsBack) {
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    // The DC's original objects are noted so that both ways of letting go, SetHandle(nullptr) and
    // the destructor, can be checked against them.
    HGDIOBJ font = GetCurrentObject(dc.get(), OBJ_FONT);
    HGDIOBJ brush = GetCurrentObject(dc.get(), OBJ_BRUSH);
    {
        TCanvas c;
        c.SetHandle(dc.get());
        EXPECT_EQ(c.Handle(), dc.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), c.Font()->Handle());
        c.Font()->SetHeight(30); // the new HFONT is selected at once
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), c.Font()->Handle());
        c.Brush()->SetColor(clRed);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), c.Brush()->Handle());
        c.SetHandle(nullptr);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font);
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush);
        // Attached again so that the destructor has something to undo. Otherwise the DC would be
        // left with the font and brush of a canvas that no longer exists.
        c.SetHandle(dc.get());
    } // destroyed while attached
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush);
}

TEST(Canvas, WithoutADCDrawingIsRefused) {
    TCanvas c;
    EXPECT_FALSE(c.HandleAllocated());
    try {
        c.FillRect(Rect(0, 0, 1, 1));
        FAIL() << "drew without a DC";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"Canvas does not allow drawing");
    }
}

TEST(Canvas, SystemColoursAreLookedUpWhenUsed) {
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clGrayText), GetSysColor(COLOR_GRAYTEXT));
    // An ordinary colour passes through unchanged; only the system colours are looked up.
    EXPECT_EQ(ColorToRGB(0x02B559), 0x02B559u);
    TBitmap b;
    Prepare(&b, 4, 4, clBtnFace, clWindowText);
    EXPECT_EQ(bytes::Get(&b, 3, 3), bytes::Bgr(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(GetTextColor(b.Canvas()->Handle()), GetSysColor(COLOR_WINDOWTEXT));
}
