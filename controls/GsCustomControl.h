// Base of the owner-drawn skinned controls: tracks hover, press and key flags and repaints
// at once when they change. Draws nothing itself.
#pragma once
#include "platform/TCustomControl.h"

class TBitmap;

class GsCustomControl : public TCustomControl {
public:
    explicit GsCustomControl(TComponent* AOwner);
    ~GsCustomControl() override;

    // Re-send a mouse press each hover period while a button is held on the control.
    bool Repeated() const { return FRepeated; }
    void SetRepeated(bool Value) { FRepeated = Value; }

    // OnMouseEnter and OnMouseLeave (the platform's event properties) are raised from the
    // control's own mouse tracking; the platform's enter and leave calls are ignored.
    void MouseEnter() override {}
    void MouseLeave() override {}

    // Picture of the parent's background in parent coordinates; borrowed, not owned.
    TBitmap* InputBkgnd() const { return FInputBkgnd; }
    void SetInputBkgnd(TBitmap* Bitmap);

    void SetEnabled(bool Value) override;

    // Hit test in client coordinates.
    virtual bool ContainsPoint(int X, int Y);

    void WndProc(TMessage& Message) override;

protected:
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(unsigned short& Key, TShiftState Shift) override;
    void KeyUp(unsigned short& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;

    // The window's name for accessibility tools: the caption, or the hint when it has none.
    std::wstring WindowText() const override;

    void WMMouseHover(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    // Leave reports, and hover reports while Repeated.
    DWORD PointerTrackingFlags() const override;

    bool FHovered = false;
    bool FKeyPressed = false;
    bool FMousePressed = false;

private:
    // Paints the new face before the handler returns.
    void PaintNow();

    bool FRepeated = false;
    // A leave report that came while a press held the capture, to be asked for again once the
    // capture is given back.
    bool FLeaveHeldBack = false;
    TBitmap* FInputBkgnd = nullptr;
};
