// The display scale of a window: its monitor's pixels per inch against the designed 96.
#pragma once
#include <windows.h>

class TControl;

// A position of the 96 DPI design.
struct DesignedPoint {
    int left, top;
};

class DisplayScale {
public:
    static constexpr int DESIGNED_DPI = 96;

    explicit DisplayScale(int dpi = DESIGNED_DPI) : dpi_(dpi > 0 ? dpi : DESIGNED_DPI) {}
    // The scale of the monitor the window is on: the window's own DPI where the system can
    // tell it, else that monitor's, else the system's.
    static DisplayScale OfWindow(HWND window);
    // The system's DPI (the screen's pixels per inch), 96 when it cannot be read.
    static int SystemDpi();

    int Dpi() const { return dpi_; }
    // A designed size or position in pixels at this scale, rounded to the nearest pixel.
    int Scaled(int px) const { return MulDiv(px, dpi_, DESIGNED_DPI); }
    // Puts a control at a designed position, scaled; its size stays.
    void Place(TControl* control, int left, int top) const;
    void Place(TControl* control, DesignedPoint at) const { Place(control, at.left, at.top); }
    bool operator==(const DisplayScale& o) const { return dpi_ == o.dpi_; }
    bool operator!=(const DisplayScale& o) const { return dpi_ != o.dpi_; }

private:
    int dpi_;
};

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// The DPI carried by WM_DPICHANGED's wParam (the same in both halves for a window).
inline int DpiOfDpiChanged(WPARAM wParam) {
    return HIWORD(wParam);
}

// Moves a window laid out again for WM_DPICHANGED to the rectangle the system suggests (its
// lParam): to its top left corner, at the size the window took from its new layout (the
// suggested size is the old one scaled, which may differ from the scaled skins by rounding).
void MoveToSuggested(HWND window, LPARAM suggested);
