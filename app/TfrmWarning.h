// The restart prompt shown once at the end of an interactive run.
#pragma once
#include "app/DisplayScale.h"
#include "app/HeldKeys.h"
#include "platform/TForm.h"
#include <string>
#include <vector>

class GsButton;
class GsCheckBox;
class GsImage;
class TLabel;

class TfrmWarning : public TForm {
public:
    explicit TfrmWarning(TComponent* AOwner);
    ~TfrmWarning() override;
    // Full paths of every skin the constructor loads, in the order it loads them.
    static std::vector<std::wstring> SkinFiles();

    // Where the message lies in what accessibility tools read of the prompt's client area.
    static constexpr int MESSAGE_ELEMENT = 0;

    // The message tells the truth: the success text, or the errors text when a package failed.
    void ShowOutcome(bool failed);
    // OK restarts only from a prompt built whole: every control made and every picture there.
    void OkButtonClick(TObject* Sender);
    bool BuiltWhole() const;
    // Enter presses OK wherever the focus is; Escape closes the prompt as Alt+F4 does.
    void FormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    // Enter and space held down when the prompt opens (from Install, say) press nothing, nor do
    // their auto-repeats: the prompt takes them once they have come up and gone down again.
    // Space held on "Restart later." ticks or clears it once: its repeats type nothing.
    int ShowModal() override;

    // Lays the prompt out again at another DPI (the main window's, or its monitor's when it
    // moves): every skin for that scale, every position and font.
    void ChangeScale(int dpi);
    const DisplayScale& Scale() const { return scale_; }

    GsImage* Background = nullptr;
    TLabel* MessageLabel = nullptr;
    TLabel* RestartLaterLabel = nullptr;
    GsButton* OkButton = nullptr;
    GsCheckBox* RestartLaterBox = nullptr;

protected:
    void WndProc(TMessage& Message) override;
    void KeyDown(unsigned short& Key, TShiftState Shift) override;
    void KeyUp(unsigned short& Key, TShiftState Shift) override;
    void KeyPress(wchar_t& Key) override;

private:
    bool built_ = false;
    HeldKeys heldKeys_;
    DisplayScale scale_;
    void CreateBackground();
    void CreateButtons();
    void CreateLabels();
    void PlaceBackground();
    void PlaceLabels();
    static void BoxFiles(std::wstring (&files)[8]);
};

extern TfrmWarning* frmWarning;

// Starts the system's restart through the system folder's cmd.exe; false when it did not start.
bool StartRestart();
// What OK calls to restart: StartRestart, unless a test puts an observer in its place.
extern bool (*RestartStarter)();
