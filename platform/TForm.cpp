#include "platform/TForm.h"
#include "platform/AccessibleWindow.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include <algorithm>
#include <vector>

namespace {

struct WindowList {
    HWND except;
    std::vector<HWND> windows;
};

// Collects only windows that are enabled now, so ending a modal form does not enable ones that
// were already disabled, such as those behind an outer modal form.
BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM lp) {
    auto* list = reinterpret_cast<WindowList*>(lp);
    if (hwnd != list->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        list->windows.push_back(hwnd);
    return TRUE;
}

void CollectTabStops(TWinControl* Parent, std::vector<TWinControl*>& Out) {
    std::vector<TWinControl*> all;
    Parent->GetTabOrderList(all);
    for (TWinControl* w : all)
        if (w->TabStop() && w->CanFocus())
            Out.push_back(w);
}

// True when Control is Inner or one of its parents.
bool Contains(const TControl* Control, const TControl* Inner) {
    for (const TControl* c = Inner; c; c = c->Parent())
        if (c == Control)
            return true;
    return false;
}

} // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
    TControl::SetVisible(false);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    accessible_.reset();
    if (Application)
        Application->FormDestroyed(this);
}

void TCustomForm::AfterConstruction() {
    try {
        DoCreate();
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
}

void TCustomForm::DoCreate() {
    onCreate_(this);
}

DWORD TCustomForm::FrameStyle() const {
    switch (borderStyle_) {
    case bsNone:
        return WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX;
    case bsSingle:
        return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    case bsDialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    case bsSizeable:
        break;
    }
    return WS_OVERLAPPEDWINDOW;
}

DWORD TCustomForm::FrameExStyle() const {
    return borderStyle_ == bsDialog ? WS_EX_DLGMODALFRAME : 0;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    Params.Style = FrameStyle() | WS_CLIPCHILDREN;
    Params.ExStyle = FrameExStyle();
    // With the main form on the taskbar, the other forms are owned by it and get no button.
    if (Application && Application->MainFormOnTaskBar()) {
        TCustomForm* main = Application->MainForm();
        if (main == this)
            Params.ExStyle |= WS_EX_APPWINDOW; // the program's button, also without a caption
        else if (main)
            Params.WndParent = main->Handle();
    }
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
}

TRect TCustomForm::ClientRect() const {
    // Growing an empty rectangle by the frame yields the frame's thickness. This needs no window,
    // so the client size is known before one is created; a form smaller than its frame gives 0.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, FrameStyle(), FALSE, FrameExStyle());
    return TRect(0, 0, std::max(0, Width() - static_cast<int>(frame.right - frame.left)),
                 std::max(0, Height() - static_cast<int>(frame.bottom - frame.top)));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == borderStyle_)
        return;
    borderStyle_ = Value;
    if (!HandleAllocated())
        return;
    HWND h = Handle();
    // These bits hold the window's current state rather than its border, so they are carried over;
    // replacing them would, for example, lose the visible or disabled state.
    LONG_PTR keep = GetWindowLongPtrW(h, GWL_STYLE) &
                    (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE | WS_CLIPCHILDREN);
    SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(FrameStyle()) | keep);
    SetWindowLongPtrW(h, GWL_EXSTYLE, FrameExStyle());
    // The system caches frame data, so the new styles take full effect only after
    // SWP_FRAMECHANGED. The other flags leave position, size, order and activation alone.
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::ApplyPosition() {
    if (position_ != poScreenCenter)
        return;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 primary screen, a 320 by 240 form goes to 800, 420.
    SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
}

void TCustomForm::SetVisible(bool Value) {
    // An equal flag is not enough to return: if the window's real visibility differs from it, the
    // show or hide is still carried out.
    if (Value == Visible() && (!HandleAllocated() || (IsWindowVisible(Handle()) != 0) == Value))
        return;
    TControl::SetVisible(Value);
    if (Value) {
        HWND h = Handle();
        ApplyPosition();
        int cmd = windowState_ == wsMinimized   ? SW_SHOWMINIMIZED
                  : windowState_ == wsMaximized ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
        ShowWindow(h, cmd);
    } else if (HandleAllocated()) {
        ShowWindow(Handle(), SW_HIDE);
    }
}

// While the form is shown the window itself is asked, since minimizing or maximizing it by its
// caption buttons does not update windowState_. Otherwise the stored state is returned, which is
// the one the next show uses.
TWindowState TCustomForm::WindowState() const {
    TCustomForm* self = const_cast<TCustomForm*>(this);
    if (!self->HandleAllocated() || !IsWindowVisible(self->Handle()))
        return windowState_;
    if (IsIconic(self->Handle()))
        return wsMinimized;
    if (IsZoomed(self->Handle()))
        return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value) {
    // For a hidden form this is all that happens; SetVisible picks the show command from it later.
    windowState_ = Value;
    if (!HandleAllocated() || !Visible())
        return;
    ShowWindow(Handle(), Value == wsMinimized   ? SW_MINIMIZE
                         : Value == wsMaximized ? SW_MAXIMIZE
                                                : SW_RESTORE);
}

void TCustomForm::SetModalResult(TModalResult Value) {
    // Stored before the post, so the loop finds the result when WM_NULL wakes it.
    modalResult_ = Value;
    // The modal loop may be waiting for a posted message (a sent one does not wake it).
    if (modal_ && HandleAllocated())
        PostMessageW(Handle(), WM_NULL, 0, 0);
}

int TCustomForm::ShowModal() {
    if (Visible() || modal_ || !Enabled())
        throw Exception(L"Cannot make a visible window modal");
    // A control still holding the mouse, perhaps the button whose press led here, would otherwise
    // keep receiving input meant for the dialog.
    if (GetCapture())
        ReleaseCapture();
    HWND self = Handle();
    HWND previous = GetActiveWindow();
    WindowList others{self, {}};
    // The list is complete before any window is disabled, and it leaves out this form's own
    // window, which must stay usable.
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabled, reinterpret_cast<LPARAM>(&others));
    for (HWND w : others.windows)
        EnableWindow(w, FALSE);
    modal_ = true;
    // Clears the result of an earlier run, which would otherwise end the loop at once.
    modalResult_ = mrNone;
    // Cleans up on a normal return and also when showing the form or handling a message throws, so
    // the other windows do not stay disabled.
    struct EndModal {
        TCustomForm* form;
        WindowList& others;
        HWND previous;
        ~EndModal() {
            // Enable the others before hiding, so the activation goes back to them.
            for (HWND w : others.windows)
                if (IsWindow(w))
                    EnableWindow(w, TRUE);
            form->Hide();
            form->modal_ = false;
            if (previous && IsWindow(previous))
                SetActiveWindow(previous);
        }
    } end{this, others, previous};
    Show();
    SetActiveWindow(self);
    while (modalResult_ == mrNone) {
        Application->HandleMessage();
        if (Application->Terminated())
            modalResult_ = mrCancel;
    }
    // The value is copied before EndModal hides the form.
    return modalResult_;
}

void TCustomForm::Close() {
    // Only sets the result here; ShowModal hides the form as it unwinds.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TCustomForm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_GETOBJECT && accessible_ &&
        accessible_->Answer(Handle(), Message.WParam, Message.LParam, Message.Result))
        return;
    TCustomControl::WndProc(Message);
}

void TCustomForm::SetAccessibleContent(AccessibleContent Content) {
    if (!accessible_ && !Content)
        return;
    if (!accessible_)
        accessible_ = std::make_unique<AccessibleWindow>();
    accessible_->SetContent(std::move(Content));
}

void TCustomForm::AccessibleChanged(DWORD Event, long Child) {
    if (accessible_ && accessible_->HasContent() && HandleAllocated())
        AccessibleWindow::Raise(Handle(), Event, Child);
}

void TCustomForm::Dispatch(TMessage& Message) {
    // Not passed on, because the default handling of WM_CLOSE would destroy the window instead of
    // hiding it.
    if (Message.Msg == WM_CLOSE) {
        Close();
        Message.Result = 0;
        return;
    }
    TCustomControl::Dispatch(Message);
    // The window got the focus (it was activated, say): the active control takes it over.
    if (Message.Msg == WM_SETFOCUS && activeControl_ && activeControl_->CanFocus() &&
        !IsIconic(Handle()))
        activeControl_->SetFocus();
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
    // Remembered even if it cannot take the focus yet; Dispatch tries again when the form's window
    // gets the focus.
    activeControl_ = Value;
    if (Value && HandleAllocated() && GetActiveWindow() == Handle() && Value->CanFocus())
        Value->SetFocus();
}

void TCustomForm::FocusChanged(TWinControl* Control) {
    // Only records the control: the focus has already moved, so setting it again is unnecessary.
    activeControl_ = Control;
}

void TCustomForm::DefocusControl(TWinControl* Control) {
    // Also covers a parent being disabled, such as a panel around the active control. Clearing the
    // pointer first keeps Dispatch from handing the focus back when the form's window takes it
    // below.
    if (Contains(Control, activeControl_))
        activeControl_ = nullptr;
    if (!HandleAllocated() || GetActiveWindow() != Handle())
        return;
    const HWND focus = GetFocus();
    if (!focus || (Control->HandleAllocated() &&
                   (focus == Control->Handle() || IsChild(Control->Handle(), focus))))
        ::SetFocus(Handle());
}

void TCustomForm::ControlRemoved(TControl* Control) {
    // Removing a parent takes the active control along with it, so the pointer is dropped for
    // either.
    if (Contains(Control, activeControl_))
        activeControl_ = nullptr;
}

bool TCustomForm::SelectNext(TWinControl* Current, bool Forward) {
    std::vector<TWinControl*> stops;
    CollectTabStops(this, stops);
    if (stops.empty())
        return false;
    auto it = std::find(stops.begin(), stops.end(), Current);
    // A Current that is not a tab stop starts at the first or last one. Adding n before
    // subtracting 1 keeps the unsigned index from wrapping: with three stops, going back from 0
    // gives (0 + 3 - 1) % 3 = 2.
    size_t n = stops.size(), i;
    if (it == stops.end())
        i = Forward ? 0 : n - 1;
    else
        i = Forward ? (it - stops.begin() + 1) % n : (it - stops.begin() + n - 1) % n;
    stops[i]->SetFocus();
    return true;
}

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
    if (!Control)
        return nullptr;
    if (TopForm) {
        TControl* c = Control;
        while (c->Parent())
            c = c->Parent();
        // Null when the outermost parent is not a form, even if a nearer one is.
        return dynamic_cast<TCustomForm*>(c);
    }
    for (TControl* c = Control; c; c = c->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(c))
            return f;
    return nullptr;
}
