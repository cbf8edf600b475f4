/*
 * Supplies the steps the text painters share: drawing plain text, making work bitmaps, clipping,
 * and turning drawn text into a layer. RenderTextLayer obtains alpha by drawing white on black and
 * reading the luminance back as coverage, which then becomes the alpha of a fill in the font's
 * colour.
 */
#include "imaging/TextLayers.h"
#include <algorithm>
#include <climits>
#include "imaging/Compositing.h"
#include "imaging/IntMatrix.h"

namespace textlayers {

// INT_MAX / 4 is 536870911, and four times that is 2147483644, still within int.
int InsetOf(uint32_t Radius) {
    return static_cast<int>(std::min<uint32_t>(Radius, INT_MAX / 4));
}

int DrawPlainText(TCanvas* Canvas, const wchar_t* Text, const TRect& R, uint32_t Format) {
    RECT r = R;
    HDC dc = Canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    return DrawTextW(dc, Text ? Text : L"", -1, &r,
                     Format & ~static_cast<uint32_t>(DT_MODIFYSTRING));
}

std::unique_ptr<TBitmap> NewLayerBitmap(TCanvas* Canvas, const TRect& R) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(R.Width(), R.Height());
    b->Canvas()->Font()->Assign(Canvas->Font());
    return b;
}

std::unique_ptr<TBitmap> NewMaskBitmap(TCanvas* Canvas, const TRect& R) {
    auto b = NewLayerBitmap(Canvas, R);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clBlack);
    c->FillRect(TRect(0, 0, R.Width(), R.Height()));
    c->Font()->SetColor(clWhite);
    return b;
}

std::unique_ptr<TBitmap> NewClearBitmap(int Width, int Height) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(Width, Height);
    return b;
}

void RenderTextLayer(TBitmap* Bitmap, const wchar_t* Text, const TRect& R, uint32_t Format) {
    TCanvas* canvas = Bitmap->Canvas();
    // Read before the scope turns the font white; the fill below needs the real colour.
    const TColor color = canvas->Font()->Color();
    FontColorScope white(canvas, clWhite);
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(R);
    DrawPlainText(canvas, Text, R, Format);
    const TRect area = ClipToBitmap(R, Bitmap);
    if (IsEmptyRect(area))
        return;
    // Coverage has to be read before the colour fill wipes out the white text.
    IntMatrixHolder coverage(LuminanceMask(Bitmap, area), area.Height());
    canvas->Brush()->SetColor(color);
    canvas->FillRect(area);
    SetAlphaFromMask(Bitmap, area, coverage.Get());
}

// A rectangle wholly outside comes back inverted: left 20, right 30 on a bitmap 10 wide gives left
// 20, right 10, which IsEmptyRect reports as empty.
TRect ClipToBitmap(const TRect& R, TBitmap* Bitmap) {
    return TRect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Bitmap->Width()),
                 std::min(R.Bottom, Bitmap->Height()));
}

void EnsureLayerFormat(TBitmap* Bitmap) {
    if (Bitmap->PixelFormat() != pf32bit)
        Bitmap->SetPixelFormat(pf32bit);
}

void CopyOpaquePixelsClipped(TBitmap* Dest, const TRect& R, TBitmap* Source, TPoint Origin) {
    const TRect area = ClipBlendRect(R, Dest, Source, Origin);
    if (IsEmptyRect(area))
        return;
    CopyOpaquePixels(Dest, area, Source, Origin);
}

// Keeps only a pointer to the canvas, which therefore has to outlive the scope.
FontColorScope::FontColorScope(TCanvas* Canvas, TColor Color)
    : FCanvas(Canvas), FSaved(Canvas->Font()->Color()) {
    Canvas->Font()->SetColor(Color);
}

FontColorScope::~FontColorScope() {
    FCanvas->Font()->SetColor(FSaved);
}

} // namespace textlayers
