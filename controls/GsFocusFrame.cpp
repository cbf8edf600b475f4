#include "controls/GsFocusFrame.h"

GsFocusFrame::GsFocusFrame(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetEnabled(false);
    SetVisible(false);
}

void GsFocusFrame::Surround(const TRect& Around, bool Show, int Space) {
    const TRect bounds(Around.Left - Space, Around.Top - Space, Around.Right + Space,
                       Around.Bottom + Space);
    if (Show && bounds != BoundsRect())
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    if (Show != Visible())
        SetVisible(Show);
}

void GsFocusFrame::Draw(HDC Dc, const RECT& R) {
    SetTextColor(Dc, RGB(0, 0, 0));
    SetBkColor(Dc, RGB(255, 255, 255));
    DrawFocusRect(Dc, &R);
}

void GsFocusFrame::Paint() {
    // The dotted pattern is drawn over what the parent painted beneath; the inside is left.
    Draw(Canvas()->Handle(), RECT{0, 0, Width(), Height()});
}
