// The input method of a thread, with and without DisableThreadInputMethod before its first
// top-level window. Each case runs on a thread of its own: the input method belongs to the
// thread and is set up with its first top-level window.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "app/InputMethod.h"

namespace {

struct Observed {
    bool disabled = false;
    bool windowMade = false;
    bool inputMethodWindow = false;
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A hidden top-level window made on a fresh thread, and whether the thread got the input
// method's default window with it.
Observed OnFreshThread(bool disableFirst) {
    Observed seen;
    std::thread([&] {
        if (disableFirst)
            seen.disabled = DisableThreadInputMethod();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"InputMethodTestWindow";
        RegisterClassW(&wc);
        HWND w = CreateWindowExW(0, wc.lpszClassName, L"input method test", WS_POPUP, 0, 0, 40, 30,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        seen.windowMade = w != nullptr;
        using GetDefaultProc = HWND(WINAPI*)(HWND);
        HMODULE imm = GetModuleHandleW(L"imm32.dll");
        auto getDefault = imm ? reinterpret_cast<GetDefaultProc>(reinterpret_cast<void*>(
                                    GetProcAddress(imm, "ImmGetDefaultIMEWnd")))
                              : nullptr;
        seen.inputMethodWindow = w && getDefault && getDefault(w) != nullptr;
        if (w)
            DestroyWindow(w);
    }).join();
    return seen;
}

} // namespace

TEST(InputMethod, ADisabledThreadMakesItsWindowsWithoutTheInputMethodsWindow) {
    struct Case {
        bool disable;
        bool expectInputMethodWindow;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disable ? "disabled first" : "as usual");
        Observed seen = OnFreshThread(c.disable);
        EXPECT_EQ(c.disable, seen.disabled);
        EXPECT_TRUE(seen.windowMade);
        EXPECT_EQ(c.expectInputMethodWindow, seen.inputMethodWindow);
    }
}
