// The installer's main window: borderless, skinned, built by the layout in FormCreate.
#pragma once
#include "platform/TForm.h"

class TfrmInstallTidepoint : public TForm {
public:
    explicit TfrmInstallTidepoint(TComponent* AOwner);
    ~TfrmInstallTidepoint() override;

    void FormCreate(TObject* Sender);

    // The one way the program ends, whatever closes the window (Close button, Alt+F4, the
    // taskbar, WM_CLOSE from another program, the end of the session): a running install is
    // asked to stop and waited for until it leaves the bookkeeping step it is in (a running setup
    // is not waited for), then the layout and the engine are torn down and the form closes.
    // A message being sent gets reply first, so its sender (the worker, say) never blocks this.
    void EndProgram(LRESULT reply = 0);

protected:
    void WndProc(TMessage& Message) override;

private:
    bool ending_ = false;
    bool creating_ = false;   // FormCreate is under way
    bool closeAsked_ = false; // a close came during FormCreate
};

extern TfrmInstallTidepoint* frmInstallTidepoint;
