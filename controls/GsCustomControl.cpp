#include "controls/GsCustomControl.h"

GsCustomControl::GsCustomControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetParentFont(false);
}

GsCustomControl::~GsCustomControl() = default;

void GsCustomControl::SetInputBkgnd(TBitmap* Bitmap) {
    if (Bitmap == FInputBkgnd)
        return;
    FInputBkgnd = Bitmap;
    Repaint();
}

void GsCustomControl::SetEnabled(bool Value) {
    TCustomControl::SetEnabled(Value);
    Invalidate();
}

bool GsCustomControl::ContainsPoint(int X, int Y) {
    return X >= 0 && X < Width() && Y >= 0 && Y < Height();
}

void GsCustomControl::PaintNow() {
    Paint();
}

DWORD GsCustomControl::PointerTrackingFlags() const {
    return FRepeated ? (TME_HOVER | TME_LEAVE) : TME_LEAVE;
}

void GsCustomControl::MouseMove(TShiftState Shift, int X, int Y) {
    bool inside = ContainsPoint(X, Y);
    if (inside && !FHovered) {
        FHovered = true;
        PaintNow();
        if (TNotifyEvent e = OnMouseEnter())
            e(this);
    } else if (!inside && FHovered) {
        FHovered = false;
        PaintNow();
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void GsCustomControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && !FMousePressed) {
        FMousePressed = true;
        PaintNow();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void GsCustomControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FMousePressed) {
        FMousePressed = false;
        PaintNow();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void GsCustomControl::KeyDown(unsigned short& Key, TShiftState Shift) {
    if ((Key == VK_SPACE || Key == VK_RETURN) && !FKeyPressed) {
        FKeyPressed = true;
        PaintNow();
    }
    TCustomControl::KeyDown(Key, Shift);
}

void GsCustomControl::KeyUp(unsigned short& Key, TShiftState Shift) {
    if ((Key == VK_SPACE || Key == VK_RETURN) && FKeyPressed) {
        FKeyPressed = false;
        PaintNow();
    }
    TCustomControl::KeyUp(Key, Shift);
}

void GsCustomControl::DoEnter() {
    PaintNow();
    TCustomControl::DoEnter();
}

void GsCustomControl::DoExit() {
    // The key's release goes to the control that has the focus now, not to this one.
    FKeyPressed = false;
    PaintNow();
    TCustomControl::DoExit();
}

std::wstring GsCustomControl::WindowText() const {
    return Caption().empty() ? Hint() : Caption();
}

void GsCustomControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        Message.Result = 1;
        return;
    case WM_CAPTURECHANGED:
        FMousePressed = false;
        Invalidate();
        if (FLeaveHeldBack) {
            // The leave comes now, as the system's would, when the pointer is elsewhere by
            // now; else tracking reports it when the pointer goes.
            FLeaveHeldBack = false;
            POINT p;
            if (GetCursorPos(&p) && WindowFromPoint(p) != Handle())
                PostMessageW(Handle(), WM_MOUSELEAVE, 0, 0);
            else
                ArmPointerTracking();
        }
        break;
    case WM_MOUSEHOVER:
        WMMouseHover(Message);
        return;
    case WM_MOUSELEAVE:
        WMMouseLeave(Message);
        return;
    }
    TCustomControl::WndProc(Message);
}

void GsCustomControl::WMMouseLeave(TMessage&) {
    // While a press holds the capture the pointer is the control's wherever it goes; some
    // systems report the leave anyway once their tracking period has passed.
    if (HandleAllocated() && GetCapture() == Handle()) {
        FLeaveHeldBack = true;
        return;
    }
    FHovered = false;
    PaintNow();
    if (TNotifyEvent e = OnMouseLeave())
        e(this);
}

// The mouse keys held as of the message being handled, in MK_ flags.
static WPARAM HeldMouseKeys() {
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        keys |= MK_MBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    return keys;
}

void GsCustomControl::WMMouseHover(TMessage& Message) {
    WPARAM keys = Message.WParam;
    // Some systems post the hover notice without key flags; the input state at this
    // message then tells which buttons are held.
    if (keys == 0)
        keys = HeldMouseKeys();
    const TShiftState shift = MouseShiftState(keys);
    int x = static_cast<int>(Message.LParam & 0xFFFF);
    int y = static_cast<int>((static_cast<DWORD>(Message.LParam) >> 16) & 0xFFFF);
    if (keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) {
        TMouseButton button = (keys & MK_LBUTTON)   ? mbLeft
                              : (keys & MK_RBUTTON) ? mbRight
                                                    : mbMiddle;
        MouseDown(button, shift, x, y);
    }
    // A hover report is given once: asked for again for the next period.
    ArmPointerTracking();
}
