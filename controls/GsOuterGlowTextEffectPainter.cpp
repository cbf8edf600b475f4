/*
 * Forwards measuring and drawing to the effect's glow painter after copying the effect's font into
 * the target canvas, which keeps that font afterwards. The font and offsets are read at each call,
 * so later changes to the effect need no notice here.
 */
#include "controls/GsOuterGlowTextEffectPainter.h"
#include <memory>
#include "controls/GsTextRadiationEffect.h"
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"

GsOuterGlowTextEffectPainter::~GsOuterGlowTextEffectPainter() = default;

void GsOuterGlowTextEffectPainter::PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                             uint32_t Format, bool AlphaLayer) {
    Canvas->Font()->Assign(FEffect->Font());
    FEffect->GlowPainter()->PaintText(Canvas, Text, R, Format, AlphaLayer);
}

void GsOuterGlowTextEffectPainter::PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R,
                                             uint32_t Format, bool AlphaLayer) {
    // The painter gets a copy, so the caller's R stays as it was.
    TRect moved = *R;
    const int dx = FEffect->OffsetX(), dy = FEffect->OffsetY();
    if (dx == 0 && dy == 0) {
        Bitmap->Canvas()->Font()->Assign(FEffect->Font());
        FEffect->GlowPainter()->PaintText(Bitmap, Text, &moved, Format, AlphaLayer);
        return;
    }
    moved = TRect(R->Left + dx, R->Top + dy, R->Right + dx, R->Bottom + dy);
    auto work = std::make_unique<TBitmap>();
    work->Assign(Bitmap);
    work->Canvas()->Font()->Assign(FEffect->Font());
    FEffect->GlowPainter()->PaintText(work.get(), Text, &moved, Format, AlphaLayer);
    // With R (10, 10, 50, 30) and offsets 3 and 2 the caption is laid out in (13, 12, 53, 32);
    // whatever lands at column 50 or row 30 and beyond is cut off.
    CopyBitmapToCanvas(Bitmap->Canvas(), *R, work.get(), TPoint(R->Left, R->Top));
}

int32_t GsOuterGlowTextEffectPainter::CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                                   uint32_t Format) {
    Canvas->Font()->Assign(FEffect->Font());
    return FEffect->GlowPainter()->CalcTextRect(Canvas, Text, R, Format);
}
