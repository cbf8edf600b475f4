// The restart prompt on the kit's skins: its controls, its outline, and OK with and without
// "Restart later." pressed with the real pointer.
#include <gtest/gtest.h>

#include <functional>

#include "AppWindow.h"
#include "PromptKit.h"
#include "app/TfrmWarning.h"
#include "controls/GsCheckBox.h"
#include "platform/TBitmap.h"
#include "platform/TPicture.h"
#include "controls/GsImage.h"
#include "controls/GsCheckBoxAppearance.h"
#include "controls/GsButtonAppearance.h"
#include "controls/GsButton.h"
#include "platform/Handles.h"

using namespace apptest;

namespace {

// Builds the real prompt, shows it or calls its OK handler directly, and checks layout, outline,
// modal result and counted restarts. Every test gets a prompt from RenewPrompt in SetUp; the tests
// that loop call it again for each case, so no tick or count carries over. In the pointer test
// ShowModal holds the test's thread while a second thread moves the mouse. The counter is one
// global: CountedRestarts and RenewPrompt set it to zero, and the OK handler raises it through
// RestartStarter.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the prompt is built, because the tests compare its captions with English
        // texts.
        UseLanguage(L"en");
        Application->Initialize();
        // The pointer is still null here, and deleting null does nothing, so the same helper
        // serves the first prompt and later ones.
        RenewPrompt(prompt);
    }
    void TearDown() override {
        delete prompt;
        wintest::Pump();
    }

    ScreenLock lock;
    // Lives until after TearDown, so the prompt is deleted while OK still only counts.
    CountedRestarts counted;
    TfrmWarning* prompt = nullptr;
};

TEST_F(PromptTest, ControlsSitAtTheirPlacesAndTheTextsAreWhole) {
    prompt->Show();
    // The zeros are ignored under SWP_NOMOVE | SWP_NOSIZE; only the stacking changes, so ordinary
    // windows do not cover the dialog.
    SetWindowPos(prompt->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(Settle(prompt->Handle()));
    EXPECT_EQ(prompt->ClientWidth(), prompt->Background->Width());
    EXPECT_EQ(prompt->ClientHeight(), prompt->Background->Height());

    struct Placed {
        const char* what;
        TControl* control;
        int left, top;
        std::wstring caption;
        // Each colour compared has three equal bytes, so the order of red and blue does not
        // matter.
        TColor color;
    };
    const Placed placed[] = {
        {"background", prompt->Background, 0, 0, L"", clBlack},
        {"ok", prompt->OkButton, 237, 152, L"OK", 0xFFFFFF},
        {"box", prompt->RestartLaterBox, 26, 105, L"", 0xD2D2D2},
        {"message", prompt->MessageLabel, 26, 39,
         L"Install Sucessful! Computer will be restart now.", 0x444444},
        {"later", prompt->RestartLaterLabel, 56, 108, L"Restart later.", 0x444444},
    };
    for (const Placed& p : placed) {
        EXPECT_EQ(p.control->Left(), p.left) << p.what;
        EXPECT_EQ(p.control->Top(), p.top) << p.what;
        EXPECT_EQ(p.control->Caption(), p.caption) << p.what;
        // The background's row has clBlack only to fill the field; its font is not checked.
        if (p.control != prompt->Background) {
            EXPECT_EQ(p.control->Font()->Color(), p.color) << p.what;
        }
    }
    EXPECT_EQ(prompt->OkButton->Hint(), L"OK");
    EXPECT_FALSE(prompt->RestartLaterBox->Checked());
    EXPECT_EQ(prompt->MessageLabel->Font()->Name(), L"Arial");
    EXPECT_EQ(prompt->MessageLabel->Font()->Size(), 9);

    // Each text is painted whole, where its label is.
    WindowPixels px(prompt->Handle());
    for (TControl* label : {static_cast<TControl*>(prompt->MessageLabel),
                            static_cast<TControl*>(prompt->RestartLaterLabel)})
        ExpectWholeText(px, label);

    // The outline: magenta pixels of the background lie outside the dialog.
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
    // ERROR when the window has no region, and then there is no outline to compare.
    if (GetWindowRgn(prompt->Handle(), region.get()) != ERROR) {
        TBitmap* bg = prompt->Background->Picture()->Bitmap();
        // A pixel counts when both sides agree: magenta inside the region (true == true) or
        // another colour outside it (false == false). Magenta outside gives true == false and adds
        // 0.
        int misplaced = 0;
        for (int y = 0; y < bg->Height(); ++y)
            for (int x = 0; x < bg->Width(); ++x)
                misplaced += ((SkinPixel(bg, x, y) & 0xFFFFFF) == 0xFF00FF) ==
                             (PtInRegion(region.get(), x, y) != FALSE);
        EXPECT_EQ(misplaced, 0);
    }
}

TEST_F(PromptTest, MessageTellsWhetherAPackageFailed) {
    prompt->ShowOutcome(true);
    EXPECT_EQ(prompt->MessageLabel->Caption(), L"Installation finished with errors.");
    // Same prompt as above, so this also shows that the error text is replaced.
    prompt->ShowOutcome(false);
    EXPECT_EQ(prompt->MessageLabel->Caption(), L"Install Sucessful! Computer will be restart now.");
}

struct Answer {
    const char* what;
    std::vector<POINT> clicks; // before OK, in the dialog's client area
    int modalResult;
    int restarts;
    bool checked;
};

// OK with the box clear restarts (modal result 1); with it ticked nothing starts (2). The
// text beside the box does not tick it.
TEST_F(PromptTest, OkRestartsUnlessRestartLaterIsTicked) {
    // Ten pixels in from the box's corner, so the click lands at 36, 115 of the client area.
    const POINT box{26 + 10, 105 + 10};
    const POINT text{56 + 20, 108 + 6};
    const Answer answers[] = {
        {"box clear", {}, mrOk, 1, false},
        {"box ticked", {box}, mrCancel, 0, true},
        {"text beside the box clicked", {text}, mrOk, 1, false},
        {"box ticked and cleared again", {box, box}, mrOk, 1, false},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        RenewPrompt(prompt);
        // Read on this thread before the driver starts; the driver uses only this copy.
        const HWND hwnd = prompt->Handle();
        const int okX = 237 + prompt->OkButton->Width() / 2;
        const int okY = 152 + prompt->OkButton->Height() / 2;
        // The pointer is driven from a thread of its own while the prompt is shown here.
        const int result = ShowModalDriven(prompt, [&](const std::atomic<bool>&) {
            // Waits at most 5 s (500 times 10 ms) and then goes on regardless, so a prompt that
            // never shows cannot hold the driver for good.
            for (int i = 0; i < 500 && !IsWindowVisible(hwnd); ++i)
                Sleep(10);
            SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            Sleep(300);
            std::wstring script;
            // Two clicks on the box lie at least 0.6 s apart, the sleep after one plus the sleep
            // before the next. That is longer than the default double-click time of 500 ms, so
            // they count as two single clicks.
            for (POINT p : a.clicks)
                script +=
                    L"mousemove " + ScreenXY(hwnd, p.x, p.y) + L" sleep 0.3 click 1 sleep 0.3 ";
            script += L"mousemove " + ScreenXY(hwnd, okX, okY) + L" sleep 0.3 click 1";
            wintest::pointer::Xdotool(script);
        });
        EXPECT_EQ(result, a.modalResult);
        // RenewPrompt zeroed the counter for this row, and the driver has been joined, so the
        // count belongs to this row alone.
        EXPECT_EQ(restarts, a.restarts);
        EXPECT_EQ(prompt->RestartLaterBox->Checked(), a.checked);
        EXPECT_FALSE(IsWindowVisible(hwnd)) << "the prompt is hidden after OK";
    }
}

// A prompt missing any picture was not built whole: OK only closes it, box clear or not.
TEST_F(PromptTest, PromptNotBuiltWholeNeverRestarts) {
    struct Case {
        const char* what;
        // A function rather than a bitmap, since each case has a new prompt to look in.
        std::function<TBitmap*(TfrmWarning*)> picture;
    };
    const Case cases[] = {
        {"background", [](TfrmWarning* p) { return p->Background->Picture()->Bitmap(); }},
        {"OK pressed", [](TfrmWarning* p) { return p->OkButton->Appearance()->Sunken(); }},
        {"box clear",
         [](TfrmWarning* p) { return p->RestartLaterBox->Appearance()->Unchecked()->Raised(); }},
        {"box ticked, disabled",
         [](TfrmWarning* p) { return p->RestartLaterBox->Appearance()->Checked()->Disabled(); }},
    };
    ASSERT_TRUE(prompt->BuiltWhole());
    // The handler is called without ShowModal, so the result is read from the prompt itself. This
    // run shows that the counter works before the cases expect 0.
    prompt->OkButtonClick(prompt->OkButton);
    EXPECT_EQ(restarts, 1) << "a whole prompt restarts with the box clear";
    EXPECT_EQ(prompt->ModalResult(), mrOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenewPrompt(prompt);
        // An empty bitmap stands for a picture that did not load.
        c.picture(prompt)->SetSize(0, 0);
        EXPECT_FALSE(prompt->BuiltWhole());
        // With the box ticked, mrCancel would prove nothing about the missing picture.
        ASSERT_FALSE(prompt->RestartLaterBox->Checked());
        prompt->OkButtonClick(prompt->OkButton);
        EXPECT_EQ(restarts, 0);
        EXPECT_EQ(prompt->ModalResult(), mrCancel);
    }
}

} // namespace
