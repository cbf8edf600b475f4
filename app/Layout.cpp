#include "app/Layout.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "app/CommonFuncHelper.h"
#include "app/DisplayScale.h"
#include "app/ExecutableFolder.h"
#include "app/RegionFromBitmap.h"
#include "app/LoadSkin.h"
#include "app/TfrmInstallTidepoint.h"
#include "controls/GsButton.h"
#include "controls/GsImage.h"
#include "imaging/PngManager.h"
#include "lang/BrMultiLangDll.h"
#include <oleacc.h>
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
constexpr TColor PERCENT_COLOR = 0x02B559;
// Positions and sizes in pixels at 96 DPI; the layout scales each by its window's scale.
constexpr int ROW_TOP = 57;
constexpr int ROW_STEP = 22;
constexpr int COLUMN_LEFTS[3] = {26, 256, 486};
// Where the list's rows end, and the room kept clear before the next column.
constexpr int LIST_RIGHT = 598;
constexpr int COLUMN_GAP = 6;
constexpr DesignedPoint TITLE_AT{90, 8};
// Below the package list, which holds the catalogue's ten rows: the progress display and the
// Install button.
constexpr DesignedPoint FRAME_AT{15, 301};
constexpr DesignedPoint FILL_AT{24, 312};
constexpr DesignedPoint PERCENT_AT{550, 306};
constexpr int INSTALL_TOP = 334;
// The fill is inset this much at each end of the frame.
constexpr int FILL_INSET = FILL_AT.left - FRAME_AT.left;
// Character heights (negative: cell less internal leading) of 9 and 13 points at 96 DPI.
constexpr int ROW_FONT_HEIGHT = -12;
constexpr int TITLE_FONT_HEIGHT = -17;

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

// A text cut at its label's end shows whole as the label's hint.
void HintCutText(TLabel* label) {
    label->SetHint(label->TextCut() ? label->Caption() : std::wstring());
    label->SetShowHint(label->TextCut());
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
    if (TfrmInstallTidepoint* form = Form())
        form->SetAccessibleContent(nullptr);
    // The buttons borrow the background as InputBkgnd: nothing may paint with it once it is gone.
    if (TfrmInstallTidepoint* form = Form()) {
        form->Hide();
        form->SetOnKeyDown(TKeyEvent());
    }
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

int Layout::Scaled(int px) const {
    return scale_.Scaled(px);
}

void Layout::LoadPicture(GsImage* image, const wchar_t* folder, const wchar_t* file) const {
    if (image && file)
        LoadSkin(ExecutableFolder() + folder + file, image->Picture()->Bitmap(), scale_.Dpi());
}

GsImage* Layout::CreatePicture(const wchar_t* folder, const wchar_t* file) {
    auto* image = new GsImage(Form());
    image->SetParent(Form());
    image->SetAutoSize(true);
    image->SetVisible(false);
    LoadPicture(image, folder, file);
    image->SetAlphaChannel(true);
    return image;
}

void Layout::CreateBackground() {
    // The scale of the monitor the window opens on.
    scale_ = DisplayScale::OfWindow(Form()->Handle());
    Form()->SetAccessibleContent([this] { return AccessibleElements(); });
    Background = CreatePicture(BACKGROUND_FOLDER, BACKGROUND_FILE);
    Background->SetVisible(true);
    Background->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));
    ProgressFrame = CreatePicture(PROGRESS_FOLDER, FRAME_FILE);
    PlaceBackground();
}

void Layout::PlaceBackground() {
    Background->SetBounds(0, 0, Background->Width(), Background->Height());
    TfrmInstallTidepoint* form = Form();
    if (Background->Width() > 0 && Background->Height() > 0) {
        form->SetClientSize(Background->Width(), Background->Height());
        ApplyWindowRegion(form, Background->Picture()->Bitmap());
    }
    scale_.Place(ProgressFrame, FRAME_AT);
}

void Layout::CreateButtons() {
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    TBitmap* background = Background ? Background->Picture()->Bitmap() : nullptr;
    for (const ButtonSpec& s : BUTTON_SPECS) {
        const std::wstring caption = TranslateText(s.caption);
        const std::wstring hint = TranslateText(s.hint);
        const std::wstring stem = base + s.stem;
        GsButton*& field = this->*s.field;
        CommonFuncHelper::Instance()->CreateButton(
            Form(), background, field, Scaled(s.left), Scaled(s.top), stem + FACE_SUFFIXES[0],
            stem + FACE_SUFFIXES[1], stem + FACE_SUFFIXES[2], stem + FACE_SUFFIXES[3], &caption,
            &hint, scale_);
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
    ProgressFill = CreatePicture(nullptr, nullptr);
    scale_.Place(ProgressFill, FILL_AT);
}

void Layout::CreatePercentLabel() {
    PercentLabel = CommonFuncHelper::Instance()->CreateLabel(Form());
    PercentLabel->Font()->SetColor(PERCENT_COLOR);
    PercentLabel->Font()->SetName(L"Arial");
    PlacePercentLabel();
}

void Layout::PlacePercentLabel() {
    PercentLabel->Font()->SetHeight(Scaled(ROW_FONT_HEIGHT));
    scale_.Place(PercentLabel, PERCENT_AT);
}

void Layout::CreatePackageList() {
    TitleLabel = CommonFuncHelper::Instance()->CreateLabel(Form());
    TitleLabel->Font()->SetColor(TITLE_COLOR);
    TitleLabel->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));
    TitleLabel->SetEllipsisPosition(epEndEllipsis);
    TitleLabel->SetCaption(TranslateText(L"Install Tidepoint Software"));
    TitleLabel->SetVisible(true);

    const int rows = PackageCount < MAX_ROWS ? PackageCount : MAX_ROWS;
    for (int i = 0; i < rows; ++i) {
        auto make = [&]() {
            TLabel* label = CommonFuncHelper::Instance()->CreateLabel(Form());
            label->Font()->SetColor(ROW_COLOR);
            label->Font()->SetName(L"Arial");
            label->SetOnMouseDown(TMouseEvent(this, &Layout::DragMouseDown));
            label->SetEllipsisPosition(epEndEllipsis);
            label->SetVisible(true);
            return label;
        };
        NameLabels[i] = make();
        NameLabels[i]->SetCaption(TranslateText(Packages[i].Name));
        VersionLabels[i] = make();
        VersionLabels[i]->SetCaption(TranslateText(Packages[i].Version));
        StatusLabels[i] = make();
    }
    PlacePackageList();
    UpdateStatus(STATUS_REFRESH, 0);
}

void Layout::PlacePackageList() {
    // Each text ends short of the next column (the title of the Hide button), cut with "..."
    // when longer.
    if (TitleLabel) {
        TitleLabel->Font()->SetHeight(Scaled(TITLE_FONT_HEIGHT));
        const int end = HideButton ? HideButton->Left() : Form()->ClientWidth();
        TitleLabel->SetMaxWidth(end - Scaled(TITLE_AT.left) - Scaled(COLUMN_GAP));
        scale_.Place(TitleLabel, TITLE_AT);
        HintCutText(TitleLabel);
    }
    const int ends[3] = {COLUMN_LEFTS[1], COLUMN_LEFTS[2], LIST_RIGHT + COLUMN_GAP};
    for (int i = 0; i < MAX_ROWS; ++i) {
        TLabel* const row[3] = {NameLabels[i], VersionLabels[i], StatusLabels[i]};
        for (int c = 0; c < 3; ++c) {
            if (!row[c])
                continue;
            row[c]->Font()->SetHeight(Scaled(ROW_FONT_HEIGHT));
            row[c]->SetMaxWidth(Scaled(ends[c]) - Scaled(COLUMN_LEFTS[c]) - Scaled(COLUMN_GAP));
            scale_.Place(row[c], COLUMN_LEFTS[c], ROW_TOP + ROW_STEP * i);
            HintCutText(row[c]);
        }
    }
}

void Layout::ChangeScale(int dpi) {
    const DisplayScale scale(dpi);
    if (scale == scale_ || !Background)
        return;
    scale_ = scale;
    LoadPicture(Background, BACKGROUND_FOLDER, BACKGROUND_FILE);
    LoadPicture(ProgressFrame, PROGRESS_FOLDER, FRAME_FILE);
    PlaceBackground();
    const std::wstring base = ExecutableFolder() + BUTTON_FOLDER;
    for (const ButtonSpec& s : BUTTON_SPECS) {
        GsButton* button = this->*s.field;
        if (!button)
            continue;
        const std::wstring stem = base + s.stem;
        CommonFuncHelper::Instance()->LoadButtonFaces(
            button, stem + FACE_SUFFIXES[0], stem + FACE_SUFFIXES[1], stem + FACE_SUFFIXES[2],
            stem + FACE_SUFFIXES[3], scale_);
        CommonFuncHelper::ScaleCaption(button->TextEffect(), scale_);
        scale_.Place(button, s.left, s.top);
    }
    GsImage* const pieces[3] = {ProgressLeft, ProgressMiddle, ProgressRight};
    for (int i = 0; i < 3; ++i)
        LoadPicture(pieces[i], PROGRESS_FOLDER, PIECE_FILES[i]);
    scale_.Place(ProgressFill, FILL_AT);
    if (PercentLabel)
        PlacePercentLabel();
    PlacePackageList();
    if (shownProgress_ >= 0)
        UpdateProgress(shownProgress_);
}

std::vector<AccessibleElement> Layout::AccessibleElements() const {
    std::vector<AccessibleElement> elements(4);
    elements[TITLE_ELEMENT] = AccessibleText(TitleLabel);

    AccessibleElement& list = elements[LIST_ELEMENT];
    list.Role = ROLE_SYSTEM_LIST;
    list.State = STATE_SYSTEM_READONLY;
    const int rows = PackageCount < MAX_ROWS ? PackageCount : MAX_ROWS;
    for (int i = 0; i < rows && NameLabels[i] && VersionLabels[i] && StatusLabels[i]; ++i) {
        AccessibleElement row;
        row.Role = ROLE_SYSTEM_LISTITEM;
        row.State = STATE_SYSTEM_READONLY;
        row.Name = NameLabels[i]->Caption();
        row.Value = VersionLabels[i]->Caption();
        row.Description = StatusLabels[i]->Caption();
        for (const TLabel* label : {NameLabels[i], VersionLabels[i], StatusLabels[i]})
            row.Bounds = UnionBounds(row.Bounds, label->BoundsRect());
        list.Bounds = UnionBounds(list.Bounds, row.Bounds);
        list.Children.push_back(std::move(row));
    }
    list.Visible = !list.Children.empty();

    elements[PERCENT_ELEMENT] = AccessibleText(PercentLabel);

    AccessibleElement& bar = elements[PROGRESS_ELEMENT];
    bar.Role = ROLE_SYSTEM_PROGRESSBAR;
    bar.State = STATE_SYSTEM_READONLY;
    bar.Value = PercentLabel ? PercentLabel->Caption() : std::wstring();
    bar.Visible = ProgressFrame && ProgressFrame->Visible();
    if (ProgressFrame)
        bar.Bounds = ProgressFrame->BoundsRect();
    return elements;
}

void Layout::DisableInstallButton() {
    if (InstallButton)
        InstallButton->SetEnabled(false);
}

void Layout::SetRowState(int index, const wchar_t* text) {
    if (index < 0 || index >= MAX_ROWS || !StatusLabels[index])
        return;
    const std::wstring shown = TranslateText(text);
    if (shown == StatusLabels[index]->Caption())
        return;
    StatusLabels[index]->SetCaption(shown);
    HintCutText(StatusLabels[index]);
    // The row's state is its description.
    const long row = AccessibleChildId(LIST_ELEMENT, index);
    Form()->AccessibleChanged(EVENT_OBJECT_DESCRIPTIONCHANGE, row);
    Form()->AccessibleChanged(EVENT_OBJECT_STATECHANGE, row);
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
    if (PackageCount <= 0 || !PercentLabel || !ProgressFrame || !ProgressFill)
        return;
    const int percent = done == PackageCount ? 100 : done * (100 / PackageCount);
    wchar_t text[260];
    swprintf(text, 260, L"%d%%", percent);
    const bool changed = PercentLabel->Caption() != text || !PercentLabel->Visible();
    PercentLabel->SetCaption(text);
    PercentLabel->SetVisible(true);
    ProgressFrame->SetVisible(true);
    ProgressFill->SetVisible(true);
    shownProgress_ = done;
    if (changed) {
        Form()->AccessibleChanged(EVENT_OBJECT_NAMECHANGE, AccessibleChildId(PERCENT_ELEMENT));
        Form()->AccessibleChanged(EVENT_OBJECT_VALUECHANGE, AccessibleChildId(PROGRESS_ELEMENT));
    }
    const int available = ProgressFrame->Width() - ProgressLeft->Width() - ProgressRight->Width() -
                          2 * Scaled(FILL_INSET);
    const int middle = static_cast<int>(available * (percent * 0.01));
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
