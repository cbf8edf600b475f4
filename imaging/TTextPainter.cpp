/*
 * Draws and measures text through DrawTextW, either straight onto the target or as a layer with
 * alpha. The char forms convert and then call the virtual wide ones, so a derived painter needs to
 * override only those. A layer for a canvas is rendered off-screen and copied over, while a bitmap
 * is brought to 32-bit and rendered in place.
 */
#include "imaging/TTextPainter.h"
#include <string>
#include "imaging/Compositing.h"
#include "imaging/TextLayers.h"

using namespace textlayers;

namespace {

std::wstring FromAnsi(const char* Text) {
    if (!Text || !*Text)
        return std::wstring();
    // With -1 as the length the count includes the terminator: "Hi" gives 3 and is cut to 2 below.
    // A count of 0 means failure, 1 an empty text.
    const int n = MultiByteToWideChar(CP_ACP, 0, Text, -1, nullptr, 0);
    if (n <= 1)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Text, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

} // namespace

TTextPainter::~TTextPainter() = default;

void TTextPainter::PaintText(TCanvas* Canvas, const char* Text, TRect* R, uint32_t Format,
                             bool AlphaLayer) {
    // The converted string is a temporary that lives until the call returns.
    PaintText(Canvas, FromAnsi(Text).c_str(), R, Format, AlphaLayer);
}

void TTextPainter::PaintText(TBitmap* Bitmap, const char* Text, TRect* R, uint32_t Format,
                             bool AlphaLayer) {
    PaintText(Bitmap, FromAnsi(Text).c_str(), R, Format, AlphaLayer);
}

int32_t TTextPainter::CalcTextRect(TCanvas* Canvas, const char* Text, TRect* R, uint32_t Format) {
    return CalcTextRect(Canvas, FromAnsi(Text).c_str(), R, Format);
}

void TTextPainter::PaintText(TCanvas* Canvas, const wchar_t* Text, TRect* R, uint32_t Format,
                             bool AlphaLayer) {
    if (!AlphaLayer) {
        DrawPlainText(Canvas, Text, *R, Format);
        return;
    }
    if (IsEmptyRect(*R))
        return;
    auto layer = NewLayerBitmap(Canvas, *R);
    RenderTextLayer(layer.get(), Text, TRect(0, 0, R->Width(), R->Height()), Format);
    CopyBitmapToCanvas(Canvas, *R, layer.get(), TPoint(0, 0));
}

void TTextPainter::PaintText(TBitmap* Bitmap, const wchar_t* Text, TRect* R, uint32_t Format,
                             bool AlphaLayer) {
    if (!AlphaLayer) {
        DrawPlainText(Bitmap->Canvas(), Text, *R, Format);
        return;
    }
    EnsureLayerFormat(Bitmap);
    RenderTextLayer(Bitmap, Text, *R, Format);
}

int32_t TTextPainter::CalcTextRect(TCanvas* Canvas, const wchar_t* Text, TRect* R,
                                   uint32_t Format) {
    RECT r = *R;
    // DT_CALCRECT measures without drawing; DT_MODIFYSTRING is masked out because Text is const.
    const int h = DrawTextW(Canvas->Handle(), Text ? Text : L"", -1, &r,
                            (Format | DT_CALCRECT) & ~static_cast<uint32_t>(DT_MODIFYSTRING));
    *R = r;
    return h;
}

void TTextPainter::Release() {}
