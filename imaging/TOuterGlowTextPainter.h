// A glow of its own colour, shifted by Radiation, with the text drawn normally on top.
#pragma once
#include "imaging/TRadiateTextPainter.h"
#include "platform/TColor.h"

class TOuterGlowTextPainter : public TRadiateTextPainter {
public:
    TOuterGlowTextPainter() = default;

    using TTextPainter::CalcTextRect;
    using TTextPainter::PaintText;
    // For R = (L, T, Rt, B), r = Radius, (x, y) = Radiation: the text is laid out in
    // (L + r, T + r, Rt - r - x, B - r - y), the glow in (L + x, T + y, Rt, B). With Radius 0
    // there is no glow and the text is laid out in (L, T, Rt - x, B - y).
    void PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    void PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    // The glow painter's measurement plus Radiation, when it is not empty.
    int32_t CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format) override;
    void Release() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // Shift of the glow to the right and down, relative to the text.
    TPoint Radiation() const { return FRadiation; }
    void SetRadiation(TPoint Value) { FRadiation = Value; }

private:
    TColor FColor = 0x00BFFFFF;
    TPoint FRadiation;
};
