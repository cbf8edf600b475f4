#include "controls/GsFocusFrame.h"

GsFocusFrame::GsFocusFrame(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetEnabled(false);
    SetVisible(false);
}

void GsFocusFrame::Surround(const TRect& Around, bool Show) {
    const TRect bounds(Around.Left - Margin, Around.Top - Margin, Around.Right + Margin,
                       Around.Bottom + Margin);
    if (Show && bounds != BoundsRect())
        SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    if (Show != Visible())
        SetVisible(Show);
}

void GsFocusFrame::Paint() {
    const RECT r{0, 0, Width(), Height()};
    // The dotted pattern is drawn over what the parent painted beneath; the inside is left.
    SetTextColor(Canvas()->Handle(), RGB(0, 0, 0));
    SetBkColor(Canvas()->Handle(), RGB(255, 255, 255));
    DrawFocusRect(Canvas()->Handle(), &r);
}
