#include "platform/UiThread.h"
#include <atomic>
#include <exception>

namespace {

const wchar_t kClassName[] = L"TidepointUiCall";
std::atomic<HWND> gCurrent{nullptr};

// The call as it travels in the message: run on the UI thread, result read by the sender.
struct PendingCall {
    const std::function<void()>* fn;
    std::exception_ptr error;
};

UINT CallMessage() {
    static const UINT msg = RegisterWindowMessageW(L"TidepointUiCall.Run");
    return msg;
}

const LRESULT kRan = 0x5243; // anything but 0, which SendMessageW gives on failure

} // namespace

LRESULT CALLBACK UiThread::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == CallMessage() && wp == 0 && lp != 0) {
        auto* call = reinterpret_cast<PendingCall*>(lp);
        try {
            (*call->fn)();
        } catch (...) {
            call->error = std::current_exception();
        }
        return kRan;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

UiThread::UiThread() : threadId_(GetCurrentThreadId()) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    if (!GetClassInfoW(inst, kClassName, &wc)) {
        wc.lpfnWndProc = &UiThread::WindowProc;
        wc.hInstance = inst;
        wc.lpszClassName = kClassName;
        RegisterClassW(&wc);
    }
    CallMessage();
    hwnd_ =
        CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
    if (hwnd_)
        previous_ = gCurrent.exchange(hwnd_);
}

UiThread::~UiThread() {
    HWND self = hwnd_;
    gCurrent.compare_exchange_strong(self, previous_);
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

bool UiThread::Send(HWND hwnd, const std::function<void()>& Fn) {
    if (!hwnd || !Fn)
        return false;
    PendingCall call{&Fn, nullptr};
    // A window destroyed meanwhile (or one of a thread that has ended) makes this return 0.
    if (SendMessageW(hwnd, CallMessage(), 0, reinterpret_cast<LPARAM>(&call)) != kRan)
        return false;
    if (call.error)
        std::rethrow_exception(call.error);
    return true;
}

bool UiThread::Call(const std::function<void()>& Fn) const {
    return Send(hwnd_, Fn);
}

bool UiThread::Synchronize(const std::function<void()>& Fn) {
    return Send(gCurrent.load(), Fn);
}
