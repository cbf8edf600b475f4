// Text painters: plain DrawText layout, in direct or layer mode.
#pragma once
#include <cstdint>
#include "platform/Types.h"

class TCanvas;
class TBitmap;

// Draws text with the target canvas's font (colour included) in R with DrawText flags Format.
// AlphaLayer false: composited onto what the target holds. AlphaLayer true: R is replaced by
// a 32-bit layer, font colour with straight alpha = coverage, all-zero where there is no text.
// The char forms convert from the ANSI code page and call the wide ones.
class TTextPainter {
public:
    TTextPainter() = default;
    TTextPainter(const TTextPainter&) = delete;
    TTextPainter& operator=(const TTextPainter&) = delete;
    virtual ~TTextPainter();

    void PaintText(TCanvas* Canvas, const char* Text, TRect* R, uint32_t Format, bool AlphaLayer);
    virtual void PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                           bool AlphaLayer);
    void PaintText(TBitmap* Bitmap, const char* Text, TRect* R, uint32_t Format, bool AlphaLayer);
    virtual void PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                           bool AlphaLayer);

    // DrawText with DT_CALCRECT: R's right and bottom become the text's extent. Returns the
    // text height DrawText reports.
    int32_t CalcTextRect(TCanvas* Canvas, const char* Text, TRect* R, uint32_t Format);
    virtual int32_t CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format);

    // How an owner disposes of a painter: the base keeps itself, the glow painters delete
    // themselves.
    virtual void Release();
};

// unique_ptr deleter for painters created with new and disposed of through Release.
struct TextPainterReleaser {
    void operator()(TTextPainter* p) const {
        if (p)
            p->Release();
    }
};
