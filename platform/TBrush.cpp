/*
 * Holds a colour and a style and turns them into an HBRUSH on the first call of Handle after a
 * change; setters that alter nothing keep the existing one.
 */
#include "platform/TBrush.h"

void TBrush::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TBrush*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this || (src->color_ == color_ && src->style_ == style_))
        return;
    color_ = src->color_;
    style_ = src->style_;
    Changed();
}

void TBrush::SetColor(TColor Value) {
    // Giving a hollow brush a colour makes it solid.
    if (Value == color_ && style_ == bsSolid)
        return;
    color_ = Value;
    style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == style_)
        return;
    style_ = Value;
    Changed();
}

HBRUSH TBrush::Handle() const {
    if (!handle_) {
        LOGBRUSH lb{};
        lb.lbStyle = style_ == bsClear ? BS_NULL : BS_SOLID;
        lb.lbColor = style_ == bsClear ? 0 : ColorToRGB(color_);
        handle_.reset(CreateBrushIndirect(&lb));
    }
    return handle_.get();
}

void TBrush::Changed() {
    // The old HBRUSH outlives the notification: a canvas may still have it selected, and selects
    // the new one in its change handler.
    UniqueBrush old(handle_.release());
    TGraphicsObject::Changed();
}
