// Building blocks of the text painters: plain DrawText, work bitmaps and the text layer.
#pragma once
#include <cstdint>
#include <memory>
#include "platform/TBitmap.h"
#include "platform/TColor.h"

namespace textlayers {

// DrawTextW of Text in a copy of R with a transparent background; returns DrawText's result.
// DT_MODIFYSTRING is dropped: the text is never written to.
int DrawPlainText(TCanvas* Canvas, const wchar_t* Text, const TRect& R, uint32_t Format);
// 32-bit, R's size, with Canvas's font.
std::unique_ptr<TBitmap> NewLayerBitmap(TCanvas* Canvas, const TRect& R);
// NewLayerBitmap filled black, font colour white: ready for a text mask.
std::unique_ptr<TBitmap> NewMaskBitmap(TCanvas* Canvas, const TRect& R);
// 32-bit, Width x Height, every byte 0.
std::unique_ptr<TBitmap> NewClearBitmap(int Width, int Height);
// R replaced by the font colour with alpha = the text's coverage, all-zero where no text.
void RenderTextLayer(TBitmap* Bitmap, const wchar_t* Text, const TRect& R, uint32_t Format);

// R cut to the bitmap's area.
TRect ClipToBitmap(const TRect& R, TBitmap* Bitmap);
// Layer modes write four bytes a pixel: other formats are converted first.
void EnsureLayerFormat(TBitmap* Bitmap);
// CopyOpaquePixels with R cut to both bitmaps.
void CopyOpaquePixelsClipped(TBitmap* Dest, const TRect& R, TBitmap* Source, TPoint Origin);

// A glow radius as the text's inset in pixels, small enough that four of them cannot overflow.
int InsetOf(uint32_t Radius);

inline bool IsEmptyRect(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// Sets a canvas font's colour for the scope and puts the previous one back.
class FontColorScope {
public:
    FontColorScope(TCanvas* Canvas, TColor Color);
    ~FontColorScope();
    FontColorScope(const FontColorScope&) = delete;
    FontColorScope& operator=(const FontColorScope&) = delete;

private:
    TCanvas* FCanvas;
    TColor FSaved;
};

} // namespace textlayers
