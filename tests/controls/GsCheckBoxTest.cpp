// The check box: click and space cycles, pictures and captions per check state.
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsCheckBox.h"
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsFocusFrame.h"
#include "platform/TLabel.h"
#include "controls/GsTextRadiationEffect.h"
#include "ControlFixture.h"
#include "Skins.h"
#include <vector>

namespace {

// Drives a real check box window with window messages and checks its state, its pending repaints
// and the pixels read back from it. The fixture creates the box with no size and records the state
// that OnClick sees. The tests then fill the face bitmaps with one flat colour per face, so a
// single captured pixel tells which picture was drawn. Faces are numbered 0 to 5 in the order of
// the array here, and the painted index of the checked set starts at 6. Pictures come first in
// nearly every test, because the box takes its size from the unchecked Raised one.
TBitmap* StateBitmap(GsButtonAppearance* a, int i) {
    TBitmap* all[] = {a->Raised(),   a->Sunken(),  a->Hovered(),
                      a->Disabled(), a->Focused(), a->Active()};
    return all[i];
}

// Red 200 marks the unchecked set and green the face, so the hovered face 2 is RGB(200, 40, 0).
COLORREF UncheckedColor(int face) {
    return RGB(200, 20 * face, 0);
}
// Blue takes the place of red here, so no face of this set shares a colour with the unchecked set:
// face 2 is RGB(0, 40, 200).
COLORREF CheckedColor(int face) {
    return RGB(0, 20 * face, 200);
}

// Reads the state from inside the handler, so a test also proves that the state has already
// changed when OnClick runs. The box pointer must be set before the first click.
struct Clicks {
    std::vector<TCheckBoxState> seen; // State as OnClick sees it
    GsCheckBox* box = nullptr;
    void Click(TObject*) { seen.push_back(box->State()); }
};

class CheckBox : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        // Puts the real pointer at a fixed place on the screen before the box exists, so that
        // every test starts from the same pointer position.
        wintest::pointer::Xdotool(L"mousemove 5 5");
        box = new GsCheckBox(form);
        box->SetParent(form);
        // Width and height stay 0 until an unchecked Raised picture gives the box its size.
        box->SetBounds(20, 30, 0, 0);
        clicks.box = box;
        box->SetOnClick(TNotifyEvent(&clicks, &Clicks::Click));
        // Taken once for the whole test: after a test deletes the box, neither this handle nor
        // Send may be used.
        hwnd = box->Handle();
    }
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(hwnd, msg, wp, lp); }
    // Fills all six faces of one set, using the palette function to give each face its own colour.
    void Load(GsButtonAppearance* set, COLORREF (*color)(int), int w = 100, int h = 24) {
        for (int i = 0; i < 6; ++i)
            skins::Fill(StateBitmap(set, i), w, h, skins::Opaque(color(i)));
    }
    // One full click: enter, press, release, then leave to a point outside the box, so that no
    // hover is carried into the next step.
    void ClickWithMouse() {
        Send(WM_MOUSEMOVE, 0, At(5, 5));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        Send(WM_LBUTTONUP, 0, At(5, 5));
        Send(WM_MOUSEMOVE, 0, At(-30, -30));
    }
    // Fixes the caption's font and colour, so that a test can search a capture for exactly this
    // text colour.
    void UseTestFont() {
        box->Font()->SetName(L"Tahoma");
        box->Font()->SetHeight(14);
        box->Font()->SetColor(RGB(20, 20, 20));
    }

    GsCheckBox* box = nullptr;
    HWND hwnd = nullptr;
    Clicks clicks;
};

} // namespace

// With AllowGrayed the order is unchecked, grayed, checked and round again; without it a grayed
// box goes to checked and then alternates between two states.
TEST_F(CheckBox, ClicksCycleThroughTheStates) {
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    struct Case {
        bool allowGrayed;
        TCheckBoxState start;
        std::vector<TCheckBoxState> after;
    } cases[] = {
        {false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}},
        {true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked}},
        {false, cbGrayed, {cbChecked, cbUnchecked}},
        {true, cbChecked, {cbUnchecked, cbGrayed}},
    };
    for (const Case& c : cases) {
        box->SetAllowGrayed(c.allowGrayed);
        box->SetState(c.start);
        // Cleared after the state is set, so that the list holds only what this case's clicks
        // report; the comparison then covers their number as well as their order.
        clicks.seen.clear();
        for (size_t i = 0; i < c.after.size(); ++i)
            ClickWithMouse();
        EXPECT_EQ(clicks.seen, c.after) << "AllowGrayed " << c.allowGrayed << " from " << c.start;
    }
}

// Grayed reads as not checked, so setting false on a grayed box changes nothing and leaves it
// grayed, while setting true makes it checked.
TEST_F(CheckBox, CheckedPropertyOverTheThreeStates) {
    struct Case {
        TCheckBoxState start;
        bool set;
        TCheckBoxState result;
        bool invalidates;
    } cases[] = {
        {cbGrayed, false, cbGrayed, false},       {cbGrayed, true, cbChecked, true},
        {cbChecked, true, cbChecked, false},      {cbChecked, false, cbUnchecked, true},
        {cbUnchecked, false, cbUnchecked, false},
    };
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    for (const Case& c : cases) {
        box->SetState(c.start);
        EXPECT_EQ(box->Checked(), c.start == cbChecked);
        // Works off the repaint that SetState may have asked for; otherwise PaintPending below
        // could report that one instead of the one from SetChecked.
        UpdateWindow(hwnd);
        SettlePaints(hwnd);
        box->SetChecked(c.set);
        EXPECT_EQ(box->State(), c.result) << c.start << " := " << c.set;
        EXPECT_EQ(PaintPending(hwnd), c.invalidates) << c.start << " := " << c.set;
    }
    EXPECT_TRUE(clicks.seen.empty()) << "setting the state is not a click";
}

TEST_F(CheckBox, SpaceTogglesOncePerCharacterEnterNever) {
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    box->SetFocus();
    Send(WM_KEYDOWN, VK_SPACE, 1);
    Send(WM_CHAR, L' ', 1);
    EXPECT_EQ(box->State(), cbChecked);
    // Bit 30 says that the key was already down, as in a held key. The second character still
    // toggles, so the two characters give two clicks and the box is unchecked again.
    Send(WM_KEYDOWN, VK_SPACE, 1 | (1 << 30)); // auto-repeat
    Send(WM_CHAR, L' ', 1 | (1 << 30));
    EXPECT_EQ(box->State(), cbUnchecked);
    Send(WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(clicks.seen.size(), 2u);

    // Enter goes through the same three messages and must leave both the state and the click count
    // alone.
    Send(WM_KEYDOWN, VK_RETURN, 1);
    Send(WM_CHAR, L'\r', 1);
    Send(WM_KEYUP, VK_RETURN, 1);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(clicks.seen.size(), 2u);

    // The handler receives the key by reference, and setting it to 0 takes the character away
    // before the box acts on it.
    struct Swallow {
        void KeyPress(TObject*, wchar_t& Key) { Key = 0; }
    } swallow;
    box->SetOnKeyPress(TKeyPressEvent(&swallow, &Swallow::KeyPress));
    Send(WM_CHAR, L' ', 1);
    EXPECT_EQ(box->State(), cbUnchecked) << "a handler that clears the key stops the toggle";
}

TEST_F(CheckBox, FaceComesFromTheCheckStateSet) {
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    Load(box->Appearance()->Checked(), CheckedColor);
    // The expected index is the face number, plus 6 for the checked set: checked and hovered is 6
    // + 2 = 8. A grayed box uses the unchecked set, so hovered it gives 2.
    struct Case {
        TCheckBoxState state;
        bool hover;
        COLORREF color;
        int used;
    } cases[] = {
        {cbUnchecked, false, UncheckedColor(0), 0}, {cbUnchecked, true, UncheckedColor(2), 2},
        {cbChecked, false, CheckedColor(0), 6},     {cbChecked, true, CheckedColor(2), 8},
        {cbGrayed, true, UncheckedColor(2), 2},
    };
    for (const Case& c : cases) {
        box->SetState(c.state);
        if (c.hover)
            Send(WM_MOUSEMOVE, 0, At(5, 5));
        UpdateWindow(hwnd);
        EXPECT_EQ(wintest::Capture(hwnd).At(3, 3), c.color) << c.state << " " << c.hover;
        EXPECT_EQ(box->LastPaintedIndex(), c.used) << c.state << " " << c.hover;
        // Moves out again, since the next case may expect the face without hover.
        Send(WM_MOUSEMOVE, 0, At(-30, -30));
    }
}

TEST_F(CheckBox, OnlyTheShownBitmapInvalidates) {
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    Load(box->Appearance()->Checked(), CheckedColor);
    box->SetState(cbChecked);
    Send(WM_MOUSEMOVE, 0, At(5, 5));
    // The cases below rest on the checked, hovered picture being the one shown.
    ASSERT_EQ(box->LastPaintedIndex(), 8);
    struct Case {
        const char* what;
        TBitmap* changed;
        bool invalidates;
    } cases[] = {
        {"shown Checked.Hovered", box->Appearance()->Checked()->Hovered(), true},
        {"Unchecked.Hovered", box->Appearance()->Unchecked()->Hovered(), false},
        {"Gray.Hovered", box->Appearance()->Gray()->Hovered(), false},
        {"Checked.Sunken", box->Appearance()->Checked()->Sunken(), false},
    };
    for (const Case& c : cases) {
        SettlePaints(hwnd);
        // The size differs from the loaded 100 x 24, so the bitmap changes in its dimensions as
        // well as its pixels.
        skins::Fill(c.changed, 101, 25, skins::Opaque(RGB(1, 2, 3))); // a new picture
        EXPECT_EQ(PaintPending(hwnd), c.invalidates) << c.what;
    }
}

TEST_F(CheckBox, CaptionEffectFollowsTheCheckState) {
    // Checked has no pictures: a checked box looks unchecked but keeps its own captions.
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    // A black picture in the Gray set would show up if a grayed box were painted from it; the
    // grayed case still expects the unchecked colour and index 0.
    skins::Fill(box->Appearance()->Gray()->Raised(), 100, 24, skins::Opaque(RGB(0, 0, 0)));
    UseTestFont();
    box->TextEffect()->Checked()->Raised()->Font()->SetColor(RGB(250, 250, 250));
    box->SetCaption(L"Restart later.");
    // The unchecked caption keeps the box's own font colour, the checked one takes the colour set
    // on its effect, and the grayed one is drawn in the system's gray without being set here.
    struct Case {
        TCheckBoxState state;
        COLORREF text;
    } cases[] = {{cbUnchecked, RGB(20, 20, 20)},
                 {cbChecked, RGB(250, 250, 250)},
                 {cbGrayed, ColorToRGB(clGray)}};
    for (const Case& c : cases) {
        box->SetState(c.state);
        UpdateWindow(hwnd);
        // The capture may hold only the face colour and the text colour, so a caption with
        // smoothed edges would fail the count of other pixels.
        wintest::Capture shot(hwnd);
        EXPECT_EQ(shot.At(1, 1), UncheckedColor(0)) << c.state;
        EXPECT_FALSE(shot.Where(c.text).empty()) << c.state;
        EXPECT_EQ(shot.CountOther(UncheckedColor(0), c.text), 0) << c.state;
        EXPECT_EQ(box->LastPaintedIndex(), 0) << c.state;
    }
}

// The larger checked picture comes first and must leave the width at 0. The unchecked one then
// sets the size and keeps the position: 20 + 110 = 130 and 30 + 22 = 52.
TEST_F(CheckBox, SizesToTheUncheckedRaisedPicture) {
    skins::Fill(box->Appearance()->Checked()->Raised(), 150, 40, skins::Opaque(RGB(1, 1, 1)));
    EXPECT_EQ(box->Width(), 0);
    skins::Fill(box->Appearance()->Unchecked()->Raised(), 110, 22, skins::Opaque(RGB(1, 1, 1)));
    EXPECT_EQ(box->BoundsRect(), TRect(20, 30, 130, 52));
}

TEST_F(CheckBox, SetTextEffectCopiesAndAlwaysInvalidates) {
    Load(box->Appearance()->Unchecked(), UncheckedColor);
    GsCheckBoxOuterGlowTextEffect other;
    other.Checked()->Hovered()->SetRadius(4);
    UpdateWindow(hwnd);
    SettlePaints(hwnd);
    box->SetTextEffect(&other);
    EXPECT_TRUE(PaintPending(hwnd));
    EXPECT_EQ(box->TextEffect()->Checked()->Hovered()->Radius(), 4u);
    // The box keeps an effect object of its own and takes over only the values, so the local one
    // may go away afterwards.
    EXPECT_NE(box->TextEffect(), &other);
    UpdateWindow(hwnd);
    SettlePaints(hwnd);
    box->SetTextEffect(&other); // the same values again
    EXPECT_TRUE(PaintPending(hwnd));
}

// A focused face that the skin has a picture of its own for shows that picture; one it lacks
// (it falls back to another face's picture, which shows no focus) shows a dotted frame round
// the box and its label, drawn on the parent, gone again when the focus leaves.
TEST_F(CheckBox, FocusShowsItsOwnPictureOrADottedFrameRoundBoxAndLabel) {
    // The fixture's box would lie at the same place as the boxes made below. From here on hwnd and
    // clicks.box point to something that is gone.
    delete box;
    box = nullptr;
    TLabel* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption(L"Restart later.");
    label->SetBounds(130, 34, 90, 16);
    // Leaves out fsActive as well as fsFocused, so neither of the two faces with focus has a
    // picture.
    const int allButFocused =
        (1 << fsRaised) | (1 << fsSunken) | (1 << fsHovered) | (1 << fsDisabled);
    struct Case {
        const char* what;
        int pictures; // the faces the skin has, one bit each
        bool hovered;
        bool framed;
    };
    const Case cases[] = {
        {"no focused pictures, focused", allButFocused, false, true},
        {"no focused pictures, focused and hovered", allButFocused, true, true},
        {"a focused picture, focused", allButFocused | (1 << fsFocused), false, false},
        {"a focused picture but none for focused and hovered", allButFocused | (1 << fsFocused),
         true, true},
        {"both, focused and hovered", 0x3F, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box for each case starts without pictures, so a face missing from the mask is
        // really missing.
        GsCheckBox* b = new GsCheckBox(form);
        b->SetParent(form);
        b->SetBounds(20, 30, 0, 0);
        for (int i = 0; i < 6; ++i)
            if (c.pictures & (1 << i))
                skins::Fill(StateBitmap(b->Appearance()->Unchecked(), i), 100, 24,
                            skins::Opaque(UncheckedColor(i)));
        b->SetFocusLabel(label);
        const HWND boxWindow = b->Handle();
        const HWND formWindow = form->Handle();
        // The focus has to be off the box for the first capture, which is the picture without a
        // frame that all later ones are compared with.
        form->SetFocus();
        UpdateWindow(formWindow);
        UpdateWindow(boxWindow);
        const wintest::Capture before(formWindow);

        b->SetFocus();
        if (c.hovered)
            SendMessageW(boxWindow, WM_MOUSEMOVE, 0, At(5, 5));
        UpdateWindow(boxWindow);
        UpdateWindow(formWindow);
        ASSERT_TRUE(b->Focused());
        // Focus and hover together are a face of their own, fsActive, which is why a focused
        // picture alone does not cover the hovered case.
        EXPECT_EQ(b->FaceState(), c.hovered ? fsActive : fsFocused);
        const wintest::Capture focused(formWindow);

        // The frame lies 2 pixels outside box and label together.
        const RECT around{18, 28, label->Left() + label->Width() + 2, 56};
        int changed = 0, perimeter = 0;
        auto ring = [&](const wintest::Capture& shot, int x, int y) {
            ++perimeter;
            changed += shot.At(x, y) != before.At(x, y) ? 1 : 0;
        };
        for (int x = around.left; x < around.right; ++x) {
            ring(focused, x, around.top);
            ring(focused, x, around.bottom - 1);
        }
        // Starts and ends one row further in, because the horizontal edges have already counted
        // the corners.
        for (int y = around.top + 1; y < around.bottom - 1; ++y) {
            ring(focused, around.left, y);
            ring(focused, around.right - 1, y);
        }
        if (c.framed) {
            // Dotted: every other pixel.
            EXPECT_GE(changed, perimeter / 2 - 4) << "of " << perimeter;
            ASSERT_NE(b->FocusCue(), nullptr);
            EXPECT_TRUE(b->FocusCue()->Visible());
            EXPECT_EQ(b->FocusCue()->BoundsRect(), TRect(around));
        } else {
            EXPECT_EQ(changed, 0);
        }
        // Nothing changes just outside the frame.
        int outside = 0;
        for (int x = around.left - 1; x <= around.right; ++x)
            for (LONG y : {around.top - 1, around.bottom})
                outside += focused.At(x, y) != before.At(x, y) ? 1 : 0;
        for (int y = around.top; y < around.bottom; ++y)
            for (LONG x : {around.left - 1, around.right})
                outside += focused.At(x, y) != before.At(x, y) ? 1 : 0;
        EXPECT_EQ(outside, 0);

        // Ends the hover before the last capture, so that only the loss of focus is left to
        // explain a difference.
        SendMessageW(boxWindow, WM_MOUSEMOVE, 0, At(-30, -30));
        // The form keeps the focus itself (otherwise its active control takes it back).
        form->SetActiveControl(nullptr);
        form->SetFocus();
        ASSERT_FALSE(b->Focused());
        UpdateWindow(formWindow);
        const wintest::Capture after(formWindow);
        int left = 0;
        for (int x = around.left; x < around.right; ++x)
            left += after.At(x, around.top) != before.At(x, around.top) ? 1 : 0;
        EXPECT_EQ(left, 0) << "the frame goes with the focus";
        // Removed before the next case puts its own box at the same place.
        delete b;
    }
}
