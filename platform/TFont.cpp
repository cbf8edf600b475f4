/*
 * Keeps a font's attributes and builds the HFONT from them only when Handle is called. The setters
 * here and Assign return early when nothing differs; otherwise they store the new values and call
 * Changed, which drops the cached HFONT and then notifies.
 */
#include "platform/TFont.h"
#include <cwchar>

int TFont::ScreenPixelsPerInch() {
    // Measured once per process; 96 stands in when no screen DC or value is available.
    static const int ppi = [] {
        WindowDC screen(nullptr);
        int v = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
        return v > 0 ? v : 96;
    }();
    return ppi;
}

TFont::TFont() : ppi_(ScreenPixelsPerInch()) {
    // Negative means character height: 8 points at 96 pixels per inch give -11.
    height_ = -MulDiv(8, ppi_, 72);
}

void TFont::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TFont*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this)
        return;
    int height = src->height_;
    // Between different resolutions the point size is kept, not the pixels: -11 at 96 is 8 points,
    // which becomes -16 at 144.
    if (src->ppi_ != ppi_)
        height = -MulDiv(src->Size(), ppi_, 72);
    if (name_ == src->name_ && height_ == height && color_ == src->color_ && style_ == src->style_)
        return;
    name_ = src->name_;
    height_ = height;
    color_ = src->color_;
    style_ = src->style_;
    Changed();
}

void TFont::SetName(const std::wstring& Value) {
    if (Value == name_ || Value.empty())
        return;
    name_ = Value;
    Changed();
}

void TFont::SetHeight(int Value) {
    if (Value == height_)
        return;
    height_ = Value;
    Changed();
}

int TFont::Size() const {
    return -MulDiv(height_, 72, ppi_);
}

void TFont::SetSize(int Value) {
    SetHeight(-MulDiv(Value, ppi_, 72));
}

void TFont::SetColor(TColor Value) {
    if (Value == color_)
        return;
    color_ = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

HFONT TFont::Handle() const {
    if (!handle_) {
        LOGFONTW lf{};
        lf.lfHeight = height_;
        lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style_.Contains(fsItalic);
        lf.lfUnderline = style_.Contains(fsUnderline);
        lf.lfStrikeOut = style_.Contains(fsStrikeOut);
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH;
        // Copies at most 31 characters, so the zeroed structure keeps its terminating null.
        wcsncpy(lf.lfFaceName, name_.c_str(), LF_FACESIZE - 1);
        handle_.reset(CreateFontIndirectW(&lf));
    }
    return handle_.get();
}

// handle_ is emptied before the listeners run, so one that calls Handle gets a font with the new
// attributes.
void TFont::Changed() {
    // The old HFONT lives until the listeners (a canvas selecting the new one) have run.
    UniqueFont old(handle_.release());
    TGraphicsObject::Changed();
}
