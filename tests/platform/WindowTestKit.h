// Helpers for tests with real windows: pumping messages, reading pixels, solid controls.
#pragma once
#include "platform/TApplication.h"
#include "platform/TCustomControl.h"
#include "platform/TGraphicControl.h"
#include <windows.h>
#include "tests/support/PixelReadback.h"
#include <chrono>
#include <functional>
#include <string>

namespace wintest {

// Handles messages until Done() holds or Ms milliseconds have passed; returns Done().
inline bool PumpUntil(const std::function<bool()>& Done, int Ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

inline void PumpFor(int Ms) {
    PumpUntil([] { return false; }, Ms);
}

using testenv::PixelOf;
using testenv::PixelOfDC;

// What the screen shows at (x, y).
inline COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    COLORREF c = PixelOfDC(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

// A windowless control filled with one colour.
class SolidGraphic : public TGraphicControl {
public:
    SolidGraphic(TComponent* Owner, TWinControl* AParent, TRect Bounds, TColor Fill)
        : TGraphicControl(Owner), fill_(Fill) {
        SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        SetParent(AParent);
        SetControlStyle(ControlStyle() << csOpaque);
    }
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        Canvas()->Brush()->SetColor(fill_);
        Canvas()->FillRect(ClientRect());
    }

private:
    TColor fill_;
};

// A child window filled with one colour.
class SolidWindow : public TCustomControl {
public:
    SolidWindow(TComponent* Owner, TWinControl* AParent, TRect Bounds, TColor Fill)
        : TCustomControl(Owner), fill_(Fill) {
        SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
        SetParent(AParent);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(fill_);
        Canvas()->FillRect(ClientRect());
    }

private:
    TColor fill_;
};

// A borderless form at a fixed place on the screen, shown and painted.
inline TForm* ShownForm(TRect Bounds, TColor Color = clWhite) {
    auto* f = new TForm(nullptr);
    f->SetBorderStyle(bsNone);
    f->SetColor(Color);
    f->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    return f;
}

inline void ShowAndPaint(TForm* f) {
    f->Show();
    UpdateWindow(f->Handle());
    Application->ProcessMessages();
}

} // namespace wintest
