// Synchronous calls from worker threads onto the user-interface thread.
#pragma once
#include <windows.h>
#include <functional>

// One hidden message-only window on the thread that creates the object. A call is sent to
// it (SendMessageW), so the caller waits until the UI thread has run it; sent messages are
// delivered while that thread waits in a message loop, a modal loop or its own SendMessageW.
class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Runs Fn on the UI thread and returns when it has run; an exception thrown by Fn is
    // rethrown here. False when the window is gone and the call was dropped.
    bool Call(const std::function<void()>& Fn) const;
    // True on the thread that owns the window.
    bool IsUiThread() const { return GetCurrentThreadId() == threadId_; }
    HWND Handle() const { return hwnd_; }

    // Through the current window: that of the newest UiThread (in a program, the
    // application's). Dropped (false) when there is none, also after its teardown.
    static bool Synchronize(const std::function<void()>& Fn);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static bool Send(HWND hwnd, const std::function<void()>& Fn);

    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    HWND previous_ = nullptr; // current again when this one goes
};
