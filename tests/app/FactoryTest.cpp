// The control factory on the kit's skin files: defaults, picture order, sizes and hints.
#include <gtest/gtest.h>

#include <memory>

#include "AppWindow.h"
#include "app/CommonFuncHelper.h"
#include "controls/GsButtonAppearance.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsCheckBoxAppearance.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsTextRadiationEffect.h"
#include "imaging/PngManager.h"
#include "platform/THintWindow.h"

using namespace apptest;

namespace {

// Checks what CommonFuncHelper builds on a bare form. Each test has the factory create a button,
// check box or label, then reads its properties back and compares its pictures with the same PNG
// files decoded separately through Png. FactoryTest gives each test a new form and background
// picture. The button and check box keep the background by address, so it has to outlive the form.
// The last test goes further: it moves the real pointer and compares captured window pixels.
std::unique_ptr<TBitmap> Png(const std::wstring& path) {
    auto b = std::make_unique<TBitmap>();
    LoadPngFile(path, b.get());
    return b;
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = new TForm(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(300, 300, 620, 330);
        form->SetCaption(L"Factory test");
        background = Png(ExeFolder() + L"Resource\\Background\\background.png");
    }
    void TearDown() override {
        // The form goes first, while the background its controls point to is still alive: the
        // members are destroyed only after TearDown returns. Pumping afterwards handles the
        // messages the destruction left queued.
        delete form;
        wintest::Pump();
    }

    std::wstring Button(const wchar_t* file) { return ExeFolder() + L"Resource\\Button\\" + file; }
    std::wstring Dialog(const wchar_t* file) {
        return ExeFolder() + L"Resource\\Dialog\\Button\\" + file;
    }

    // Declared first, so it is taken before SetUp runs and released last, after the background is
    // gone.
    ScreenLock lock;
    TForm* form = nullptr;
    std::unique_ptr<TBitmap> background;
};

TEST_F(FactoryTest, ButtonTakesPressedSecondAndHoverThirdWithTheFactoryLook) {
    // The order is normal, pressed, hover, disabled. The factory puts file 1 into Sunken and file
    // 2 into Hovered; the check box test expects those two the other way round.
    const std::wstring files[4] = {Button(L"button_n.png"), Button(L"button_d.png"),
                                   Button(L"button_o.png"), Button(L"button_un.png")};
    std::unique_ptr<TBitmap> pictures[4];
    for (int i = 0; i < 4; ++i)
        pictures[i] = Png(files[i]);
    // The four skins differ, so a picture in the wrong slot shows.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            ASSERT_FALSE(SamePixels(pictures[i].get(), pictures[j].get())) << i << " " << j;

    GsButton* button = nullptr;
    const std::wstring caption = L"Go", hint = L"Starts";
    form->Handle(); // as in FormCreate: the form's window exists
    // The new control comes back through the button argument, which starts as null. Caption and
    // hint go in by address, so a caller can leave either out with a null pointer.
    CommonFuncHelper::Instance()->CreateButton(form, background.get(), button, 300, 77, files[0],
                                               files[1], files[2], files[3], &caption, &hint);
    ASSERT_NE(button, nullptr);
    GsButtonAppearance* a = button->Appearance();
    EXPECT_TRUE(SamePixels(a->Raised(), pictures[0].get()));
    EXPECT_TRUE(SamePixels(a->Sunken(), pictures[1].get()));
    EXPECT_TRUE(SamePixels(a->Hovered(), pictures[2].get()));
    EXPECT_TRUE(SamePixels(a->Disabled(), pictures[3].get()));
    // Four files fill four of the six faces. Focused and Active stay empty, and a focused button
    // then draws its Hovered picture instead.
    EXPECT_TRUE(a->Focused()->Empty());
    EXPECT_TRUE(a->Active()->Empty());

    // Placed where asked, sized by its normal picture.
    EXPECT_EQ(button->Left(), 300);
    EXPECT_EQ(button->Top(), 77);
    EXPECT_EQ(button->Width(), pictures[0]->Width());
    EXPECT_EQ(button->Height(), pictures[0]->Height());
    EXPECT_EQ(button->Owner(), form);
    EXPECT_EQ(button->Parent(), form);
    EXPECT_TRUE(button->Visible());
    EXPECT_EQ(button->InputBkgnd(), background.get());
    // Its window, made once it was set up, holds the same: place, size, text, a visible tab stop.
    ASSERT_TRUE(button->HandleAllocated());
    RECT r;
    GetWindowRect(button->Handle(), &r);
    // GetWindowRect answers in screen coordinates. Treating the rectangle as two points converts
    // both corners to the form's client area, so the expected left top is 300, 77 wherever the
    // form stands.
    MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(TRect(r), TRect(300, 77, 300 + pictures[0]->Width(), 77 + pictures[0]->Height()));
    wchar_t text[16] = {};
    GetWindowTextW(button->Handle(), text, 16);
    EXPECT_STREQ(text, L"Go");
    const LONG style = GetWindowLongW(button->Handle(), GWL_STYLE);
    // The mask keeps just the three bits of interest, so other style bits the control may set do
    // not matter.
    EXPECT_EQ(style & (WS_VISIBLE | WS_TABSTOP | WS_CHILD), WS_VISIBLE | WS_TABSTOP | WS_CHILD);

    EXPECT_EQ(button->Font()->Name(), L"Verdana");
    EXPECT_EQ(button->Font()->Height(), 15);
    // The colours checked in these tests are greys with three equal bytes, so they read the same
    // whether red or blue comes first.
    EXPECT_EQ(button->Font()->Color(), TColor(0xBBBBBB));
    GsButtonOuterGlowTextEffect* e = button->TextEffect();
    EXPECT_EQ(e->Hovered()->Font()->Color(), TColor(0xFFFFFF));
    EXPECT_EQ(e->Hovered()->Font()->Height(), 15);
    EXPECT_EQ(e->Hovered()->Opacity(), 160);
    EXPECT_EQ(e->Hovered()->Radius(), 0u);
    EXPECT_EQ(e->Disabled()->Font()->Color(), TColor(0x474747));
    EXPECT_EQ(e->Sunken()->Font()->Color(), TColor(0x8A8A8A));
    // The pressed caption is drawn with an offset of one in both directions.
    EXPECT_EQ(e->Sunken()->OffsetX(), 1);
    EXPECT_EQ(e->Sunken()->OffsetY(), 1);
    // The raised caption follows the control's font.
    EXPECT_EQ(e->Raised()->Font()->Color(), TColor(0xBBBBBB));
    EXPECT_EQ(button->Caption(), L"Go");
    EXPECT_EQ(button->Hint(), L"Starts");
    EXPECT_TRUE(button->ShowHint());
}

// One combination of the optional arguments; what names the case in a failure message.
struct Partial {
    const char* what;
    bool hasCaption, hasHint, hasDisabled;
};

TEST_F(FactoryTest, ButtonLeavesOutWhatIsNotGiven) {
    const Partial cases[] = {
        {"everything", true, true, true},
        {"no disabled picture", true, true, false},
        {"no caption, no hint", false, false, true},
    };
    for (const Partial& c : cases) {
        SCOPED_TRACE(c.what);
        GsButton* button = nullptr;
        const std::wstring caption = L"Install", hint = L"Install";
        // The two kinds of omission differ: a missing picture is an empty path, a missing caption
        // or hint a null pointer. The temporary path strings live until the call has returned.
        CommonFuncHelper::Instance()->CreateButton(
            form, background.get(), button, 0, 0, Button(L"x_n.png"), Button(L"x_d.png"),
            Button(L"x_o.png"), c.hasDisabled ? Button(L"x_un.png") : std::wstring(),
            c.hasCaption ? &caption : nullptr, c.hasHint ? &hint : nullptr);
        // In the last case hasDisabled is true, so Empty() must be false: leaving out the texts
        // must not cost the button its picture.
        EXPECT_EQ(button->Appearance()->Disabled()->Empty(), !c.hasDisabled);
        EXPECT_FALSE(button->Appearance()->Raised()->Empty());
        EXPECT_FALSE(button->Appearance()->Sunken()->Empty());
        EXPECT_FALSE(button->Appearance()->Hovered()->Empty());
        EXPECT_EQ(button->Caption(), c.hasCaption ? L"Install" : L"");
        EXPECT_EQ(button->ShowHint(), c.hasHint);
        // Each round puts its button at 0, 0 on the same form, so the old one is removed before
        // the next is made.
        delete button;
    }
}

// The file suffixes come in the same order as for the button, but here the second file is the
// hover picture and the third the pressed one. Files 0 to 3 serve the unchecked state and 4 to 7
// repeat the pattern for the checked one, so file 5 is checked hovered.
TEST_F(FactoryTest, CheckBoxTakesHoverSecondAndPressedThirdInBothStates) {
    const std::wstring files[8] = {
        Dialog(L"restart_later_n.png"),   Dialog(L"restart_later_d.png"),
        Dialog(L"restart_later_o.png"),   Dialog(L"restart_later_un.png"),
        Dialog(L"restart_later_d_n.png"), Dialog(L"restart_later_d_d.png"),
        Dialog(L"restart_later_d_o.png"), Dialog(L"restart_later_d_un.png")};
    std::unique_ptr<TBitmap> pictures[8];
    for (int i = 0; i < 8; ++i)
        pictures[i] = Png(files[i]);
    // All 28 pairs are compared, across the two states as well. If an unchecked and a checked
    // picture were equal, a mix-up between the states would go unnoticed.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            ASSERT_FALSE(SamePixels(pictures[i].get(), pictures[j].get())) << i << " " << j;

    GsCheckBox* box = nullptr;
    const std::wstring empty;
    CommonFuncHelper::Instance()->CreateCheckBox(form, background.get(), box, 26, 105, files,
                                                 &empty, &empty);
    ASSERT_NE(box, nullptr);
    // Ties one face of the control to the index of the file it must have come from.
    struct Slot {
        const char* what;
        TBitmap* bitmap;
        int file;
    };
    GsButtonAppearance* u = box->Appearance()->Unchecked();
    GsButtonAppearance* k = box->Appearance()->Checked();
    const Slot slots[] = {
        {"unchecked raised", u->Raised(), 0}, {"unchecked hovered", u->Hovered(), 1},
        {"unchecked sunken", u->Sunken(), 2}, {"unchecked disabled", u->Disabled(), 3},
        {"checked raised", k->Raised(), 4},   {"checked hovered", k->Hovered(), 5},
        {"checked sunken", k->Sunken(), 6},   {"checked disabled", k->Disabled(), 7},
    };
    for (const Slot& s : slots)
        EXPECT_TRUE(SamePixels(s.bitmap, pictures[s.file].get())) << s.what;
    // The eight files cover unchecked and checked only, so the third state has no picture.
    EXPECT_TRUE(box->Appearance()->Gray()->Raised()->Empty());

    EXPECT_EQ(box->Left(), 26);
    EXPECT_EQ(box->Top(), 105);
    // The unchecked normal picture, file 0, sets the size for both states.
    EXPECT_EQ(box->Width(), pictures[0]->Width());
    EXPECT_EQ(box->Height(), pictures[0]->Height());
    EXPECT_EQ(box->Font()->Name(), L"Verdana");
    EXPECT_EQ(box->Font()->Height(), 15);
    EXPECT_EQ(box->Font()->Color(), TColor(0xD2D2D2));
    EXPECT_EQ(box->TextEffect()->Unchecked()->Disabled()->Font()->Color(), TColor(0x474747));
    EXPECT_EQ(box->InputBkgnd(), background.get());
    EXPECT_EQ(box->Caption(), L"");
    EXPECT_TRUE(box->Visible());
    EXPECT_FALSE(box->Checked());
}

TEST_F(FactoryTest, LabelIsTransparentAutoSizedAndHiddenUntilShown) {
    TLabel* label = CommonFuncHelper::Instance()->CreateLabel(form);
    EXPECT_EQ(label->Owner(), form);
    EXPECT_EQ(label->Parent(), form);
    EXPECT_FALSE(label->Visible());
    EXPECT_TRUE(label->Transparent());
    EXPECT_TRUE(label->AutoSize());
    EXPECT_EQ(label->Alignment(), taLeftJustify);
    EXPECT_EQ(label->Font()->Name(), L"Verdana");
    EXPECT_EQ(label->Font()->Height(), 15);
    EXPECT_EQ(label->Font()->Color(), TColor(0xD2D2D2));
    // Auto-sized to the (empty) caption: no width, one line of the font's height.
    EXPECT_EQ(label->Width(), 0);
    // The width has to follow the caption while the label is still hidden, so callers can measure
    // it before showing it.
    label->SetCaption(L"Install");
    EXPECT_GT(label->Width(), 0);
    EXPECT_FALSE(label->Visible()) << "a caption does not show the label";
}

// With the real pointer: a factory button shows its third picture while hovered and its
// second while pressed; a picture button without caption shows its hint.
TEST_F(FactoryTest, PointerShowsHoverAndPressedPicturesAndTheHint) {
    form->Show();
    // Topmost, so that no ordinary window covers the button or takes the pointer. The two flags
    // make the zero position and size count for nothing.
    SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    GsButton* button = nullptr;
    const std::wstring empty, hint = L"Close";
    CommonFuncHelper::Instance()->CreateButton(
        form, background.get(), button, 200, 100, Button(L"x_n.png"), Button(L"x_d.png"),
        Button(L"x_o.png"), Button(L"x_un.png"), &empty, &hint);
    ASSERT_TRUE(Settle(form->Handle()));
    Application->SetHintPause(200);
    // The pointer starts off the button, so the next move really enters it. The button's corner is
    // at 200, 100, which puts 210, 108 ten pixels in and eight down.
    ASSERT_TRUE(wintest::pointer::MoveTo(form->Handle(), 150, 150));
    ASSERT_TRUE(wintest::pointer::MoveTo(form->Handle(), 210, 108));
    EXPECT_TRUE(wintest::PumpUntil([&] { return button->FaceState() == fsHovered; }));
    EXPECT_TRUE(wintest::PumpUntil([&] { return Application->ActiveHintWindow() != nullptr; }));
    // A failed EXPECT above does not end the test, so the hint window can still be null here.
    if (THintWindow* h = Application->ActiveHintWindow()) {
        EXPECT_EQ(h->Caption(), L"Close");
    }
    ASSERT_TRUE(Settle(form->Handle()));
    WindowPixels hovered(form->Handle());

    // The mouse button stays down until the second capture is taken; releasing it earlier would
    // bring back the hover face.
    ASSERT_TRUE(wintest::pointer::Down(1));
    EXPECT_TRUE(wintest::PumpUntil([&] { return button->FaceState() == fsSunken; }));
    ASSERT_TRUE(Settle(form->Handle()));
    WindowPixels pressed(form->Handle());
    ASSERT_TRUE(wintest::pointer::Up(1));
    // Lets the release be handled while the button still exists.
    wintest::PumpFor(100);

    // The faces on the screen differ where the button is: two different pictures were used.
    int differing = 0;
    // The form has no border, so the button's place in the form is also its place in the captured
    // pixels.
    for (int y = 100; y < 100 + button->Height(); ++y)
        for (int x = 200; x < 200 + button->Width(); ++x)
            differing += hovered.At(x, y) != pressed.At(x, y);
    EXPECT_GT(differing, 0);
}

} // namespace
