// Window-level helpers for the control tests: message pumping, pixels read back from a
// window, and real pointer input through xdotool on the X server the bench runs.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include "tests/support/PixelReadback.h"
#include "tests/support/UnixProgram.h"
#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

inline void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Pumps messages until done() holds or the time runs out; answers done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    return true;
}

// Pumps for a while, whatever arrives.
inline void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The client area of a window as it is on screen, row by row.
class Capture {
public:
    explicit Capture(HWND hwnd) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        w_ = rc.right;
        h_ = rc.bottom;
        HDC wdc = GetDC(hwnd);
        px_ = testenv::ReadPixels(wdc, 0, 0, w_, h_);
        ReleaseDC(hwnd, wdc);
    }

    int Width() const { return w_; }
    int Height() const { return h_; }
    COLORREF At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Pixels of one colour, as (x, y) pairs.
    std::vector<POINT> Where(COLORREF c) const {
        std::vector<POINT> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (At(x, y) == c)
                    out.push_back(POINT{x, y});
        return out;
    }
    // How many pixels are neither of the two colours.
    int CountOther(COLORREF a, COLORREF b) const {
        int n = 0;
        for (COLORREF c : px_)
            if (c != a && c != b)
                ++n;
        return n;
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<COLORREF> px_;
};

inline RECT Bounds(const std::vector<POINT>& pts) {
    RECT r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (POINT p : pts) {
        r.left = std::min<LONG>(r.left, p.x);
        r.top = std::min<LONG>(r.top, p.y);
        r.right = std::max<LONG>(r.right, p.x + 1);
        r.bottom = std::max<LONG>(r.bottom, p.y + 1);
    }
    return r;
}

// Real pointer input: xdotool moves the X pointer and presses its buttons; Wine turns that
// into the messages Windows would send.
namespace pointer {

// Runs xdotool with the arguments and waits until it has ended; true when it did so without
// an error.
inline bool Xdotool(const std::wstring& args) {
    return testenv::RunUnixProgram(L"/usr/bin/xdotool", args);
}

// Moves to a point in the client area of hwnd and waits until the system has seen it; a
// failure says where the system sees the pointer instead.
inline ::testing::AssertionResult MoveTo(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    if (!Xdotool(L"mousemove " + std::to_wstring(p.x) + L" " + std::to_wstring(p.y)))
        return ::testing::AssertionFailure() << "xdotool could not be started";
    POINT now{};
    if (PumpUntil([&] {
            GetCursorPos(&now);
            return now.x == p.x && now.y == p.y;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pointer moved to " << p.x << "," << p.y << " but seen at " << now.x << "," << now.y;
}

inline bool Down(int button = 1) {
    return Xdotool(L"mousedown " + std::to_wstring(button));
}
inline bool Up(int button = 1) {
    return Xdotool(L"mouseup " + std::to_wstring(button));
}

} // namespace pointer

} // namespace wintest
