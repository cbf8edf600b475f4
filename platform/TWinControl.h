// A control with its own window: a child window of our own class, parent of other controls.
#pragma once
#include "platform/TControl.h"
#include <vector>

struct TCreateParams {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    HWND WndParent = nullptr;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window, created on demand (the parent's first).
    HWND Handle();
    bool HandleAllocated() const { return hwnd_ != nullptr; }
    void HandleNeeded() { Handle(); }

    // Children in creation (= painting) order; windowless ones are painted in this order,
    // each above the ones before; child windows lie above all of them.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int Index) const { return controls_.at(Index); }
    // The topmost visible windowless child at P (client coordinates), or null.
    TControl* ControlAtPos(TPoint P, bool AllowDisabled = false) const;
    // The control that owns a window of ours, or null.
    static TWinControl* FindControl(HWND Wnd);

    bool Focused() const;
    virtual bool CanFocus() const;
    void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value);
    // Place among the parent's windowed children in Tab order (creation order until set);
    // -1 without a parent. A value past the end moves the control to the end.
    int TabOrder() const;
    void SetTabOrder(int Value);
    // Appends the windowed children and their children, each before its own, in Tab order.
    void GetTabOrderList(std::vector<TWinControl*>& List) const;
    // Paints into a memory bitmap and puts it on screen from there (no flicker): a band of
    // rows at a time when the area is large, a control across bands painted in each, clipped.
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool Value) { doubleBuffered_ = Value; }

    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;
    TPoint ClientOrigin() const override;
    TRect ClientRect() const override;
    void Invalidate() override;
    void Repaint() override;
    void Update() override;

    TNotifyEvent OnEnter() const { return onEnter_; }
    void SetOnEnter(TNotifyEvent Value) { onEnter_ = Value; }
    TNotifyEvent OnExit() const { return onExit_; }
    void SetOnExit(TNotifyEvent Value) { onExit_ = Value; }
    TKeyEvent OnKeyDown() const { return onKeyDown_; }
    void SetOnKeyDown(TKeyEvent Value) { onKeyDown_ = Value; }
    TKeyEvent OnKeyUp() const { return onKeyUp_; }
    void SetOnKeyUp(TKeyEvent Value) { onKeyUp_ = Value; }
    TKeyPressEvent OnKeyPress() const { return onKeyPress_; }
    void SetOnKeyPress(TKeyPressEvent Value) { onKeyPress_ = Value; }

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

protected:
    virtual void CreateParams(TCreateParams& Params);
    // Paints the control's own face on DC (nothing here).
    virtual void PaintWindow(HDC DC);
    // Paints the visible windowless children that meet DC's clip box, in order.
    void PaintControls(HDC DC);
    virtual void KeyDown(unsigned short& Key, TShiftState Shift);
    virtual void KeyUp(unsigned short& Key, TShiftState Shift);
    // During KeyDown or KeyPress: the key was down already before this message (an auto-repeat).
    static bool KeyRepeats();
    virtual void KeyPress(wchar_t& Key);
    virtual void DoEnter();
    virtual void DoExit();
    bool IsWindowed() const override { return true; }
    void BoundsChanged(const TRect& OldBounds) override;
    void FontAttributesChanged() override;
    void TextChanged() override;
    void HintChanged() override;
    // The window's text, which accessibility tools read as its name (here the caption).
    virtual std::wstring WindowText() const { return Caption(); }
    void DestroyHandle();
    // What the system's pointer tracking reports for this window (TME_ flags; TME_LEAVE here).
    virtual DWORD PointerTrackingFlags() const { return TME_LEAVE; }
    // Asks the system for those reports; done when the pointer enters the window.
    void ArmPointerTracking();

private:
    friend class TControl;
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // Bookkeeping every message gets before the virtual WndProc: enter and leave.
    void TrackPointer(const TMessage& Message);
    void CreateWnd();
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    void PaintHandler(HDC DC);
    void WMPaint(TMessage& Message);
    // Erases and paints Area (client coordinates) into memory, band by band, onto DC.
    void PaintBuffered(HDC DC, const RECT& Area);
    void WMEraseBkgnd(TMessage& Message);
    void SyncBoundsFromWindow();
    void SetCaptureControl(TControl* Control);
    // The form that sees this control's keys first (KeyPreview), or null.
    TWinControl* PreviewingForm();

    HWND hwnd_ = nullptr;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;  // windowed children in Tab order
    TControl* captureControl_ = nullptr; // windowless child holding our mouse capture
    TControl* mouseControl_ = nullptr;   // windowless child under the pointer
    bool mouseInside_ = false;
    bool tabStop_ = false;
    bool doubleBuffered_ = false;
    HDC bufferDC_ = nullptr; // the memory DC a double-buffered paint erases into

    TNotifyEvent onEnter_;
    TNotifyEvent onExit_;
    TKeyEvent onKeyDown_;
    TKeyEvent onKeyUp_;
    TKeyPressEvent onKeyPress_;
};
