// The main window's controls: background, buttons, package rows and the progress display.
#pragma once
#include "app/DisplayScale.h"
#include "platform/AccessibleElement.h"
#include "platform/Classes.h"
#include <string>
#include <vector>

class GsButton;
class GsImage;
class TLabel;
class TControl;
class TObject;

class Layout {
public:
    static constexpr int MAX_ROWS = 20;

    // The singleton, created with every field null on the first call.
    static Layout* Instance();
    // The singleton if it exists; null after DestroyInstance.
    static Layout* Existing();
    // Deletes the layout's own pictures and the layout; the buttons and labels stay with the form.
    static void DestroyInstance();
    // Full paths of every skin the Create steps load, in the order they load them.
    static std::vector<std::wstring> SkinFiles();
    // Each button's normal-face skin and where its top left corner lies on the background.
    struct Placement {
        std::wstring file;
        int left, top;
    };
    static std::vector<Placement> ButtonPlacements();

    // What accessibility tools read in the window besides its buttons, each where it is drawn:
    // the title; the package list, a row per package (its name, its version as value, its
    // state as shown as description); the percentage; the progress bar (the percentage as
    // value). Read from the controls that show them.
    std::vector<AccessibleElement> AccessibleElements() const;
    static constexpr int TITLE_ELEMENT = 0;
    static constexpr int LIST_ELEMENT = 1;
    static constexpr int PERCENT_ELEMENT = 2;
    static constexpr int PROGRESS_ELEMENT = 3;

    void CreateBackground();
    void CreateButtons();
    void CreateProgressBar();
    void CreatePercentLabel();
    void CreatePackageList();
    void DisableInstallButton();
    // Lays the window out again at another DPI: every skin for that scale, every position, size
    // and font; the window's size and outline follow the background.
    void ChangeScale(int dpi);
    // The scale the window is laid out at.
    const DisplayScale& Scale() const { return scale_; }

    void UpdateStatus(int code, int index);
    void UpdateProgress(int done);
    void ComposeBar(int middle);

    void ButtonClick(TObject* Sender);
    void DragMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Enter on the window with no button focused presses Install while it is enabled.
    void FormKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);

    GsImage* Background = nullptr;
    GsImage* ProgressFrame = nullptr;
    GsImage* ProgressFill = nullptr;
    GsImage* ProgressLeft = nullptr;
    GsImage* ProgressMiddle = nullptr;
    GsImage* ProgressRight = nullptr;
    GsButton* CloseButton = nullptr;
    GsButton* HideButton = nullptr;
    GsButton* InstallButton = nullptr;
    TLabel* TitleLabel = nullptr;
    TLabel* NameLabels[MAX_ROWS] = {};
    TLabel* VersionLabels[MAX_ROWS] = {};
    TLabel* StatusLabels[MAX_ROWS] = {};
    TLabel* PercentLabel = nullptr;

private:
    Layout() = default;
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    int Scaled(int px) const;
    void LoadPicture(GsImage* image, const wchar_t* folder, const wchar_t* file) const;
    GsImage* CreatePicture(const wchar_t* folder, const wchar_t* file);
    void PlaceBackground();
    void PlacePercentLabel();
    void PlacePackageList();
    void SetRowState(int index, const wchar_t* text);
    void CloseProgram();

    DisplayScale scale_;
    // The number of packages the progress display shows as done; -1 before it is shown.
    int shownProgress_ = -1;
};
