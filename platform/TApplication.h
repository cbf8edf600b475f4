// The application object: forms, the message loop, error reports and hints.
#pragma once
#include "platform/SysUtils.h"
#include "platform/TForm.h"
#include <functional>
#include <memory>
#include <string>

class THintWindow;
class UiThread;

using TExceptionEvent = TMethod<void(TObject* Sender, const Exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Makes the window that worker threads' synchronous calls go to (UiThread::Synchronize).
    void Initialize();

    // Creates a form owned by the application and stores it in Reference before OnCreate
    // runs; the first form becomes the main form. An exception of the form's constructor
    // propagates; one raised by OnCreate is reported and creation goes on.
    template <class T> void CreateForm(T*& Reference) {
        T* form = new T(this);
        Reference = form;
        if (!mainForm_)
            mainForm_ = form;
        form->AfterConstruction();
    }

    // Shows the main form (unless ShowMainForm was cleared) and runs the message loop until
    // Terminate or the main form closes. A step set with SetAfterFirstPaint runs once the
    // shown form has painted (at once when none is shown), before any message is handled; an
    // error of it ends Run.
    void Run();
    void SetAfterFirstPaint(std::function<void()> Step) { afterFirstPaint_ = std::move(Step); }
    // Handles the messages waiting now, then returns.
    void ProcessMessages();
    // Handles one message, or waits for the next one when none is waiting.
    void HandleMessage();
    // Ends Run (WM_QUIT). Terminated holds from the quit message until Run returns; modal
    // loops end with mrCancel meanwhile.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TCustomForm* MainForm() const { return mainForm_; }
    bool MainFormOnTaskBar() const { return mainFormOnTaskBar_; }
    void SetMainFormOnTaskBar(bool Value) { mainFormOnTaskBar_ = Value; }
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool Value) { showMainForm_ = Value; }

    // Full path of the running executable.
    std::wstring ExeName() const;
    // Caption of the error box: the executable's name without extension unless set.
    std::wstring Title() const;
    void SetTitle(const std::wstring& Value) { title_ = Value; }

    // The standard error box: the message (with a full stop added) under the title, with
    // the stop icon. With OnShowException assigned, that handler is called instead and no
    // box is shown (a run without a user, or a test). Whichever way, the text goes to the run
    // log first.
    void ShowException(const Exception& E);
    // Quiet: no box at all (a run without a user); OnShowException still hears of it.
    bool Quiet() const { return quiet_; }
    void SetQuiet(bool Value) { quiet_ = Value; }
    TExceptionEvent OnShowException() const { return onShowException_; }
    void SetOnShowException(TExceptionEvent Value) { onShowException_ = Value; }
    // Reports the exception being handled (call inside a catch block); one that is not an
    // Exception is reported as an Exception with an empty message.
    void HandleException(TObject* Sender);

    // Hints: the pointer rested on a control with ShowHint and a Hint for HintPause ms.
    int HintPause() const { return hintPause_; }
    void SetHintPause(int Value) { hintPause_ = Value; }
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int Value) { hintHidePause_ = Value; }
    // The hint window while a hint is shown, otherwise null.
    THintWindow* ActiveHintWindow() const;
    void HintMouseMessage(TControl* Control);
    void CancelHint();
    // The pointer left Window (WM_MOUSELEAVE).
    void HintMouseLeave(TWinControl* Window);

    // Told by controls and forms as they go.
    void ControlDestroyed(TControl* Control);
    void FormDestroyed(TCustomForm* Form);

private:
    bool ProcessMessage(MSG& Msg);
    bool IsTabKey(const MSG& Msg);
    void ShowHintNow();
    static void CALLBACK HintTimerProc(HWND, UINT, UINT_PTR, DWORD);

    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool mainFormOnTaskBar_ = false;
    bool showMainForm_ = true;
    bool quiet_ = false;
    std::wstring title_;
    TExceptionEvent onShowException_;
    std::function<void()> afterFirstPaint_;
    std::unique_ptr<UiThread> uiThread_;

    int hintPause_ = 500;
    int hintHidePause_ = 2500;
    TControl* hintControl_ = nullptr;
    bool hintShown_ = false;
    UINT_PTR hintTimer_ = 0;
    std::unique_ptr<THintWindow> hintWindow_;
};

// The platform's application object, made before the program starts and destroyed (with
// the forms it owns) when it ends.
extern TApplication* Application;
