// Top-level windows: forms, modal dialogs, window state.
#pragma once
#include "platform/AccessibleElement.h"
#include "platform/TCustomControl.h"
#include <memory>

class AccessibleWindow;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

class TCustomForm : public TCustomControl {
public:
    // Hidden, 320 by 240, bsSizeable, clBtnFace.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Runs OnCreate; an exception it raises is reported (Application->HandleException) and
    // construction goes on. Application->CreateForm calls it once the constructor is done.
    virtual void AfterConstruction();

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value);
    // poScreenCenter: centred on the screen each time the form is shown.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    // Kept for the form's description; the layer never rescales.
    bool Scaled() const { return scaled_; }
    void SetScaled(bool Value) { scaled_ = Value; }
    TRect ClientRect() const override;

    // Shows the form modally: the program's other windows are disabled and a nested message
    // loop runs until ModalResult is set (or the application terminates: mrCancel).
    virtual int ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult Value);
    bool Modal() const { return modal_; }
    // Modal: ends with mrCancel. Otherwise hides; closing the main form ends the program.
    void Close();

    void SetVisible(bool Value) override;

    TNotifyEvent OnCreate() const { return onCreate_; }
    void SetOnCreate(TNotifyEvent Value) { onCreate_ = Value; }

    // Moves the focus to the next (or previous) child window with TabStop, in Tab order and
    // round; false if none can take it.
    bool SelectNext(TWinControl* Current, bool Forward);

    // The control that has the focus while the form is active, and gets it back whenever the
    // form's window receives the focus (activation); none: the form's window keeps it. Follows
    // the focus; set, it takes the focus at once if the form is active.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* Value);
    // The form's KeyDown, KeyUp and KeyPress see its controls' keys first; a key set to 0 there
    // does not reach the control.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool Value) { keyPreview_ = Value; }

    // What accessibility tools find in the client area besides the child windows, which keep
    // the system's objects; none (the default): what the system makes of the window.
    void SetAccessibleContent(AccessibleContent Content);
    // Tells accessibility tools that element Child (AccessibleChildId) of that content changed
    // (EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, ...); nothing without a content.
    void AccessibleChanged(DWORD Event, long Child);

    // Told by the controls on the form: one got the focus, one that had it was disabled, one
    // left the form.
    void FocusChanged(TWinControl* Control);
    void DefocusControl(TWinControl* Control);
    void ControlRemoved(TControl* Control);

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    virtual void DoCreate();

private:
    DWORD FrameStyle() const;
    DWORD FrameExStyle() const;
    void ApplyPosition();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool scaled_ = true;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    TWinControl* activeControl_ = nullptr;
    bool keyPreview_ = false;
    TNotifyEvent onCreate_;
    std::unique_ptr<AccessibleWindow> accessible_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// The form a control sits on: with TopForm the outermost parent if it is a form, otherwise
// the nearest form among the parents. Null if there is none.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
