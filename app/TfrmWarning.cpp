#include "app/TfrmWarning.h"

#include <windows.h>
#include <shellapi.h>

#include "app/CommonFuncHelper.h"
#include "app/TfrmInstallTidepoint.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "app/ExecutableFolder.h"
#include "app/Layout.h"
#include "app/RegionFromBitmap.h"
#include "app/LoadSkin.h"
#include "controls/GsButton.h"
#include "controls/GsButtonAppearance.h"
#include "controls/GsCheckBoxAppearance.h"
#include "controls/GsCheckBox.h"
#include "controls/GsImage.h"
#include "lang/BrMultiLangDll.h"
#include <oleacc.h>
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/TBitmap.h"
#include "platform/TLabel.h"
#include "platform/TPicture.h"

TfrmWarning* frmWarning = nullptr;
// Must not be null: OkButtonClick calls it without a check.
bool (*RestartStarter)() = StartRestart;

namespace {
constexpr TColor TEXT_COLOR = 0x444444;
// At 96 DPI: places of the controls and the texts' character height (9 points).
constexpr int TEXT_FONT_HEIGHT = -12;
constexpr DesignedPoint OK_AT{237, 152};
constexpr DesignedPoint BOX_AT{26, 105};
constexpr DesignedPoint MESSAGE_AT{26, 39};
constexpr DesignedPoint LATER_AT{56, 108};
const wchar_t* const SUCCESS_TEXT = L"Install Sucessful! Computer will be restart now.";
const wchar_t* const ERRORS_TEXT = L"Installation finished with errors.";
const wchar_t* const BACKGROUND_FILE = L"Resource\\Dialog\\Background\\background.png";
const wchar_t* const BUTTON_FOLDER = L"Resource\\Dialog\\Button\\";
// The OK button's pictures: normal, pressed, hover, disabled.
const wchar_t* const OK_FILES[4] = {L"button_n.png", L"button_d.png", L"button_o.png",
                                    L"button_un.png"};
// The check box's: normal, hover, pressed, disabled, unchecked and then checked.
const wchar_t* const BOX_FILES[8] = {L"restart_later_n.png",   L"restart_later_d.png",
                                     L"restart_later_o.png",   L"restart_later_un.png",
                                     L"restart_later_d_n.png", L"restart_later_d_d.png",
                                     L"restart_later_d_o.png", L"restart_later_d_un.png"};
} // namespace

// Gives 13 paths: 1 background, 4 for the button and 8 for the check box. A picture added to the
// constructor's steps has to be added here at the same place.
std::vector<std::wstring> TfrmWarning::SkinFiles() {
    const std::wstring base = ExecutableFolder();
    std::vector<std::wstring> files{base + BACKGROUND_FILE};
    for (const wchar_t* f : OK_FILES)
        files.push_back(base + BUTTON_FOLDER + f);
    for (const wchar_t* f : BOX_FILES)
        files.push_back(base + BUTTON_FOLDER + f);
    return files;
}

TfrmWarning::TfrmWarning(TComponent* AOwner) : TForm(AOwner) {
    SetClientWidth(488);
    SetClientHeight(281);
    SetBorderStyle(bsNone);
    SetCaption(L"Warning");
    SetColor(clBtnFace);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(-11);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetOnKeyDown(TKeyEvent(this, &TfrmWarning::FormKeyDown));
    // The main window's scale: the prompt opens over it.
    if (Layout* layout = Layout::Existing())
        scale_ = layout->Scale();
    else
        scale_ =
            DisplayScale::OfWindow(frmInstallTidepoint ? frmInstallTidepoint->Handle() : nullptr);
    CreateBackground();
    CreateButtons();
    CreateLabels();
    // The box and OK are read through their windows; the message through the form's own object.
    SetAccessibleContent(
        [this] { return std::vector<AccessibleElement>{AccessibleText(MessageLabel)}; });
    built_ = true;
}

TfrmWarning::~TfrmWarning() {
    SetAccessibleContent(nullptr);
    for (TControl* c : {static_cast<TControl*>(OkButton), static_cast<TControl*>(RestartLaterBox)})
        if (c)
            c->Hide();
    if (OkButton)
        OkButton->SetInputBkgnd(nullptr);
    if (RestartLaterBox) {
        RestartLaterBox->SetInputBkgnd(nullptr);
        RestartLaterBox->SetFocusLabel(nullptr);
    }
    delete Background;
}

void TfrmWarning::CreateBackground() {
    Background = new GsImage(this);
    Background->SetParent(this);
    Background->SetAutoSize(true);
    LoadSkin(ExecutableFolder() + BACKGROUND_FILE, Background->Picture()->Bitmap(), scale_.Dpi());
    Background->SetVisible(true);
    Background->SetAlphaChannel(true);
    PlaceBackground();
}

void TfrmWarning::PlaceBackground() {
    Background->SetBounds(0, 0, Background->Width(), Background->Height());
    if (Background->Width() > 0 && Background->Height() > 0) {
        SetClientSize(Background->Width(), Background->Height());
        ApplyWindowRegion(this, Background->Picture()->Bitmap());
    }
}

void TfrmWarning::BoxFiles(std::wstring (&files)[8]) {
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    for (int i = 0; i < 8; ++i)
        files[i] = base + BOX_FILES[i];
}

void TfrmWarning::CreateButtons() {
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    TBitmap* background = Background->Picture()->Bitmap();
    const std::wstring ok = TranslateText(L"OK");
    CommonFuncHelper::Instance()->CreateButton(
        this, background, OkButton, scale_.Scaled(OK_AT.left), scale_.Scaled(OK_AT.top),
        base + OK_FILES[0], base + OK_FILES[1], base + OK_FILES[2], base + OK_FILES[3], &ok, &ok,
        scale_);
    OkButton->Font()->SetColor(clWhite);
    OkButton->SetOnClick(TNotifyEvent(this, &TfrmWarning::OkButtonClick));
    OkButton->SetVisible(true);

    std::wstring files[8];
    BoxFiles(files);
    const std::wstring empty;
    CommonFuncHelper::Instance()->CreateCheckBox(
        this, background, RestartLaterBox, scale_.Scaled(BOX_AT.left), scale_.Scaled(BOX_AT.top),
        files, &empty, &empty, scale_);
    RestartLaterBox->SetVisible(true);
    // By keyboard: the box, then OK; OK has the focus when the prompt opens.
    RestartLaterBox->SetTabOrder(0);
    SetActiveControl(OkButton);
}

void TfrmWarning::CreateLabels() {
    auto make = [this](const wchar_t* text) {
        TLabel* label = CommonFuncHelper::Instance()->CreateLabel(this);
        label->Font()->SetColor(TEXT_COLOR);
        label->Font()->SetName(L"Arial");
        label->SetCaption(TranslateText(text));
        label->SetVisible(true);
        return label;
    };
    MessageLabel = make(SUCCESS_TEXT);
    RestartLaterLabel = make(L"Restart later.");
    PlaceLabels();
    // The box is named by the text beside it; the text is there already, so no tooltip.
    RestartLaterBox->SetHint(RestartLaterLabel->Caption());
    RestartLaterBox->SetShowHint(false);
    RestartLaterBox->SetFocusLabel(RestartLaterLabel);
}

void TfrmWarning::PlaceLabels() {
    for (TLabel* label : {MessageLabel, RestartLaterLabel})
        label->Font()->SetHeight(scale_.Scaled(TEXT_FONT_HEIGHT));
    scale_.Place(MessageLabel, MESSAGE_AT);
    scale_.Place(RestartLaterLabel, LATER_AT);
}

void TfrmWarning::ChangeScale(int dpi) {
    const DisplayScale scale(dpi);
    if (scale == scale_ || !built_)
        return;
    scale_ = scale;
    LoadSkin(ExecutableFolder() + BACKGROUND_FILE, Background->Picture()->Bitmap(), scale_.Dpi());
    PlaceBackground();
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    CommonFuncHelper::Instance()->LoadButtonFaces(OkButton, base + OK_FILES[0], base + OK_FILES[1],
                                                  base + OK_FILES[2], base + OK_FILES[3], scale_);
    CommonFuncHelper::ScaleCaption(OkButton->TextEffect(), scale_);
    scale_.Place(OkButton, OK_AT);
    std::wstring files[8];
    BoxFiles(files);
    CommonFuncHelper::Instance()->LoadCheckBoxFaces(RestartLaterBox, files, scale_);
    CommonFuncHelper::ScaleCaption(RestartLaterBox->TextEffect()->Unchecked(), scale_);
    CommonFuncHelper::ScaleCaption(RestartLaterBox->TextEffect()->Checked(), scale_);
    scale_.Place(RestartLaterBox, BOX_AT);
    PlaceLabels();
}

void TfrmWarning::WndProc(TMessage& Message) {
    if (Message.Msg == WM_DPICHANGED) {
        ChangeScale(DpiOfDpiChanged(Message.WParam));
        MoveToSuggested(Handle(), Message.LParam);
        Message.Result = 0;
        return;
    }
    TForm::WndProc(Message);
}

void TfrmWarning::ShowOutcome(bool failed) {
    if (!MessageLabel)
        return;
    const std::wstring text = TranslateText(failed ? ERRORS_TEXT : SUCCESS_TEXT);
    if (text == MessageLabel->Caption())
        return;
    MessageLabel->SetCaption(text);
    AccessibleChanged(EVENT_OBJECT_NAMECHANGE, AccessibleChildId(MESSAGE_ELEMENT));
}

// The pointer checks stand first in the chain, so Background is used only once it is known to
// exist. In the silent course LoadSkin leaves the background empty, so the answer there is false.
bool TfrmWarning::BuiltWhole() const {
    if (!built_ || !Background || !OkButton || !RestartLaterBox || !MessageLabel ||
        !RestartLaterLabel || Background->Picture()->Bitmap()->Empty())
        return false;
    // Three sets of four pictures, 12 in all, which with the background make up the 13 of
    // SkinFiles; a single empty one is enough for false.
    const GsButtonAppearance* sets[] = {OkButton->Appearance(),
                                        RestartLaterBox->Appearance()->Unchecked(),
                                        RestartLaterBox->Appearance()->Checked()};
    for (const GsButtonAppearance* a : sets)
        for (TBitmap* b : {a->Raised(), a->Sunken(), a->Hovered(), a->Disabled()})
            if (b->Empty())
                return false;
    return true;
}

void TfrmWarning::OkButtonClick(TObject* Sender) {
    if (Sender != OkButton)
        return;
    // Without its whole check box the choice could not be seen or made: nothing is started.
    if (!BuiltWhole()) {
        Log::Write(L"restart prompt: OK on a prompt not built whole, no restart");
        SetModalResult(mrCancel);
        return;
    }
    if (!RestartLaterBox->Checked()) {
        Log::Write(L"restart prompt: OK, restarting now");
        // The return value is not used: mrOk says that a restart was asked for, not that it
        // started.
        RestartStarter();
        SetModalResult(mrOk);
    } else {
        Log::Write(L"restart prompt: OK with \"Restart later.\", no restart");
        SetModalResult(mrCancel);
    }
}

int TfrmWarning::ShowModal() {
    heldKeys_.Reset({VK_RETURN, VK_SPACE});
    return TForm::ShowModal();
}

// The form sees every key first (KeyPreview): a held one goes no further.
void TfrmWarning::KeyDown(unsigned short& Key, TShiftState Shift) {
    if (heldKeys_.IgnoreDown(Key, KeyRepeats())) {
        Key = 0;
        return;
    }
    TForm::KeyDown(Key, Shift);
}

void TfrmWarning::KeyUp(unsigned short& Key, TShiftState Shift) {
    if (heldKeys_.IgnoreUp(Key)) {
        Key = 0;
        return;
    }
    TForm::KeyUp(Key, Shift);
}

// Nothing on the prompt takes text: a character that an auto-repeat typed goes no further.
void TfrmWarning::KeyPress(wchar_t& Key) {
    if (KeyRepeats()) {
        Key = 0;
        return;
    }
    TForm::KeyPress(Key);
}

// Combinations with Alt are left to the system and the form. Setting Key to 0 marks the key as
// used, so the focused control doesn't act on it as well.
void TfrmWarning::FormKeyDown(TObject*, unsigned short& Key, TShiftState Shift) {
    if (Shift.Contains(ssAlt))
        return;
    if (Key == VK_RETURN) {
        Key = 0;
        if (OkButton)
            OkButton->Click();
    } else if (Key == VK_ESCAPE) {
        Key = 0;
        // Closes without going through OkButtonClick, so Escape starts no restart.
        Close();
    }
}

bool StartRestart() {
    // Only the system's own programs: cmd.exe by its full path, started in the system folder,
    // so "Shutdown" is found there first.
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // The call returns 0 on failure and the size it needs when the buffer is too small. The margin
    // of 10 leaves room for "\cmd.exe", 8 characters, and the final null: the longest folder
    // accepted has 249 characters, which makes 257.
    if (n == 0 || n >= MAX_PATH - 10)
        return false;
    const std::wstring folder(system, n);
    const std::wstring cmd = folder + L"\\cmd.exe";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // Asks for the new process's handle in hProcess, which this function then owns and has to
    // close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"open";
    // The structure keeps bare pointers into cmd and folder, so both strings must live until the
    // call returns.
    info.lpFile = cmd.c_str();
    // /c makes cmd.exe end after the command; -r asks for a restart and -t 0 for no delay.
    info.lpParameters = L"/c Shutdown -r -t 0";
    info.lpDirectory = folder.c_str();
    info.nShow = SW_HIDE;
    // The shell may hand the command to its extensions, which need COM on this thread.
    ComApartment com;
    auto shellExecute = Shell32Library().Function<decltype(&ShellExecuteExW)>("ShellExecuteExW");
    if (!shellExecute) {
        Log::Write(L"restart: " + cmd + L" not started: " +
                   Shell32Library().CallName("ShellExecuteExW") + L" not found, " +
                   Log::ErrorText(GetLastError()));
        return false;
    }
    if (!shellExecute(&info)) {
        Log::Write(L"restart: " + cmd + L" not started: " + Log::ErrorText(GetLastError()));
        return false;
    }
    // Closes the handle on return; that doesn't end cmd.exe, which runs on by itself.
    UniqueHandle process(info.hProcess);
    Log::Write(L"restart: started " + cmd + L" /c Shutdown -r -t 0");
    // True means that cmd.exe was started; its exit code is not waited for.
    return true;
}
