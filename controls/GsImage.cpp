#include "controls/GsImage.h"
#include "imaging/Compositing.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TPicture.h"

GsImage::GsImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    picture_ = std::make_unique<TPicture>();
    picture_->SetOnChange(TNotifyEvent(this, &GsImage::PictureChanged));
}

GsImage::~GsImage() = default;

void GsImage::SetPicture(TPicture* Value) {
    picture_->Assign(Value);
}

void GsImage::SetAlphaChannel(bool Value) {
    if (Value == alphaChannel_)
        return;
    alphaChannel_ = Value;
    PictureChanged(this);
}

void GsImage::SetAlphaBlend(bool Value) {
    if (Value == alphaBlend_)
        return;
    alphaBlend_ = Value;
    PictureChanged(this);
}

void GsImage::SetAlphaValue(std::uint8_t Value) {
    if (Value == alphaValue_)
        return;
    alphaValue_ = Value;
    if (alphaBlend_)
        PictureChanged(this);
}

void GsImage::PictureChanged(TObject*) {
    TBitmap* b = picture_->Bitmap();
    if (AutoSize() && b->Width() > 0 && b->Height() > 0)
        SetBounds(Left(), Top(), b->Width(), b->Height());
    Invalidate();
}

bool GsImage::CanAutoSize(int& NewWidth, int& NewHeight) {
    TBitmap* b = picture_->Bitmap();
    TAlign align = Align();
    if (align == alNone || align == alLeft || align == alRight)
        NewWidth = b->Width();
    if (align == alNone || align == alTop || align == alBottom)
        NewHeight = b->Height();
    return true;
}

void GsImage::Paint() {
    if (Width() == 0 || Height() == 0)
        return;
    TBitmap* b = picture_->Bitmap();
    if (b->Width() == 0 || b->Height() == 0)
        return;
    TRect all(0, 0, Width(), Height());
    if (alphaChannel_ && b->PixelFormat() == pf32bit)
        AlphaBlendToCanvas(Canvas(), all, b, TPoint(0, 0), alphaBlend_ ? alphaValue_ : 255);
    else
        Canvas()->StretchDraw(all, b);
}
