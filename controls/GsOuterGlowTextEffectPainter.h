// What the skinned controls measure and draw captions with: applies its effect's font (and,
// for bitmaps, its offset) and passes the call on to the effect's glow painter.
#pragma once
#include "imaging/TTextPainter.h"

class GsTextRadiationEffect;

class GsOuterGlowTextEffectPainter : public TTextPainter {
public:
    // Effect is the owner; it outlives the adapter.
    explicit GsOuterGlowTextEffectPainter(GsTextRadiationEffect* Effect) : FEffect(Effect) {}
    ~GsOuterGlowTextEffectPainter() override;

    using TTextPainter::CalcTextRect;
    using TTextPainter::PaintText;
    // The canvas takes the effect's font; no offset.
    void PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    // Without an offset: the bitmap's canvas takes the effect's font and the caption is drawn
    // straight into it. With one: the caption is drawn moved into a copy of the bitmap, and
    // only R is copied back.
    void PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    // The canvas takes the effect's font; the offset is not added.
    int32_t CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format) override;

    GsTextRadiationEffect* Effect() const { return FEffect; }

private:
    GsTextRadiationEffect* FEffect;
};
