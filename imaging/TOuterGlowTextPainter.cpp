#include "imaging/TOuterGlowTextPainter.h"
#include <algorithm>
#include "imaging/Compositing.h"
#include "imaging/TextLayers.h"

using namespace textlayers;

namespace {

// Where the text and the glow go inside R = (L, T, Rt, B).
struct CaptionLayout {
    TRect text; // (L + r, T + r, Rt - r - x, B - r - y)
    TRect glow; // (L + x, T + y, Rt, B)
    CaptionLayout(const TRect& R, int r, TPoint shift)
        : text(R.Left + r, R.Top + r, R.Right - r - shift.X, R.Bottom - r - shift.Y),
          glow(R.Left + shift.X, R.Top + shift.Y, R.Right, R.Bottom) {}
};

} // namespace

void TOuterGlowTextPainter::PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                      uint32_t Format, bool AlphaLayer) {
    const int r = InsetOf(Radius());
    const TPoint s = FRadiation;
    if (!AlphaLayer) {
        CaptionLayout layout(*R, r, s);
        if (r > 0) {
            FontColorScope glowColor(Canvas, FColor);
            TRadiateTextPainter::PaintText(Canvas, Text, &layout.glow, Format, false);
        }
        TTextPainter::PaintText(Canvas, Text, &layout.text, Format, false);
        return;
    }
    // Layer: built off-screen at R's size, so all of R is replaced.
    if (IsEmptyRect(*R))
        return;
    const int w = R->Width(), h = R->Height();
    auto text = NewClearBitmap(w, h);
    text->Canvas()->Font()->Assign(Canvas->Font());
    if (r == 0) {
        RenderTextLayer(text.get(), Text, TRect(0, 0, w - s.X, h - s.Y), Format);
        CopyBitmapToCanvas(Canvas, *R, text.get(), TPoint(0, 0));
        return;
    }
    auto glow = NewClearBitmap(w, h);
    glow->Canvas()->Font()->Assign(Canvas->Font());
    glow->Canvas()->Font()->SetColor(FColor);
    TRect glowRect(s.X, s.Y, w, h);
    TRadiateTextPainter::PaintText(glow->Canvas(), Text, &glowRect, Format, true);
    RenderTextLayer(text.get(), Text, TRect(r, r, w - s.X - r, h - s.Y - r), Format);
    CopyOpaquePixelsClipped(glow.get(), TRect(0, 0, w - s.X, h - s.Y), text.get(), TPoint(0, 0));
    CopyBitmapToCanvas(Canvas, *R, glow.get(), TPoint(0, 0));
}

void TOuterGlowTextPainter::PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R,
                                      uint32_t Format, bool AlphaLayer) {
    const int r = InsetOf(Radius());
    const TPoint s = FRadiation;
    CaptionLayout layout(*R, r, s);
    if (!AlphaLayer) {
        if (r > 0) {
            FontColorScope glowColor(Bitmap->Canvas(), FColor);
            TRadiateTextPainter::PaintText(Bitmap, Text, &layout.glow, Format, false);
        }
        TTextPainter::PaintText(Bitmap, Text, &layout.text, Format, false);
        return;
    }
    // Layer: composed off-screen at R's size like the canvas layer, so all of R is replaced
    // and a negative shift cannot spill the glow outside R.
    EnsureLayerFormat(Bitmap);
    PaintText(Bitmap->Canvas(), Text, R, Format, true);
}

int32_t TOuterGlowTextPainter::CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                            uint32_t Format) {
    const int32_t result = TRadiateTextPainter::CalcTextRect(Canvas, Text, R, Format);
    if (R->Right != R->Left && R->Bottom != R->Top) {
        R->Right += FRadiation.X;
        R->Bottom += FRadiation.Y;
    }
    return result;
}

void TOuterGlowTextPainter::Release() {
    delete this;
}
