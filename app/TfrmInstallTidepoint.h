// The installer's main window: borderless, skinned, built by the layout in FormCreate.
#pragma once
#include "platform/TForm.h"

class TfrmInstallTidepoint : public TForm {
public:
    explicit TfrmInstallTidepoint(TComponent* AOwner);
    ~TfrmInstallTidepoint() override;

    void FormCreate(TObject* Sender);

protected:
    void WndProc(TMessage& Message) override;
};

extern TfrmInstallTidepoint* frmInstallTidepoint;

// Closes the top-level window with exactly this title; ends its process only when that process
// is our launcher or its uninstaller and the window did not go away.
void CloseRunningWindow(const std::wstring& title);
