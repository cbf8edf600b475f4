// The installer's main window: borderless, skinned, built by the layout in FormCreate.
#pragma once
#include "platform/TForm.h"

class TfrmInstallTidepoint : public TForm {
public:
    explicit TfrmInstallTidepoint(TComponent* AOwner);
    ~TfrmInstallTidepoint() override;

    // Builds the window (Prepare); the silent course then starts the run at once. A silent
    // start-up that fails (an error while building, no worker for the run) is logged and ends
    // the program with the run's failure. The window course shows the error in a box and then
    // the window as far as it was built, or, when the form has no window, ends the program.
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
    // Everything FormCreate prepares in both courses: the running launcher closed, the window,
    // the driver-service step, the catalogue and the package list.
    void Prepare();
    // A close that came during FormCreate: the window is not shown and closes once start-up is
    // over.
    void EndAfterStartup();

    bool ending_ = false;
    bool creating_ = false;   // FormCreate is under way
    bool closeAsked_ = false; // a close came during FormCreate
};

extern TfrmInstallTidepoint* frmInstallTidepoint;
