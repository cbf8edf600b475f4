// A real top-level form under the bench's X server, with a patterned background bitmap, for
// the skinned-control tests.
#pragma once
#include "tests/support/ScreenLock.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>

// The background's colour at (x, y): every pixel tells where it came from.
inline COLORREF BackgroundAt(int x, int y) {
    return RGB(x & 0xFF, y & 0xFF, 77);
}

inline std::unique_ptr<TBitmap> PatternBackground(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(b->ScanLine(y));
        for (int x = 0; x < w; ++x) {
            COLORREF c = BackgroundAt(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    return b;
}

using testenv::ScreenLock;

class ControlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(820, 640, 360, 240);
        form->SetCaption(L"Skinned control test");
        form->Show();
        SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        wintest::Pump();
        background = PatternBackground(360, 240);
    }
    void TearDown() override {
        delete form;
        wintest::Pump();
    }

    // Whether any part of the window waits for a paint.
    static bool PaintPending(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != 0; }
    // Forgets pending paints of the window.
    static void SettlePaints(HWND hwnd) { ValidateRect(hwnd, nullptr); }

    ScreenLock lock;
    TForm* form = nullptr;
    std::unique_ptr<TBitmap> background;
};

// Counts the clicks of the controls it is handed to.
struct ClickCounter {
    int clicks = 0;
    void Click(TObject*) { ++clicks; }
    TNotifyEvent Event() { return TNotifyEvent(this, &ClickCounter::Click); }
};

// Window messages as Windows sends them.
inline LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}
