/*
 * Ties a font and a brush to whichever DC is attached, so that a change to either reaches the DC
 * at once through its change event. Drawing calls fetch the DC through Handle, which creates one
 * on demand. SetHandle remembers the DC's own objects and restores them on detaching, so it must
 * run before the DC is released or deleted.
 */
#include "platform/TCanvas.h"
#include "platform/SysUtils.h"
#include "platform/TGraphic.h"

TCanvas::TCanvas() : font_(new TFont), brush_(new TBrush) {
    font_->SetOnChange(TNotifyEvent(this, &TCanvas::FontChanged));
    brush_->SetOnChange(TNotifyEvent(this, &TCanvas::BrushChanged));
}

TCanvas::~TCanvas() {
    SetHandle(nullptr);
}

HDC TCanvas::Handle() {
    if (!dc_)
        CreateHandle();
    // CreateHandle may return without attaching a DC, hence the second test.
    if (!dc_)
        throw Exception(L"Canvas does not allow drawing");
    return dc_;
}

void TCanvas::SetHandle(HDC Value) {
    if (Value == dc_)
        return;
    if (dc_) {
        if (oldFont_)
            SelectObject(dc_, oldFont_);
        if (oldBrush_)
            SelectObject(dc_, oldBrush_);
        oldFont_ = oldBrush_ = nullptr;
    }
    dc_ = Value;
    if (dc_) {
        oldFont_ = SelectObject(dc_, font_->Handle());
        SetTextColor(dc_, ColorToRGB(font_->Color()));
        oldBrush_ = SelectObject(dc_, brush_->Handle());
        // The brush is already selected; this call adds the background colour and mode that go
        // with it.
        SelectBrush();
    }
}

void TCanvas::SelectFont() {
    SelectObject(dc_, font_->Handle());
    SetTextColor(dc_, ColorToRGB(font_->Color()));
}

void TCanvas::SelectBrush() {
    SelectObject(dc_, brush_->Handle());
    COLORREF c = ColorToRGB(brush_->Color());
    if (brush_->Style() == bsSolid) {
        SetBkColor(dc_, c);
        SetBkMode(dc_, OPAQUE);
    } else {
        // The complement within 24 bits: white, 0xFFFFFF, gives 0. In transparent mode text leaves
        // its background unpainted.
        SetBkColor(dc_, ~c & 0xFFFFFF);
        SetBkMode(dc_, TRANSPARENT);
    }
}

void TCanvas::FontChanged(TObject*) {
    if (dc_)
        SelectFont();
}

void TCanvas::BrushChanged(TObject*) {
    if (dc_)
        SelectBrush();
}

int TCanvas::DrawText(const std::wstring& Text, TRect& Rect, UINT Format) {
    // DrawTextW works on a copy, which carries a rectangle computed by DT_CALCRECT back to the
    // caller.
    RECT r = Rect;
    int h = ::DrawTextW(Handle(), Text.c_str(), static_cast<int>(Text.size()), &r, Format);
    Rect = r;
    return h;
}

void TCanvas::FillRect(const TRect& Rect) {
    RECT r = Rect;
    ::FillRect(Handle(), &r, brush_->Handle());
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty())
        return;
    Graphic->Draw(this, TRect(X, Y, X + Graphic->Width(), Y + Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty())
        return;
    Graphic->Draw(this, Rect);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    HDC src = Canvas->Handle();
    HDC dst = Handle();
    StretchBlt(dst, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top,
               Source.Width(), Source.Height(), copyMode_);
}
