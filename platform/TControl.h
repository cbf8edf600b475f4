// Base of every control: position, visibility, caption, font, mouse and click handling.
#pragma once
#include "platform/Classes.h"
#include "platform/TCanvas.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
#include <memory>
#include <string>

class TWinControl;

// One window message as a control's window procedure sees it.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TTextLayout { tlTop, tlCenter, tlBottom };

enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse, // a left press captures the mouse until the button is released
    csClickEvents,  // a left press and release over the control is a Click
    csOpaque,       // paints its whole area: invalidating it need not erase beneath
};
using TControlStyle = TSet<TControlStyleItem>;

// Shift state of a mouse message's key flags (MK_*), Alt read from the keyboard.
TShiftState MouseShiftState(WPARAM KeyFlags);
// Shift state of the keyboard now.
TShiftState KeyboardShiftState();

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
    void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
    void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
    void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
    // Moves and sizes the control; with AutoSize the size CanAutoSize proposes wins.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return TRect(left_, top_, left_ + width_, top_ + height_); }
    virtual TRect ClientRect() const { return TRect(0, 0, width_, height_); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    // Both at once: one change of bounds (one move of a window).
    void SetClientSize(int AWidth, int AHeight);
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool Value);

    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& Value);
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value) { showHint_ = Value; }

    // Changing the font's attributes clears ParentFont; ParentFont follows the parent's.
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);
    TColor Color() const { return color_; }
    virtual void SetColor(TColor Value);

    // Where the control asks to sit in its parent; read by auto-sizing, no layout follows it.
    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool Value);
    // The size the control wants: may change the proposed width and height; true to use them.
    virtual bool CanAutoSize(int& NewWidth, int& NewHeight);

    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle Value) { controlStyle_ = Value; }

    // A later repaint of the control's area; Repaint paints it now.
    virtual void Invalidate();
    virtual void Repaint();
    virtual void Update();

    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    TNotifyEvent OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent Value) { onClick_ = Value; }
    TMouseEvent OnMouseDown() const { return onMouseDown_; }
    void SetOnMouseDown(TMouseEvent Value) { onMouseDown_ = Value; }
    TMouseEvent OnMouseUp() const { return onMouseUp_; }
    void SetOnMouseUp(TMouseEvent Value) { onMouseUp_ = Value; }
    TMouseMoveEvent OnMouseMove() const { return onMouseMove_; }
    void SetOnMouseMove(TMouseMoveEvent Value) { onMouseMove_ = Value; }
    // Pointer onto and off the control (windowless ones: as their parent sees the pointer).
    TNotifyEvent OnMouseEnter() const { return onMouseEnter_; }
    void SetOnMouseEnter(TNotifyEvent Value) { onMouseEnter_ = Value; }
    TNotifyEvent OnMouseLeave() const { return onMouseLeave_; }
    void SetOnMouseLeave(TNotifyEvent Value) { onMouseLeave_ = Value; }

    // Sends the control a message through its window procedure and returns the result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    // Handles one message: the handlers below, then Dispatch.
    virtual void WndProc(TMessage& Message);
    // The message map: the standard handlers; derived classes add cases and call this.
    virtual void Dispatch(TMessage& Message);
    // What happens to a message nobody handled (windowed controls: DefWindowProcW).
    virtual void DefaultHandler(TMessage& Message);

    // The pointer entered or left the control (raises OnMouseEnter / OnMouseLeave).
    virtual void MouseEnter();
    virtual void MouseLeave();

protected:
    // InvalidateRect, left out while the window is not visible: a window is painted whole when
    // it is shown, and each call is a round trip to the system.
    static void InvalidateWindowRect(HWND Window, const RECT* Rect, bool Erase);
    virtual void Click();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // Caption or font changed: resize if AutoSize, then invalidate.
    virtual void TextChanged();
    // The control's font changed (its own attributes or the parent's taken over).
    virtual void FontAttributesChanged();
    // Hint changed (nothing here).
    virtual void HintChanged() {}
    // Applies AutoSize now.
    void AdjustSize();
    // Windowed controls move their window; windowless ones have their parent repaint.
    virtual void BoundsChanged(const TRect& OldBounds);
    virtual bool IsWindowed() const { return false; }
    // Called by the parent when its own font changed.
    void ParentFontChanged();

    TControlStyle controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents};

private:
    friend class TWinControl;
    void OnFontChange(TObject* Sender);
    void DoMouseDown(TMessage& M, TMouseButton Button);
    void DoMouseUp(TMessage& M, TMouseButton Button);

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring caption_;
    std::wstring hint_;
    bool showHint_ = false;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool takingParentFont_ = false;
    TColor color_ = clBtnFace;
    TAlign align_ = alNone;
    bool autoSize_ = false;
    bool clicked_ = false;

    TNotifyEvent onClick_;
    TMouseEvent onMouseDown_;
    TMouseEvent onMouseUp_;
    TMouseMoveEvent onMouseMove_;
    TNotifyEvent onMouseEnter_;
    TNotifyEvent onMouseLeave_;
};

// A control's canvas: a paint DC handed in, or on demand a DC of the control's window
// (windowless controls: their parent's, moved to the control and clipped to it). DCs taken
// on demand are given back after the message being handled, or by FreeHandle.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* Control) : control_(Control) {}
    ~TControlCanvas() override;

    void FreeHandle();
    // Gives back every DC taken on demand (done after each handled window message).
    static void FreeDeviceContexts();

protected:
    void CreateHandle() override;

private:
    TControl* control_;
    HWND window_ = nullptr;
    HDC ownDC_ = nullptr;
};
