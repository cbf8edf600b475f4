// Draws only a glow: a halo of the canvas font's colour around the shape the text would have.
#pragma once
#include <cstdint>
#include <memory>
#include "imaging/OuterGlowFilterFactory.h"
#include "imaging/TTextPainter.h"

class TRadiateTextPainter : public TTextPainter {
public:
    TRadiateTextPainter();
    ~TRadiateTextPainter() override;

    using TTextPainter::CalcTextRect;
    using TTextPainter::PaintText;
    // The text is laid out Radius pixels in from every side of R; the glow fills R.
    void PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    void PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                   bool AlphaLayer) override;
    // The measured extent plus 2 * Radius in each direction, when it is not empty.
    int32_t CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format) override;
    void Release() override;

    // Glow strength: filter intensity Opacity / 255.
    uint8_t Opacity() const { return FOpacity; }
    void SetOpacity(uint8_t Value) { FOpacity = Value; }
    // Glow reach in pixels, also the text's inset inside R.
    uint32_t Radius() const { return FRadius; }
    void SetRadius(uint32_t Value) { FRadius = Value; }
    // Flat core of the glow: filter spread Spread / 255.
    uint8_t Spread() const { return FSpread; }
    void SetSpread(uint8_t Value) { FSpread = Value; }

    // Kernel builder and cache used for every glow of this painter.
    OuterGlowFilterFactory* Factory() const { return FFactory.get(); }

private:
    // Replaces Area (clipped to Bitmap) by Color with alpha = the glow of the white-on-black
    // text already drawn there.
    void FillGlowLayer(TBitmap* Bitmap, const TRect& Area, int32_t Color);
    // The glow mask of the white-on-black text in Area (inside Bitmap): Area's height x width.
    IntMatrix BuildGlowMask(TBitmap* Bitmap, const TRect& Area);

    uint8_t FOpacity = 255;
    uint32_t FRadius = 0;
    uint8_t FSpread = 0;
    std::unique_ptr<OuterGlowFilterFactory> FFactory;
};
