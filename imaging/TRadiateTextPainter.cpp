/*
 * Paints a glow by drawing the text white on black, turning its luminance into a mask, filtering
 * that mask and using the result as the alpha of a solid colour fill. Both PaintText forms prepare
 * the white text and pass it to FillGlowLayer, which gets its mask from BuildGlowMask. Layer mode
 * replaces the rectangle with the result, while direct mode blends an off-screen copy onto the
 * target.
 */
#include "imaging/TRadiateTextPainter.h"
#include <algorithm>
#include "imaging/Compositing.h"
#include "imaging/TextLayers.h"

using namespace textlayers;

namespace {

TRect Shrunk(const TRect& R, int By) {
    return TRect(R.Left + By, R.Top + By, R.Right - By, R.Bottom - By);
}

} // namespace

TRadiateTextPainter::TRadiateTextPainter() : FFactory(std::make_unique<OuterGlowFilterFactory>()) {}

TRadiateTextPainter::~TRadiateTextPainter() = default;

// Spread and opacity go to the factory on every call, before the filter is made, because the
// painter's setters only store the bytes: 51 becomes 0.2 and 255 becomes 1. The caller owns the
// returned matrix.
IntMatrix TRadiateTextPainter::BuildGlowMask(TBitmap* Bitmap, const TRect& Area) {
    const int h = Area.Height(), w = Area.Width();
    IntMatrixHolder luminance(LuminanceMask(Bitmap, Area), h);
    IntMatrixHolder glow(h, w);
    FFactory->SetSpread(static_cast<float>(FSpread * (1.0 / 255)));
    FFactory->SetIntensity(static_cast<float>(FOpacity * (1.0 / 255)));
    Filter* filter = FFactory->CreateFilter(FRadius);
    ApplyFilterToMask(filter, luminance.Get(), 0, 0, h, w, glow.Get(), 0, 0);
    FFactory->ReleaseFilter(filter);
    return glow.Release();
}

void TRadiateTextPainter::FillGlowLayer(TBitmap* Bitmap, const TRect& Area, int32_t Color) {
    const TRect area = ClipToBitmap(Area, Bitmap);
    if (IsEmptyRect(area))
        return;
    // Must come before the fill, which overwrites the white text the mask is read from.
    IntMatrixHolder glow(BuildGlowMask(Bitmap, area), area.Height());
    TCanvas* canvas = Bitmap->Canvas();
    canvas->Brush()->SetColor(Color);
    canvas->FillRect(area);
    SetAlphaFromMask(Bitmap, area, glow.Get());
}

void TRadiateTextPainter::PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                                    bool AlphaLayer) {
    if (IsEmptyRect(*R))
        return;
    const int w = R->Width(), h = R->Height(), r = InsetOf(FRadius);
    auto mask = NewMaskBitmap(Canvas, *R);
    DrawPlainText(mask->Canvas(), Text, TRect(r, r, w - r, h - r), Format);
    // The colour comes from the target's font, as the mask's own font was set to white.
    FillGlowLayer(mask.get(), TRect(0, 0, w, h), Canvas->Font()->Color());
    if (AlphaLayer)
        CopyBitmapToCanvas(Canvas, *R, mask.get(), TPoint(0, 0));
    else
        AlphaBlendToCanvas(Canvas, *R, mask.get(), TPoint(0, 0), 255);
}

void TRadiateTextPainter::PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                                    bool AlphaLayer) {
    if (IsEmptyRect(*R))
        return;
    const int w = R->Width(), h = R->Height(), r = InsetOf(FRadius);
    TCanvas* canvas = Bitmap->Canvas();
    if (!AlphaLayer) {
        auto mask = NewMaskBitmap(canvas, *R);
        DrawPlainText(mask->Canvas(), Text, TRect(r, r, w - r, h - r), Format);
        FillGlowLayer(mask.get(), TRect(0, 0, w, h), canvas->Font()->Color());
        AlphaBlendClipped(Bitmap, *R, mask.get(), TPoint(0, 0), 255);
        return;
    }
    EnsureLayerFormat(Bitmap);
    // The bitmap itself serves as the mask here, so whatever R held is lost.
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(*R);
    const TColor color = canvas->Font()->Color();
    {
        FontColorScope white(canvas, clWhite);
        DrawPlainText(canvas, Text, Shrunk(*R, r), Format);
    }
    FillGlowLayer(Bitmap, *R, color);
}

int32_t TRadiateTextPainter::CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                          uint32_t Format) {
    const int32_t result = TTextPainter::CalcTextRect(Canvas, Text, R, Format);
    if (R->Width() > 0 && R->Height() > 0) {
        // With radius 4 a text 100 wide measures 108; painting then insets it by 4 on each side,
        // which leaves 100 again.
        const int r = InsetOf(FRadius);
        R->Right += 2 * r;
        R->Bottom += 2 * r;
    }
    return result;
}

void TRadiateTextPainter::Release() {
    delete this;
}
