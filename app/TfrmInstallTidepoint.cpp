#include "app/TfrmInstallTidepoint.h"
#include "app/CloseRunningWindow.h"
#include "app/DisplayScale.h"
#include "app/InputMethod.h"

#include "app/Layout.h"
#include "app/SessionEnd.h"
#include "app/StartupAhead.h"
#include "app/TfrmWarning.h"
#include "platform/Log.h"
#include "platform/TApplication.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include "setup/SetupHelper.h"

TfrmInstallTidepoint* frmInstallTidepoint = nullptr;

TfrmInstallTidepoint::TfrmInstallTidepoint(TComponent* AOwner) : TForm(AOwner) {
    SetClientWidth(488);
    SetClientHeight(281);
    SetBorderStyle(bsNone);
    SetCaption(L"Install Tidepoint Software");
    SetColor(clBtnFace);
    SetDoubleBuffered(true);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(-11);
    SetPosition(poScreenCenter);
    SetScaled(false);
    SetOnCreate(TNotifyEvent(this, &TfrmInstallTidepoint::FormCreate));
}

TfrmInstallTidepoint::~TfrmInstallTidepoint() = default;

namespace {
// Clears a flag when it goes out of scope, however the scope is left.
struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

// The silent course: nobody waits for the hidden window, so a start-up that cannot go on ends the
// program as a failed run, right after the reason was logged.
void EndFailedSilentStartup() {
    Log::Write(L"start-up failed: the silent course ends without installing");
    SetupHelper::NoteStartupFailure();
    Application->Terminate();
}
} // namespace

void TfrmInstallTidepoint::FormCreate(TObject*) {
    if (!frmInstallTidepoint)
        frmInstallTidepoint = this;
    creating_ = true;
    ClearOnExit created{creating_};
    const bool silent = SetupHelper::Silent();
    if (silent)
        Application->SetShowMainForm(false);
    try {
        Prepare();
    } catch (...) {
        // The steps taken ahead end first: the reason is then the log's last word.
        StartupAhead::Finish();
        Application->HandleException(this);
        if (silent) {
            EndFailedSilentStartup();
        } else {
            SetupHelper::NoteStartupFailure();
            // The window is shown as far as it was built; without a window of its own there is
            // nothing to show, and the program ends after the error box, as after a close that
            // came meanwhile.
            if (!HandleAllocated())
                Application->Terminate();
            else if (closeAsked_)
                EndAfterStartup();
        }
        return;
    }
    // Closed while it waited for the start-up helper: nothing starts, nothing is shown.
    if (closeAsked_) {
        EndAfterStartup();
        return;
    }
    if (!silent)
        return;
    if (PackageCount == 0)
        Application->Terminate(); // nothing to install: the silent course ends at once
    else if (!SetupHelper::StartInstall(PackageDone))
        EndFailedSilentStartup();
}

void TfrmInstallTidepoint::EndAfterStartup() {
    Application->SetShowMainForm(false);
    SetupHelper::RequestStop();
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TfrmInstallTidepoint::Prepare() {
    // Nothing is typed in either course (the keys the windows take come as plain key messages):
    // before this thread's first top-level window, which the next line makes.
    DisableThreadInputMethod();
    SetupHelper::SetMainWindow(Handle());

    if (!StartupAhead::TakeClosedWindows()) {
        CloseRunningWindow(L"BRUX Tidepoint Launcher");
        CloseRunningWindow(L"Uninstall Tidepoint Launcher");
    }
    Layout* layout = Layout::Instance();
    layout->CreateBackground();
    layout->CreateButtons();
    layout->CreateProgressBar();
    layout->CreatePercentLabel();
    const bool catalogued = StartupAhead::TakeCatalogue();
    SetupHelper* setup = SetupHelper::Instance();
    if (!catalogued) {
        setup->InstallDriverService();
        setup->FindPackages();
    }
    layout->CreatePackageList();
    if (PackageCount == 0)
        layout->DisableInstallButton();
}

void TfrmInstallTidepoint::EndProgram(LRESULT reply) {
    if (ending_)
        return;
    if (InSendMessage())
        ReplyMessage(reply);
    // FormCreate waits for the start-up helper handling sent messages: the layout and the engine
    // it is building go once it has returned.
    if (creating_) {
        if (!closeAsked_)
            Log::Write(L"main window: closed during start-up, ending once start-up is over");
        closeAsked_ = true;
        return;
    }
    // The worker waits in its end-of-run message for the prompt: the prompt goes first (no
    // restart), and the program ends once that message is done.
    if (frmWarning && frmWarning->Visible()) {
        SetupHelper::RequestStop();
        frmWarning->SetModalResult(mrCancel);
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
    }
    ending_ = true;
    if (SetupHelper::Running()) {
        SetupHelper::RequestStop();
        SetupHelper::WaitForWorker(INFINITE);
    }
    Layout::DestroyInstance();
    SetupHelper::DestroyInstance();
    Close();
}

void TfrmInstallTidepoint::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        if ((Message.WParam & 0xFFF0) == SC_CLOSE)
            Log::Write(L"main window: Close from its system menu, Alt+F4 or the taskbar");
        break;
    case WM_CLOSE:
        if (!ending_ && !(closeAsked_ && !creating_))
            Log::Write(L"main window: asked to close (WM_CLOSE)");
        EndProgram();
        Message.Result = 0;
        return;
    case WM_QUERYENDSESSION:
        Message.Result = SessionEnd::Query(Handle()) ? TRUE : FALSE;
        return;
    case WM_ENDSESSION:
        // The reply lets Windows end the process: the run's step in hand ends first.
        if (SessionEnd::Ended(Handle(), Message.WParam != FALSE) && Message.WParam)
            EndProgram();
        Message.Result = 0;
        return;
    case WM_DPICHANGED:
        if (Layout* layout = Layout::Existing())
            layout->ChangeScale(DpiOfDpiChanged(Message.WParam));
        MoveToSuggested(Handle(), Message.LParam);
        Message.Result = 0;
        return;
    default:
        break;
    }
    // A run that was asked to stop has no end to tell of.
    if (Message.Msg == WM_INSTALL_FINISHED && frmWarning && !SetupHelper::StopRequested()) {
        const int result = SetupHelper::RunResult();
        frmWarning->ShowOutcome(result == RUN_FAILED || result == RUN_ALREADY_RUNNING);
        // The prompt takes the scale its owner has now.
        if (Layout* layout = Layout::Existing())
            frmWarning->ChangeScale(layout->Scale().Dpi());
        frmWarning->ShowModal();
        delete frmWarning;
        frmWarning = nullptr;
    }
    TForm::WndProc(Message);
}
