/*
 * Builds the main window's controls on the form and drives them during a run. The Create steps
 * fill the fields of one shared Layout: CreateBackground has to come before CreateButtons, which
 * hands the background bitmap to each button, and CreatePackageList after both, since its closing
 * refresh may disable Install. A press on Install starts the engine through SetupHelper; progress
 * comes back through LayoutLink, on the user-interface thread, to UpdateStatus and UpdateProgress.
 * Teardown takes the key handler and the borrowed background away before the layout is deleted.
 */
#include "app/Layout.h"

#include <windows.h>

#include <cwchar>

#include "app/CommonFuncHelper.h"
#include "app/ExecutableFolder.h"
#include "app/RegionFromBitmap.h"
#include "app/LoadSkin.h"
#include "app/TfrmInstallTidepoint.h"
#include "controls/GsButton.h"
#include "controls/GsImage.h"
#include "imaging/PngManager.h"
#include "lang/BrMultiLangDll.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include "platform/TBitmap.h"
#include "platform/TLabel.h"
#include "platform/TPicture.h"
#include "setup/InstalledState.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include "setup/SetupHelper.h"

namespace {

Layout* instance = nullptr;

// The system's move command as a press on the caption starts it: the window follows the pointer.
constexpr WPARAM SC_DRAGMOVE = SC_MOVE | HTCAPTION;
constexpr TColor ROW_COLOR = 0x444444;
constexpr TColor TITLE_COLOR = 0x313339;
// TColor keeps blue in the high byte and red in the low one, so this is red 0x59, green 0xB5, blue
// 0x02.
constexpr TColor PERCENT_COLOR = 0x02B559;
constexpr int ROW_TOP = 57;
// Row i starts at ROW_TOP + ROW_STEP * i: the tenth row (i = 9) starts at 57 + 198 = 255 and its
// step ends at 277, above FRAME_TOP.
constexpr int ROW_STEP = 22;
// Below the package list, which holds the catalogue's ten rows: the progress display and the
// Install button.
constexpr int FRAME_TOP = 301;
constexpr int FILL_TOP = 312;
constexpr int PERCENT_TOP = 306;
constexpr int INSTALL_TOP = 334;

const wchar_t* const BACKGROUND_FOLDER = L"Resource\\Background\\";
const wchar_t* const PROGRESS_FOLDER = L"Resource\\Progress Bar\\";
const wchar_t* const BUTTON_FOLDER = L"Resource\\Button\\";
const wchar_t* const BACKGROUND_FILE = L"background.png";
const wchar_t* const FRAME_FILE = L"progress_bar_n.png";
// Each button's pictures: normal, pressed, hover, disabled.
const wchar_t* const FACE_SUFFIXES[4] = {L"_n.png", L"_d.png", L"_o.png", L"_un.png"};
const wchar_t* const PIECE_FILES[3] = {L"progress_left_n.png", L"progress_middle_n.png",
                                       L"progress_right_n.png"};

// One table row per button, read by CreateButtons, SkinFiles and ButtonPlacements alike. The
// member pointer names the Layout field to fill without needing an instance; stem plus a face
// suffix gives the file, as in "button" + "_n.png".
struct ButtonSpec {
    GsButton* Layout::*field;
    const wchar_t* stem;
    const wchar_t* caption;
    const wchar_t* hint;
    int left, top;
};
const ButtonSpec BUTTON_SPECS[] = {
    {&Layout::InstallButton, L"button", L"Install", L"Install", 462, INSTALL_TOP},
    {&Layout::CloseButton, L"x", L"", L"Close", 577, 10},
    {&Layout::HideButton, L"hide", L"", L"Hide", 545, 10},
};

// Reads the global on each call, so a form that is already gone shows as null. DestroyInstance
// allows for that; the Create steps need the form to exist.
TfrmInstallTidepoint* Form() {
    return frmInstallTidepoint;
}

} // namespace

// A call after DestroyInstance would make a new, empty layout, so late callers must use Existing
// instead. There is no lock: calls belong on the user-interface thread.
Layout* Layout::Instance() {
    if (!instance)
        instance = new Layout();
    return instance;
}

// Has to be kept in step with the Create steps by hand, as they build their paths separately. The
// list holds 2 + 3 * 4 + 3 = 17 paths.
std::vector<std::wstring> Layout::SkinFiles() {
    const std::wstring base = ExecutableFolder();
    std::vector<std::wstring> files{base + BACKGROUND_FOLDER + BACKGROUND_FILE,
                                    base + PROGRESS_FOLDER + FRAME_FILE};
    for (const ButtonSpec& s : BUTTON_SPECS)
        for (const wchar_t* suffix : FACE_SUFFIXES)
            files.push_back(base + BUTTON_FOLDER + s.stem + suffix);
    for (const wchar_t* piece : PIECE_FILES)
        files.push_back(base + PROGRESS_FOLDER + piece);
    return files;
}

std::vector<Layout::Placement> Layout::ButtonPlacements() {
    const std::wstring base = ExecutableFolder();
    std::vector<Placement> placements;
    for (const ButtonSpec& s : BUTTON_SPECS)
        placements.push_back({base + BUTTON_FOLDER + s.stem + FACE_SUFFIXES[0], s.left, s.top});
    return placements;
}

Layout* Layout::Existing() {
    return instance;
}

void Layout::DestroyInstance() {
    if (!instance)
        return;
    // The buttons borrow the background as InputBkgnd: nothing may paint with it once it is gone.
    if (TfrmInstallTidepoint* form = Form()) {
        // Hidden first, so that the window does not repaint while its pictures are taken away.
        form->Hide();
        // The handler is bound to the layout, and a key arriving after the delete would call into
        // freed memory.
        form->SetOnKeyDown(TKeyEvent());
    }
    // A button is null when CreateButtons never ran.
    for (GsButton* b : {instance->InstallButton, instance->CloseButton, instance->HideButton})
        if (b)
            b->SetInputBkgnd(nullptr);
    delete instance;
    instance = nullptr;
}

// Fields of Create steps that never ran are still null, which delete accepts.
Layout::~Layout() {
    delete Background;
    delete ProgressFrame;
    delete ProgressFill;
    delete ProgressLeft;
    delete ProgressMiddle;
    delete ProgressRight;
}

// Makes a hidden picture on the form; callers place it and decide when it shows. With a null file
// nothing is loaded and the bitmap stays empty, which CreateProgressBar uses for the fill that
// ComposeBar draws later.
GsImage* Layout::CreatePicture(const wchar_t* folder, const wchar_t* file) {
    auto* image = new GsImage(Form());
    image->SetParent(Form());
    image->SetAutoSize(true);
    image->SetVisible(false);
    if (file)
        LoadSkin(ExecutableFolder() + folder + file, image->Picture()->Bitmap());
    image->SetAlphaChannel(true);
    return image;
}

void Layout::CreateBackground() {
    Background = CreatePicture(BACKGROUND_FOLDER, BACKGROUND_FILE);
    Background->SetBounds(0, 0, Background->Width(), Background->Height());
    Background->SetVisible(true);
    Background->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));

    TfrmInstallTidepoint* form = Form();
    // The form takes its size and outline from the skin; a background without a size leaves both
    // as they were.
    if (Background->Width() > 0 && Background->Height() > 0) {
        form->SetClientSize(Background->Width(), Background->Height());
        ApplyWindowRegion(form, Background->Picture()->Bitmap());
    }

    ProgressFrame = CreatePicture(PROGRESS_FOLDER, FRAME_FILE);
    ProgressFrame->SetLeft(15);
    ProgressFrame->SetTop(FRAME_TOP);
}

void Layout::CreateButtons() {
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    TBitmap* background = Background ? Background->Picture()->Bitmap() : nullptr;
    for (const ButtonSpec& s : BUTTON_SPECS) {
        const std::wstring caption = TranslateText(s.caption);
        const std::wstring hint = TranslateText(s.hint);
        const std::wstring stem = base + s.stem;
        // A reference to the field itself, so that CreateButton stores the new button straight
        // into the layout.
        GsButton*& field = this->*s.field;
        CommonFuncHelper::Instance()->CreateButton(Form(), background, field, s.left, s.top,
                                                   stem + FACE_SUFFIXES[0], stem + FACE_SUFFIXES[1],
                                                   stem + FACE_SUFFIXES[2], stem + FACE_SUFFIXES[3],
                                                   &caption, &hint);
        GsButton* button = field;
        if (s.field == &Layout::InstallButton)
            button->Font()->SetColor(clWhite);
        button->SetOnClick(TNotifyEvent(this, &Layout::ButtonClick));
        button->SetVisible(true);
    }
    // By keyboard: Install, Hide, Close; Install has the focus when the window opens.
    InstallButton->SetTabOrder(0);
    HideButton->SetTabOrder(1);
    CloseButton->SetTabOrder(2);
    Form()->SetActiveControl(InstallButton);
    Form()->SetOnKeyDown(TKeyEvent(this, &Layout::FormKeyDown));
}

void Layout::CreateProgressBar() {
    ProgressLeft = CreatePicture(PROGRESS_FOLDER, PIECE_FILES[0]);
    ProgressMiddle = CreatePicture(PROGRESS_FOLDER, PIECE_FILES[1]);
    ProgressRight = CreatePicture(PROGRESS_FOLDER, PIECE_FILES[2]);
    // The three pieces stay hidden and serve only as sources for this picture. It is created last,
    // so a non-null ProgressFill tells UpdateProgress that the pieces exist too.
    ProgressFill = CreatePicture(nullptr, nullptr);
    ProgressFill->SetLeft(24);
    ProgressFill->SetTop(FILL_TOP);
}

void Layout::CreatePercentLabel() {
    PercentLabel = CommonFuncHelper::Instance()->CreateLabel(Form());
    PercentLabel->Font()->SetColor(PERCENT_COLOR);
    PercentLabel->Font()->SetName(L"Arial");
    PercentLabel->Font()->SetSize(9);
    PercentLabel->SetLeft(550);
    PercentLabel->SetTop(PERCENT_TOP);
}

void Layout::CreatePackageList() {
    TitleLabel = CommonFuncHelper::Instance()->CreateLabel(Form());
    TitleLabel->Font()->SetColor(TITLE_COLOR);
    TitleLabel->Font()->SetSize(13);
    TitleLabel->SetLeft(90);
    TitleLabel->SetTop(8);
    TitleLabel->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));
    TitleLabel->SetCaption(TranslateText(L"Install Tidepoint Software"));
    TitleLabel->SetVisible(true);

    // The label arrays hold MAX_ROWS entries; packages beyond that get no row, and SetRowState
    // ignores their indexes.
    const int rows = PackageCount < MAX_ROWS ? PackageCount : MAX_ROWS;
    for (int i = 0; i < rows; ++i) {
        const int top = ROW_TOP + ROW_STEP * i;
        auto make = [&](int left) {
            TLabel* label = CommonFuncHelper::Instance()->CreateLabel(Form());
            label->Font()->SetColor(ROW_COLOR);
            label->Font()->SetSize(9);
            label->Font()->SetName(L"Arial");
            label->SetLeft(left);
            label->SetTop(top);
            label->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));
            label->SetVisible(true);
            return label;
        };
        NameLabels[i] = make(26);
        NameLabels[i]->SetCaption(TranslateText(Packages[i].Name));
        VersionLabels[i] = make(256);
        VersionLabels[i]->SetCaption(TranslateText(Packages[i].Version));
        StatusLabels[i] = make(486);
    }
    // Fills the status column just created. If everything is installed it also disables Install,
    // which has no effect unless CreateButtons has already run.
    UpdateStatus(STATUS_REFRESH, 0);
}

void Layout::DisableInstallButton() {
    if (InstallButton)
        InstallButton->SetEnabled(false);
}

// The text is the English wording, translated here. An index without a label is ignored, so
// callers may pass any package index.
void Layout::SetRowState(int index, const wchar_t* text) {
    if (index < 0 || index >= MAX_ROWS || !StatusLabels[index])
        return;
    StatusLabels[index]->SetCaption(TranslateText(text));
}

// STATUS_REFRESH ignores index and re-reads the state of every package; the other known codes
// change just the one row, and unknown codes do nothing.
void Layout::UpdateStatus(int code, int index) {
    switch (code) {
    case STATUS_REFRESH: {
        if (!Packages)
            return;
        int installed = 0;
        for (int i = 0; i < PackageCount; ++i) {
            const bool yes = PackageInstalledState(Packages[i]) == InstalledState::Installed;
            installed += yes ? 1 : 0;
            SetRowState(i, yes ? L"Installed" : L"Not Installed");
        }
        // Install is disabled only when no package is left to install; an empty catalogue (0 == 0)
        // counts as that too. A refresh never enables the button again.
        if (installed == PackageCount)
            DisableInstallButton();
        break;
    }
    case STATUS_INSTALLING:
        SetRowState(index, L"Installing");
        break;
    case STATUS_DONE:
        SetRowState(index, L"Done");
        break;
    case STATUS_FAILED:
        SetRowState(index, L"Failed");
        break;
    default:
        break;
    }
}

void Layout::UpdateProgress(int done) {
    // The count check also keeps the division below from dividing by zero.
    if (PackageCount <= 0 || !PercentLabel || !ProgressFrame || !ProgressFill)
        return;
    // The integer step is rounded down, so the last package is set to 100 outright: with 7
    // packages the step is 14, 6 done give 84, and 7 done give 100 rather than 98.
    const int percent = done == PackageCount ? 100 : done * (100 / PackageCount);
    wchar_t text[260];
    swprintf(text, 260, L"%d%%", percent);
    PercentLabel->SetCaption(text);
    PercentLabel->SetVisible(true);
    ProgressFrame->SetVisible(true);
    ProgressFill->SetVisible(true);
    // The fill starts 9 pixels inside the frame (left 24 against 15); 18 keeps that margin at both
    // ends. With a frame of 520 and end pieces of 5 each, 492 remain, and 30 percent gives a
    // middle of 147.
    const int available =
        ProgressFrame->Width() - ProgressLeft->Width() - ProgressRight->Width() - 18;
    const int middle = static_cast<int>(available * (percent * 0.01));
    // A frame narrower than its end pieces and margins would give a negative length.
    ComposeBar(middle > 0 ? middle : 0);
}

// Draws the bar afresh as left piece, stretched middle and right piece, then gives it to
// ProgressFill. At middle = 0 the two end pieces touch; the height is that of the left piece.
void Layout::ComposeBar(int middle) {
    TBitmap* left = ProgressLeft->Picture()->Bitmap();
    TBitmap* mid = ProgressMiddle->Picture()->Bitmap();
    TBitmap* right = ProgressRight->Picture()->Bitmap();
    const int lw = left->Width();
    const int rw = right->Width();
    TBitmap bar;
    bar.SetPixelFormat(pf32bit);
    bar.SetSize(lw + middle + rw, left->Height());
    // Without skins the pieces have no size, and there is nothing to draw.
    if (bar.Empty())
        return;
    bar.Canvas()->CopyRect(TRect(0, 0, lw, left->Height()), left->Canvas(),
                           TRect(0, 0, lw, left->Height()));
    if (middle > 0 && !mid->Empty())
        bar.Canvas()->StretchDraw(TRect(lw, 0, lw + middle, mid->Height()), mid);
    bar.Canvas()->CopyRect(TRect(lw + middle, 0, lw + middle + rw, right->Height()),
                           right->Canvas(), TRect(0, 0, rw, right->Height()));
    ProgressFill->Picture()->Bitmap()->Assign(&bar);
}

void Layout::ButtonClick(TObject* Sender) {
    if (Sender == InstallButton) {
        Log::Write(L"Install pressed");
        // Disabled before the engine starts, so neither a second click nor Enter can start another
        // run.
        InstallButton->SetEnabled(false);
        // Brings up the progress display at 0 percent before the first package is done.
        UpdateProgress(0);
        SetupHelper::StartInstall(PackageDone);
    } else if (Sender == CloseButton) {
        Log::Write(L"main window closed by its Close button");
        // The layout no longer exists when this returns, so nothing after it may use a member.
        CloseProgram();
    } else if (Sender == HideButton) {
        Form()->SetWindowState(wsMinimized);
    }
}

void Layout::CloseProgram() {
    Form()->EndProgram(); // deletes this
}

void Layout::FormKeyDown(TObject*, unsigned short& Key, TShiftState Shift) {
    // Alt+Enter is left alone, and a disabled or hidden Install button cannot be pressed by key.
    if (Key != VK_RETURN || Shift.Contains(ssAlt) || !InstallButton || !InstallButton->Enabled() ||
        !InstallButton->Visible())
        return;
    // Zero marks the key as handled, so it is not processed further.
    Key = 0;
    InstallButton->Click();
}

void Layout::DragMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft)
        return;
    // The press gave the mouse capture to this window; the system's move loop needs it released.
    // SendMessageW returns once the drag is over.
    ReleaseCapture();
    SendMessageW(Form()->Handle(), WM_SYSCOMMAND, SC_DRAGMOVE, 0);
    Application->ProcessMessages();
}
