#include "platform/TApplication.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/THintWindow.h"
#include "platform/UiThread.h"
#include <exception>
#include <vector>

namespace {
TApplication gApplication;
} // namespace

TApplication* Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Comes first, while the hint window still exists to be released and before a tick could reach
    // a destroyed control.
    CancelHint();
    uiThread_.reset(); // late calls from workers are dropped from here on
    DestroyComponents();
    hintWindow_.reset();
    // HintTimerProc tests this pointer, so a late tick finds null and does nothing.
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    if (!uiThread_)
        uiThread_.reset(new UiThread());
}

void TApplication::Run() {
    terminated_ = false;
    MSG quit;
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return; // terminated before the loop started (in OnCreate, say): nothing is shown
    const bool shown = mainForm_ && showMainForm_;
    if (shown)
        mainForm_->Show();
    if (afterFirstPaint_) {
        // Moved to a local and the member cleared before the call, so the step runs once and may
        // set a new one without destroying itself while running.
        std::function<void()> step = std::move(afterFirstPaint_);
        afterFirstPaint_ = nullptr;
        if (shown) {
            // Paints the form at once; otherwise its paint messages would wait for the loop, which
            // starts after the step.
            RedrawWindow(mainForm_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            // A look at the input without waiting or taking any: a system that puts painted
            // pixels on screen only when the thread turns to its messages (Wine) shows the
            // window now, not after the step.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        }
        step();
    }
    // If the step pumped messages and took WM_QUIT, terminated_ is already true and the loop is
    // skipped.
    while (!terminated_)
        HandleMessage();
    terminated_ = false; // the loop is over; a later loop (a test's) starts afresh
}

bool TApplication::ProcessMessage(MSG& Msg) {
    if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (Msg.message == WM_QUIT) {
        terminated_ = true;
        // Counts as a handled message, so HandleMessage returns without waiting and Run sees the
        // flag.
        return true;
    }
    // A Tab that moved the focus is used up here; the control never receives it.
    if (!IsTabKey(Msg)) {
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
    }
    return true;
}

bool TApplication::IsTabKey(const MSG& Msg) {
    if (Msg.message != WM_KEYDOWN || Msg.wParam != VK_TAB)
        return false;
    TWinControl* c = TWinControl::FindControl(Msg.hwnd);
    TCustomForm* form = c ? GetParentForm(c) : nullptr;
    // GetKeyState is negative while Shift is down, so the argument is true for plain Tab and false
    // for Shift+Tab. When SelectNext returns false, the key is dispatched as usual.
    return form && form->SelectNext(c, GetKeyState(VK_SHIFT) >= 0);
}

void TApplication::HandleMessage() {
    MSG m;
    // Sleeps only when the queue was empty; Run calls again once something arrives.
    if (!ProcessMessage(m))
        WaitMessage();
}

void TApplication::ProcessMessages() {
    MSG m;
    // Empties the queue without waiting. A WM_QUIT met here is remembered in terminated_.
    while (ProcessMessage(m)) {
    }
}

void TApplication::Terminate() {
    // Posts to the calling thread's own queue, so it must be called on the thread that runs the
    // loop.
    PostQuitMessage(0);
}

std::wstring TApplication::ExeName() const {
    return ModuleFileName();
}

std::wstring TApplication::Title() const {
    if (!title_.empty())
        return title_;
    std::wstring name = ExeName();
    // The folder goes first, so that a dot in its name is not taken for the extension:
    // "C:\v1.2\Setup.exe" becomes "Setup.exe", then "Setup".
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

void TApplication::ShowException(const Exception& E) {
    std::wstring text = E.Message();
    if (!text.empty() && text.back() != L'.')
        text += L'.';
    // What the box says is also the log's: once the box ends the program, its last lines.
    Log::Write((quiet_ && !onShowException_ ? L"error (no box in a run without a user): "
                                            : L"error box: ") +
               text);
    if (onShowException_) {
        onShowException_(this, E);
        return;
    }
    if (quiet_)
        return;
    MessageBoxW(nullptr, text.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

void TApplication::HandleException(TObject*) {
    // Works only inside a catch block; elsewhere there is no current exception and nothing
    // happens.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        // Thrown again to sort it by type: an Exception keeps its message, anything else is
        // reported with an empty one.
        std::rethrow_exception(current);
    } catch (const Exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(L""));
    }
}

// --- hints --------------------------------------------------------------------------------

THintWindow* TApplication::ActiveHintWindow() const {
    return hintShown_ ? hintWindow_.get() : nullptr;
}

void TApplication::HintMouseMessage(TControl* Control) {
    // Further moves over the same control do not restart the pause, nor bring back a hint that has
    // timed out.
    if (Control == hintControl_)
        return;
    CancelHint();
    hintControl_ = Control;
    // Without a window the system picks the timer's id, so the returned value must be kept for
    // KillTimer.
    if (Control && Control->ShowHint() && !Control->Hint().empty())
        hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(hintPause_), &HintTimerProc);
}

void TApplication::HintMouseLeave(TWinControl* Window) {
    // Entering a child window also takes the pointer off its parent: only a hint of this
    // window or of its windowless children goes.
    TControl* c = hintControl_;
    if (c && (c == Window || (c->Parent() == Window && !dynamic_cast<TWinControl*>(c))))
        CancelHint();
}

void TApplication::CancelHint() {
    if (hintTimer_)
        KillTimer(nullptr, hintTimer_);
    hintTimer_ = 0;
    if (hintShown_ && hintWindow_)
        hintWindow_->ReleaseHint();
    hintShown_ = false;
    hintControl_ = nullptr;
}

void CALLBACK TApplication::HintTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (!Application)
        return;
    // An exception must not pass through the system code that calls this function.
    try {
        Application->ShowHintNow();
    } catch (...) {
        Application->CancelHint();
    }
}

void TApplication::ShowHintNow() {
    if (hintTimer_)
        KillTimer(nullptr, hintTimer_);
    hintTimer_ = 0;
    if (hintShown_) { // shown long enough; stays away until the pointer moves elsewhere
        hintWindow_->ReleaseHint();
        hintShown_ = false;
        return;
    }
    TControl* c = hintControl_;
    if (!c)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    TPoint local = c->ScreenToClient(TPoint(cursor.x, cursor.y));
    TRect r = c->ClientRect();
    if (local.X < r.Left || local.X >= r.Right || local.Y < r.Top || local.Y >= r.Bottom)
        return;
    if (!hintWindow_)
        hintWindow_.reset(new THintWindow(nullptr));
    // Below the pointer, which grows with the screen's pixels per inch as the hint's font does.
    hintWindow_->ActivateHint(TPoint(cursor.x, cursor.y + hintWindow_->Scaled(20)), c->Hint());
    hintShown_ = true;
    hintTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(hintHidePause_), &HintTimerProc);
}

void TApplication::ControlDestroyed(TControl* Control) {
    // Without this a pending tick would use the destroyed control.
    if (Control == hintControl_)
        CancelHint();
}

void TApplication::FormDestroyed(TCustomForm* Form) {
    if (Form == mainForm_)
        mainForm_ = nullptr;
}
