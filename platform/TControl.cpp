/*
 * Gives controls their bounds, appearance, mouse handling and on-demand canvas, whether or not
 * they have a window of their own. A control without one lives in its parent's window: it
 * invalidates its rectangle there, shares the parent's capture and draws on the parent's DC with a
 * shifted origin. Messages pass from WndProc, which looks after hints, to Dispatch, which calls
 * the mouse methods and their events, and end in DefaultHandler. Property setters store the value
 * first and then resize or invalidate, so the next paint sees the new state.
 */
#include "platform/TControl.h"
#include "platform/TApplication.h"
#include "platform/TGraphicControl.h"
#include "platform/TWinControl.h"
#include <algorithm>
#include <vector>
#include <windowsx.h>

TShiftState MouseShiftState(WPARAM KeyFlags) {
    TShiftState s;
    if (KeyFlags & MK_SHIFT)
        s << ssShift;
    if (KeyFlags & MK_CONTROL)
        s << ssCtrl;
    if (KeyFlags & MK_LBUTTON)
        s << ssLeft;
    if (KeyFlags & MK_RBUTTON)
        s << ssRight;
    if (KeyFlags & MK_MBUTTON)
        s << ssMiddle;
    // Mouse messages carry no flag for Alt, so its state is asked for; a negative result means the
    // key is down.
    if (GetKeyState(VK_MENU) < 0)
        s << ssAlt;
    return s;
}

TShiftState KeyboardShiftState() {
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s << ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        s << ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        s << ssAlt;
    return s;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(new TFont()) {
    font_->SetOnChange(TNotifyEvent(this, &TControl::OnFontChange));
}

TControl::~TControl() {
    if (Application)
        Application->ControlDestroyed(this);
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == parent_)
        return;
    if (AParent == this)
        throw Exception(L"A control cannot be its own parent");
    if (parent_)
        parent_->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

// All size changes in this code end here. Automatic sizing may replace the requested size, except
// under alClient, and negative sizes become 0 afterwards. The new bounds are stored before
// BoundsChanged runs, which gets the old ones; unchanged bounds end the call early.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (autoSize_ && align_ != alClient) {
        int w = AWidth, h = AHeight;
        if (CanAutoSize(w, h)) {
            AWidth = w;
            AHeight = h;
        }
    }
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    TRect old = BoundsRect();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    BoundsChanged(old);
}

void TControl::BoundsChanged(const TRect& OldBounds) {
    if (!parent_ || !parent_->HandleAllocated() || !visible_)
        return;
    // Both rectangles are in the parent's coordinates: the old one uncovers what lay beneath, the
    // new one shows the control.
    RECT o = OldBounds, n = BoundsRect();
    InvalidateWindowRect(parent_->Handle(), &o, true);
    InvalidateWindowRect(parent_->Handle(), &n, true);
}

void TControl::SetClientWidth(int Value) {
    // The difference between outer and client width is kept: at width 200 with client width 184,
    // asking for 300 gives 200 + 300 - 184 = 316.
    SetWidth(width_ + Value - ClientWidth());
}
void TControl::SetClientHeight(int Value) {
    SetHeight(height_ + Value - ClientHeight());
}

void TControl::SetClientSize(int AWidth, int AHeight) {
    // Both differences are measured before anything moves, and one SetBounds call applies them
    // together.
    const TRect client = ClientRect();
    SetBounds(left_, top_, width_ + AWidth - client.Width(), height_ + AHeight - client.Height());
}

// Adds up the offsets along the chain of parents: a control at (10, 5) in a parent whose origin is
// (100, 50) starts at (110, 55).
TPoint TControl::ClientOrigin() const {
    if (!parent_)
        return TPoint(left_, top_);
    TPoint p = parent_->ClientOrigin();
    return TPoint(p.X + left_, p.Y + top_);
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X + o.X, P.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint o = ClientOrigin();
    return TPoint(P.X - o.X, P.Y - o.Y);
}

void TControl::SetVisible(bool Value) {
    if (Value == visible_)
        return;
    visible_ = Value;
    // Invalidate does nothing for a hidden control, so hiding has to invalidate the rectangle here
    // or the old picture would stay.
    if (parent_ && parent_->HandleAllocated()) {
        RECT r = BoundsRect();
        InvalidateWindowRect(parent_->Handle(), &r, true);
    }
}

void TControl::SetEnabled(bool Value) {
    if (Value == enabled_)
        return;
    enabled_ = Value;
    Invalidate();
}

void TControl::SetCaption(const std::wstring& Value) {
    if (Value == caption_)
        return;
    caption_ = Value;
    TextChanged();
}

void TControl::SetHint(const std::wstring& Value) {
    if (Value == hint_)
        return;
    hint_ = Value;
    HintChanged();
}

void TControl::TextChanged() {
    AdjustSize();
    Invalidate();
}

void TControl::OnFontChange(TObject*) {
    // A font change from outside ends following the parent's font; one made by ParentFontChanged
    // does not.
    if (!takingParentFont_)
        parentFont_ = false;
    FontAttributesChanged();
}

void TControl::FontAttributesChanged() {
    AdjustSize();
    Invalidate();
}

void TControl::SetParentFont(bool Value) {
    parentFont_ = Value;
    if (Value)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_)
        return;
    // The guard clears the flag even if Assign throws; left set, it would make later font changes
    // look like the parent's.
    struct Taking {
        bool& flag;
        explicit Taking(bool& f) : flag(f) { flag = true; }
        ~Taking() { flag = false; }
    } taking(takingParentFont_);
    font_->Assign(parent_->Font());
}

void TControl::SetColor(TColor Value) {
    if (Value == color_)
        return;
    color_ = Value;
    Invalidate();
}

void TControl::SetAlign(TAlign Value) {
    align_ = Value;
}

void TControl::SetAutoSize(bool Value) {
    if (Value == autoSize_)
        return;
    autoSize_ = Value;
    AdjustSize();
}

// Accepts the size as requested, so automatic sizing has no effect until a descendant computes its
// own.
bool TControl::CanAutoSize(int&, int&) {
    return true;
}

void TControl::AdjustSize() {
    // Passing the current bounds makes SetBounds ask CanAutoSize again; if the size stays the
    // same, nothing further happens.
    if (autoSize_)
        SetBounds(left_, top_, width_, height_);
}

void TControl::InvalidateWindowRect(HWND Window, const RECT* Rect, bool Erase) {
    if (IsWindowVisible(Window))
        InvalidateRect(Window, Rect, Erase ? TRUE : FALSE);
}

void TControl::Invalidate() {
    if (!parent_ || !parent_->HandleAllocated() || !visible_)
        return;
    RECT r = BoundsRect();
    // An opaque control covers its whole area, so erasing the background first would only cause
    // flicker.
    InvalidateWindowRect(parent_->Handle(), &r, !controlStyle_.Contains(csOpaque));
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::Update() {
    if (parent_)
        parent_->Update();
}

bool TControl::MouseCapture() const {
    if (IsWindowed()) {
        auto* self = static_cast<const TWinControl*>(this);
        return self->HandleAllocated() && GetCapture() == self->hwnd_;
    }
    // Two conditions are needed: the parent's window has the system capture, and the parent
    // assigns it to this control rather than a sibling.
    return parent_ && parent_->captureControl_ == this && GetCapture() == parent_->hwnd_;
}

void TControl::SetMouseCapture(bool Value) {
    if (IsWindowed()) {
        auto* self = static_cast<TWinControl*>(this);
        // The capture is released only if this window holds it, so another window's capture is
        // left alone.
        if (Value)
            SetCapture(self->Handle());
        else if (self->HandleAllocated() && GetCapture() == self->hwnd_)
            ReleaseCapture();
        return;
    }
    if (!parent_)
        return;
    if (Value)
        parent_->SetCaptureControl(this);
    else if (parent_->captureControl_ == this)
        parent_->SetCaptureControl(nullptr);
}

// Runs the message through WndProc directly, without the message queue, and returns its result.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        if (Application)
            Application->HintMouseMessage(this);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (Application)
            Application->CancelHint();
        break;
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(MouseShiftState(Message.WParam), GET_X_LPARAM(Message.LParam),
                  GET_Y_LPARAM(Message.LParam));
        break;
    // The second press of a double click arrives as its own message and is treated as an ordinary
    // press, so it can produce a second click.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        DoMouseDown(Message, mbLeft);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        DoMouseDown(Message, mbRight);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        DoMouseDown(Message, mbMiddle);
        break;
    case WM_LBUTTONUP:
        DoMouseUp(Message, mbLeft);
        break;
    case WM_RBUTTONUP:
        DoMouseUp(Message, mbRight);
        break;
    case WM_MBUTTONUP:
        DoMouseUp(Message, mbMiddle);
        break;
    case WM_CAPTURECHANGED:
        clicked_ = false;
        break;
    }
    DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage& Message) {
    Message.Result = 0;
}

void TControl::DoMouseDown(TMessage& M, TMouseButton Button) {
    if (Button == mbLeft) {
        // With the capture, the button's release arrives even when the pointer has left the
        // control. The press is recorded afterwards, so a capture change reported while taking it
        // cannot clear it.
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (controlStyle_.Contains(csClickEvents))
            clicked_ = true;
    }
    MouseDown(Button, MouseShiftState(M.WParam), GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
}

void TControl::DoMouseUp(TMessage& M, TMouseButton Button) {
    int x = GET_X_LPARAM(M.LParam), y = GET_Y_LPARAM(M.LParam);
    if (Button == mbLeft) {
        // Releasing the capture reports a capture change, which clears the press.
        bool clicked = clicked_;
        clicked_ = false;
        if (controlStyle_.Contains(csCaptureMouse))
            SetMouseCapture(false);
        TRect r = ClientRect();
        // A click needs both press and release on the control. Right and bottom edges are outside:
        // at client width 80, x = 79 counts and x = 80 does not. Click runs before MouseUp.
        if (clicked && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            Click();
    }
    MouseUp(Button, MouseShiftState(M.WParam), x, y);
}

void TControl::Click() {
    onClick_(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    onMouseDown_(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    onMouseUp_(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    onMouseMove_(this, Shift, X, Y);
}

void TControl::MouseEnter() {
    onMouseEnter_(this);
}

void TControl::MouseLeave() {
    onMouseLeave_(this);
}

// --- canvas -------------------------------------------------------------------------------

namespace {
// Lists the canvases that currently hold a DC from GetDC, so FreeDeviceContexts can give them all
// back.
std::vector<TControlCanvas*>& CanvasesWithOwnDC() {
    static std::vector<TControlCanvas*> list;
    return list;
}
} // namespace

TControlCanvas::~TControlCanvas() {
    FreeHandle();
}

void TControlCanvas::CreateHandle() {
    TWinControl* target = nullptr;
    bool windowed = dynamic_cast<TWinControl*>(control_) != nullptr;
    if (windowed)
        target = static_cast<TWinControl*>(control_);
    else
        target = control_->Parent();
    // Without a parent there is no window to draw on; TCanvas::Handle then throws.
    if (!target)
        return;
    window_ = target->Handle();
    ownDC_ = GetDC(window_);
    if (!ownDC_)
        return;
    if (!windowed) {
        // The origin must move first, since the clip rectangle is given in logical coordinates.
        // For a control at (10, 20) sized 50 x 30, drawing at (0, 0) lands on (10, 20) of the
        // parent, clipped to x 10 to 60 and y 20 to 50.
        SetViewportOrgEx(ownDC_, control_->Left(), control_->Top(), nullptr);
        IntersectClipRect(ownDC_, 0, 0, control_->Width(), control_->Height());
    }
    CanvasesWithOwnDC().push_back(this);
    SetHandle(ownDC_);
}

void TControlCanvas::FreeHandle() {
    // A DC attached from outside with SetHandle is not in ownDC_, so it is left alone.
    if (!ownDC_)
        return;
    // The canvas's font and brush have to leave the DC before it goes back to the system.
    SetHandle(nullptr);
    ReleaseDC(window_, ownDC_);
    ownDC_ = nullptr;
    window_ = nullptr;
    auto& list = CanvasesWithOwnDC();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::FreeDeviceContexts() {
    // Works on a copy, because FreeHandle removes each canvas from the list and would upset the
    // loop.
    auto list = CanvasesWithOwnDC();
    for (TControlCanvas* c : list)
        c->FreeHandle();
}
