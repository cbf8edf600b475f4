/*
 * Keeps a picture and paints it over the control's area, blended by its own alpha or copied
 * plainly. Setters that alter what is shown lead to PictureChanged, which may resize the control
 * and then invalidates it. Paint reads the picture and the alpha settings anew each time.
 */
#include "controls/GsImage.h"
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"

GsImage::GsImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    FPicture = std::make_unique<TPicture>();
    FPicture->SetOnChange(TNotifyEvent(this, &GsImage::PictureChanged));
}

GsImage::~GsImage() = default;

void GsImage::SetPicture(TPicture* Value) {
    FPicture->Assign(Value);
}

void GsImage::SetAlphaChannel(bool Value) {
    if (Value == FAlphaChannel)
        return;
    FAlphaChannel = Value;
    PictureChanged(this);
}

void GsImage::SetAlphaBlend(bool Value) {
    if (Value == FAlphaBlend)
        return;
    FAlphaBlend = Value;
    PictureChanged(this);
}

void GsImage::SetAlphaValue(std::uint8_t Value) {
    if (Value == FAlphaValue)
        return;
    FAlphaValue = Value;
    // The value is used in painting only while AlphaBlend is on, so otherwise it is just stored.
    if (FAlphaBlend)
        PictureChanged(this);
}

void GsImage::PictureChanged(TObject*) {
    TBitmap* b = FPicture->Bitmap();
    if (AutoSize() && b->Width() > 0 && b->Height() > 0)
        SetBounds(Left(), Top(), b->Width(), b->Height());
    Invalidate();
}

bool GsImage::CanAutoSize(int& NewWidth, int& NewHeight) {
    TBitmap* b = FPicture->Bitmap();
    TAlign align = Align();
    // A side that the alignment governs keeps the proposed size: alTop takes only the picture's
    // height, alClient neither.
    if (align == alNone || align == alLeft || align == alRight)
        NewWidth = b->Width();
    if (align == alNone || align == alTop || align == alBottom)
        NewHeight = b->Height();
    return true;
}

void GsImage::Paint() {
    if (Width() == 0 || Height() == 0)
        return;
    TBitmap* b = FPicture->Bitmap();
    if (b->Width() == 0 || b->Height() == 0)
        return;
    TRect all(0, 0, Width(), Height());
    // The blend does not scale: pixels map one to one from the top left corner, and the area
    // beyond a smaller picture keeps its background. StretchDraw scales.
    if (FAlphaChannel && b->PixelFormat() == pf32bit)
        AlphaBlendToCanvas(Canvas(), all, b, TPoint(0, 0), FAlphaBlend ? FAlphaValue : 255);
    else
        Canvas()->StretchDraw(all, b);
}
