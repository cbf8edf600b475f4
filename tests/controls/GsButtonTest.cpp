// The push button's faces read back from its window: pictures, fall-backs, caption effects,
// composition over the background, layout, sizing and clicks.
#include "controls/GsButton.h"
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsFocusFrame.h"
#include "controls/GsTextMargins.h"
#include "controls/GsTextRadiationEffect.h"
#include "ControlFixture.h"
#include "Skins.h"
#include <cstring>
#include <functional>
#include <set>

namespace {

// Indexed by face state, in the same order as the pictures in StateBitmap. The six colours differ
// from one another, so one pixel of a capture tells which picture was painted.
const COLORREF kStateColor[6] = {RGB(200, 40, 40),   RGB(40, 160, 40), RGB(40, 40, 200),
                                 RGB(120, 120, 120), RGB(200, 160, 0), RGB(0, 160, 160)};

// Turns a face state into its picture. The order of the array has to match the fs constants,
// because the tests use one number for the state, the picture, the colour and the bit in a
// LoadStates mask. There is no range check: i must lie in 0 to 5.
TBitmap* StateBitmap(GsButtonAppearance* a, int i) {
    TBitmap* all[] = {a->Raised(),   a->Sunken(),  a->Hovered(),
                      a->Disabled(), a->Focused(), a->Active()};
    return all[i];
}

// Makes two captures' pixel lists comparable whatever order they were gathered in, and shifts them
// on the way. With dx = dy = 1 the point (10, 12) becomes (11, 13), so a caption that moved by one
// pixel equals the shifted set of the unmoved one.
std::set<std::pair<int, int>> PointSet(const std::vector<POINT>& pts, int dx = 0, int dy = 0) {
    std::set<std::pair<int, int>> s;
    for (POINT p : pts)
        s.insert({p.x + dx, p.y + dy});
    return s;
}

// The pixels of a shot against a face of one colour (and its caption's): those on the line of
// the focus frame inside Face, how many of them differ, and how many off it differ.
struct FrameCount {
    // lineChanged is a part of line, so the two together tell how densely the frame is drawn;
    // offChanged counts over the rest of the shot.
    int line = 0, lineChanged = 0, offChanged = 0;
};
// Walks the whole shot, not just Face, so stray pixels beyond a small picture land in offChanged
// too. The line is the one-pixel border of Face shrunk by the inset. Were the inset 3, a 120x40
// face would give a 114x34 ring with 2 * (114 + 34) - 4 = 292 pixels on the line.
FrameCount CountFrame(const wintest::Capture& shot, RECT Face, COLORREF face, COLORREF text) {
    const int in = GsButton::FocusInset;
    const RECT ring{Face.left + in, Face.top + in, Face.right - in, Face.bottom - in};
    FrameCount n;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const bool inside =
                x >= ring.left && x < ring.right && y >= ring.top && y < ring.bottom;
            // The right and bottom edges of a RECT are exclusive, so the last column and row of
            // the ring are one less.
            const bool onLine = inside && (x == ring.left || x == ring.right - 1 || y == ring.top ||
                                           y == ring.bottom - 1);
            // Exact comparison: a pixel blended between face and caption colour counts as changed.
            // A caller without a caption passes the face colour twice.
            const bool changed = shot.At(x, y) != face && shot.At(x, y) != text;
            n.line += onLine ? 1 : 0;
            n.lineChanged += onLine && changed ? 1 : 0;
            n.offChanged += !onLine && changed ? 1 : 0;
        }
    return n;
}

class Button : public ControlWindow {
protected:
    // The base SetUp has to run first, since it creates the form that owns and parents the button.
    // The position (30, 20) is the offset the background tests add: button pixel (x, y) lies over
    // background pixel (30 + x, 20 + y).
    void SetUp() override {
        ControlWindow::SetUp();
        // Parks the real pointer away from the form, which starts at (820, 640), so that hovering
        // comes from the messages a test sends.
        wintest::pointer::Xdotool(L"mousemove 5 5");
        button = new GsButton(form);
        button->SetParent(form);
        button->SetLeft(30);
        button->SetTop(20);
        // Fetched after SetParent, as a child window needs its parent. Send and the captures use
        // this stored handle for the whole test.
        hwnd = button->Handle();
    }
    // SendMessageW returns after the window has handled the message, so a test may check the
    // result on its next line. It changes neither the pointer position nor the thread's key state.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(hwnd, msg, wp, lp); }
    // Bit i of the mask stands for face state i: 1 loads Raised alone, 0x3F loads the six.
    // Pictures whose bit is clear are left as they are, not emptied, so a test that reloads must
    // clear old ones itself. A colors array passed in needs six entries even if the mask picks
    // fewer.
    void LoadStates(unsigned mask, int w = 120, int h = 40, const COLORREF* colors = kStateColor) {
        for (int i = 0; i < 6; ++i)
            if (mask & (1u << i))
                skins::Fill(StateBitmap(button->Appearance(), i), w, h, skins::Opaque(colors[i]));
    }
    // Gives the caption a known colour that the tests then search for in the captures; RGB(20, 20,
    // 20) in their expectations is this one.
    void UseTestFont() {
        button->Font()->SetName(L"Tahoma");
        button->Font()->SetHeight(14);
        button->Font()->SetColor(RGB(20, 20, 20));
    }
    // Real messages that bring the button into a face state.
    void Drive(int state) {
        // Expects the button to start out raised: neither hovered, pressed, focused nor disabled.
        // Each case adds just what its state needs, so run Undrive between two calls.
        switch (state) {
        case fsRaised:
            UpdateWindow(hwnd);
            break;
        // Pressed without SetFocus on purpose: a button that is focused, hovered and pressed shows
        // Active, not Sunken.
        case fsSunken:
            Send(WM_MOUSEMOVE, 0, At(10, 10));
            Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
            break;
        case fsHovered:
            Send(WM_MOUSEMOVE, 0, At(10, 10));
            break;
        case fsDisabled:
            button->SetEnabled(false);
            UpdateWindow(hwnd);
            break;
        case fsFocused:
            button->SetFocus();
            break;
        case fsActive:
            button->SetFocus();
            Send(WM_MOUSEMOVE, 0, At(10, 10));
            break;
        }
    }
    // Back to Raised the way a user would get there.
    void Undrive() {
        // The release comes before the move, to end the press first, and lies outside the button
        // so that it does not count as a click.
        Send(WM_LBUTTONUP, 0, At(500, 500));
        // Ends the hover. The negative coordinates travel as 16-bit words, -50 as 0xFFCE.
        Send(WM_MOUSEMOVE, 0, At(-50, -50));
        button->SetEnabled(true);
        // Takes the focus off the button, unless the form still has an active control, which then
        // gets it back. A test that needs the button unfocused clears that first.
        form->SetFocus();
        UpdateWindow(hwnd);
    }

    GsButton* button = nullptr;
    HWND hwnd = nullptr;
};

} // namespace

// Checks the logical state and the painted picture apart: FaceState() is what the interaction asks
// for, LastPaintedIndex() the picture used. They agree here because each state has its own
// picture.
TEST_F(Button, EachFaceStateShowsItsPicture) {
    LoadStates(0x3F);
    for (int state = 0; state < 6; ++state) {
        Drive(state);
        EXPECT_EQ(button->FaceState(), state);
        EXPECT_EQ(button->LastPaintedIndex(), state);
        wintest::Capture shot(hwnd);
        EXPECT_EQ(shot.At(2, 2), kStateColor[state]) << "state " << state;
        // Close to the far corner of the 120x40 face; with the pixel at (2, 2) it shows that the
        // picture spans the button.
        EXPECT_EQ(shot.At(117, 37), kStateColor[state]) << "state " << state;
        Undrive();
    }
}

// Pins down which condition wins when several hold: disabled beats hovered, and focus beats a
// mouse press or a held Space. With the six pictures loaded, the expected colour is that of the
// state itself.
TEST_F(Button, InteractionRulesPickTheFace) {
    LoadStates(0x3F);
    struct Case {
        const char* what;
        std::function<void()> drive;
        int state;
    } cases[] = {
        {"space held", [&] { Send(WM_KEYDOWN, VK_SPACE, 1); }, fsSunken},
        {"enter held", [&] { Send(WM_KEYDOWN, VK_RETURN, 1); }, fsSunken},
        {"pressed, dragged out",
         [&] {
             Send(WM_MOUSEMOVE, 0, At(10, 10));
             Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
             // Leaving with the mouse button down shows Raised, though the press is not over yet;
             // the next case moves back in and gets Sunken again without a second button-down
             // message.
             Send(WM_MOUSEMOVE, MK_LBUTTON, At(-10, 10));
         },
         fsRaised},
        {"pressed, dragged out and back",
         [&] {
             Send(WM_MOUSEMOVE, 0, At(10, 10));
             Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
             Send(WM_MOUSEMOVE, MK_LBUTTON, At(-10, 10));
             Send(WM_MOUSEMOVE, MK_LBUTTON, At(12, 10));
         },
         fsSunken},
        {"focused, hovered and pressed",
         [&] {
             button->SetFocus();
             Send(WM_MOUSEMOVE, 0, At(10, 10));
             Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
         },
         fsActive},
        {"focused with space held",
         [&] {
             button->SetFocus();
             Send(WM_KEYDOWN, VK_SPACE, 1);
         },
         fsFocused},
        {"disabled while hovered",
         [&] {
             Send(WM_MOUSEMOVE, 0, At(10, 10));
             button->SetEnabled(false);
             UpdateWindow(hwnd);
         },
         fsDisabled},
    };
    for (const Case& c : cases) {
        c.drive();
        EXPECT_EQ(button->FaceState(), c.state) << c.what;
        EXPECT_EQ(wintest::Capture(hwnd).At(5, 5), kStateColor[c.state]) << c.what;
        // Sent after each case, also those that held no key, so that a held key cannot leak into
        // the next one.
        Send(WM_KEYUP, VK_SPACE, 1);
        Send(WM_KEYUP, VK_RETURN, 1);
        Undrive();
    }
}

// With just Raised and Hovered loaded, Sunken, Focused and Active borrow the Hovered picture, and
// Disabled borrows Raised. The caption effect follows the borrowed picture rather than the state,
// hence white text on a pressed button and dark text on a disabled one.
TEST_F(Button, LookupFallBacksChoosePictureAndCaptionEffect) {
    UseTestFont();
    button->TextEffect()->Hovered()->Font()->SetColor(clWhite);
    button->SetCaption(L"Install");
    LoadStates((1 << fsRaised) | (1 << fsHovered));
    struct Case {
        int state, used;
        COLORREF text;
    } cases[] = {
        {fsRaised, fsRaised, RGB(20, 20, 20)},      {fsSunken, fsHovered, RGB(255, 255, 255)},
        {fsHovered, fsHovered, RGB(255, 255, 255)}, {fsDisabled, fsRaised, RGB(20, 20, 20)},
        {fsFocused, fsHovered, RGB(255, 255, 255)}, {fsActive, fsHovered, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        Drive(c.state);
        EXPECT_EQ(button->FaceState(), c.state);
        EXPECT_EQ(button->LastPaintedIndex(), c.used) << "state " << c.state;
        wintest::Capture shot(hwnd);
        EXPECT_EQ(shot.At(2, 2), kStateColor[c.used]) << "state " << c.state;
        EXPECT_FALSE(shot.Where(c.text).empty()) << "state " << c.state;
        // A focused face shown by another face's picture adds the dotted focus frame.
        const bool framed = c.state == fsFocused || c.state == fsActive;
        // The caption colour is passed along so that the glyphs are not taken for frame pixels;
        // what still differs from the face must then lie on the frame line.
        const FrameCount n = CountFrame(shot, RECT{0, 0, 120, 40}, kStateColor[c.used], c.text);
        EXPECT_EQ(n.offChanged, 0) << "state " << c.state;
        EXPECT_EQ(n.lineChanged > 0, framed) << "state " << c.state;
        Undrive();
    }
}

// The six faces share one colour, so whatever changes between the captures comes from the caption
// effect. The Raised capture serves as reference: its glyph pixels are compared with those of the
// other states, and its bounding box limits where the glow may lie.
TEST_F(Button, CaptionEffectOfEachState) {
    const COLORREF face = RGB(60, 90, 140);
    const COLORREF faces[6] = {face, face, face, face, face, face};
    LoadStates(0x3F, 120, 40, faces);
    UseTestFont();
    // As the control factory configures a button, with a visible glow on Hovered.
    GsButtonOuterGlowTextEffect* fx = button->TextEffect();
    fx->Hovered()->Font()->SetColor(clWhite);
    fx->Hovered()->SetOpacity(160);
    fx->Hovered()->SetRadius(3);
    fx->Hovered()->SetColor(RGB(255, 210, 0));
    fx->Sunken()->Font()->SetColor(RGB(0x8A, 0x8A, 0x8A));
    fx->Sunken()->SetOffsetX(1);
    fx->Sunken()->SetOffsetY(1);
    button->SetCaption(L"Install");

    Drive(fsRaised);
    wintest::Capture raised(hwnd);
    auto text = raised.Where(RGB(20, 20, 20));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(raised.CountOther(face, RGB(20, 20, 20)), 0) << "no glow on Raised";
    // Taken from the plain caption, before a glow could widen it.
    RECT box = wintest::Bounds(text);

    Drive(fsSunken);
    wintest::Capture sunken(hwnd);
    EXPECT_EQ(PointSet(sunken.Where(RGB(0x8A, 0x8A, 0x8A))), PointSet(text, 1, 1))
        << "the pressed caption moves one pixel right and down";
    Undrive();

    Drive(fsDisabled);
    wintest::Capture disabled(hwnd);
    // No effect is set up for Disabled in this test, so the grey system colour is what the button
    // uses without one.
    EXPECT_EQ(PointSet(disabled.Where(ColorToRGB(clGrayText))), PointSet(text))
        << "the disabled caption is grey, in place";
    Undrive();

    Drive(fsHovered);
    wintest::Capture hovered(hwnd);
    // The glow must not cover or move the caption: its white pixels are the very ones that were
    // dark on Raised.
    EXPECT_EQ(PointSet(hovered.Where(RGB(255, 255, 255))), PointSet(text));
    int glow = 0, stray = 0;
    for (int y = 0; y < hovered.Height(); ++y)
        for (int x = 0; x < hovered.Width(); ++x) {
            COLORREF c = hovered.At(x, y);
            if (c == face || c == RGB(255, 255, 255))
                continue;
            // Four pixels around the caption, one more than the glow radius of 3 set above.
            bool inHalo =
                x >= box.left - 4 && x < box.right + 4 && y >= box.top - 4 && y < box.bottom + 4;
            // Blending RGB(255, 210, 0) into the face RGB(60, 90, 140) raises red and lowers blue;
            // at half strength it gives about (157, 150, 70). A pixel that fails this test or lies
            // outside the halo counts as stray.
            bool tinted = GetRValue(c) > GetRValue(face) && GetBValue(c) < GetBValue(face);
            (inHalo && tinted ? glow : stray)++;
        }
    EXPECT_GT(glow, 20) << "a yellow halo around the white caption";
    EXPECT_EQ(stray, 0);
}

TEST_F(Button, ComposesOverTheBackgroundBeneath) {
    // Left half transparent, right half half-transparent orange.
    TBitmap* raised = button->Appearance()->Raised();
    // Loading Raised also gives the button its size, 40x24, which the sample points below rely on.
    skins::Fill(raised, 40, 24, skins::Bgra{0, 0, 0, 0});
    for (int y = 0; y < 24; ++y)
        for (int x = 20; x < 40; ++x)
            std::memcpy(static_cast<std::uint8_t*>(raised->ScanLine(y)) + x * 4, "\x32\x64\xC8\x80",
                        4); // B 50, G 100, R 200, A 128
    // The fixture keeps ownership. TearDown deletes the form before the fixture's members are
    // destroyed, so the bitmap outlives the form.
    button->SetInputBkgnd(background.get());
    ASSERT_EQ(button->Width(), 40);
    wintest::Capture shot(hwnd);
    // Alpha 0 must leave the background untouched: button pixel (5, 7) shows background pixel (35,
    // 27), that is RGB(35, 27, 77).
    for (POINT p : {POINT{0, 0}, POINT{5, 7}, POINT{19, 23}})
        EXPECT_EQ(shot.At(p.x, p.y), BackgroundAt(30 + p.x, 20 + p.y)) << p.x << "," << p.y;
    // Source-over with the picture's colour not premultiplied, cut to an integer at the end. At
    // (20, 0) the background is RGB(50, 20, 77), so red is 200 * 128/255 + 50 * 127/255 = 125.29,
    // giving 125; green comes to 60 and blue to 63.
    auto mix = [](int s, int d) { return static_cast<int>(s * (128 / 255.0) + d * (127 / 255.0)); };
    for (POINT p : {POINT{20, 0}, POINT{33, 11}, POINT{39, 23}}) {
        COLORREF bg = BackgroundAt(30 + p.x, 20 + p.y);
        EXPECT_EQ(shot.At(p.x, p.y),
                  RGB(mix(200, GetRValue(bg)), mix(100, GetGValue(bg)), mix(50, GetBValue(bg))))
            << p.x << "," << p.y;
    }
}

// Blending needs both a background and a 32-bit picture. Each case takes one of the two away and
// expects the stored colour unchanged: the bytes 10, 20, 230 in blue, green, red order read back
// as RGB(230, 20, 10).
TEST_F(Button, PlainFaceWithoutBackgroundOrAlpha) {
    struct Case {
        const char* what;
        bool withBackground;
        TPixelFormat format;
    } cases[] = {{"32-bit face, no background", false, pf32bit},
                 {"24-bit face over a background", true, pf24bit}};
    for (const Case& c : cases) {
        // Colour bytes with a low alpha: shown as they are, not blended.
        skins::Fill(button->Appearance()->Raised(), 30, 20, skins::Bgra{10, 20, 230, 40});
        // Has to follow the fill, which writes pixels with an alpha; the second case then drops
        // that alpha by going to 24 bits.
        button->Appearance()->Raised()->SetPixelFormat(c.format);
        button->SetInputBkgnd(c.withBackground ? background.get() : nullptr);
        UpdateWindow(hwnd);
        EXPECT_EQ(wintest::Capture(hwnd).At(4, 4), RGB(230, 20, 10)) << c.what;
    }
}

// Raised sets the button to 60x30 while the hovered picture is just 20x10. It is drawn unscaled at
// the top left, and the rest must show the background instead of remains of the Raised face.
TEST_F(Button, StateBitmapSmallerThanTheControlShowsTheBackgroundBeyondIt) {
    skins::Fill(button->Appearance()->Raised(), 60, 30, skins::Opaque(RGB(200, 0, 0)));
    skins::Fill(button->Appearance()->Hovered(), 20, 10, skins::Opaque(RGB(0, 200, 0)));
    button->SetInputBkgnd(background.get());
    Drive(fsHovered);
    wintest::Capture shot(hwnd);
    EXPECT_EQ(shot.At(3, 3), RGB(0, 200, 0));
    EXPECT_EQ(shot.At(19, 9), RGB(0, 200, 0));
    // First column past the picture, whose last one is 19. With the button at (30, 20), the point
    // (20, 9) lies over background (50, 29).
    EXPECT_EQ(shot.At(20, 9), BackgroundAt(50, 29));
    EXPECT_EQ(shot.At(59, 29), BackgroundAt(89, 49));
}

// Goes from no picture to a resized one, each step building on the size left by the one before, so
// the order of the steps matters.
TEST_F(Button, TakesTheSizeOfItsRaisedPicture) {
    EXPECT_EQ(button->Width(), 0);
    skins::Fill(button->Appearance()->Hovered(), 90, 50, skins::Opaque(RGB(1, 1, 1)));
    EXPECT_EQ(button->Width(), 0) << "only Raised sizes the button";
    skins::Fill(button->Appearance()->Raised(), 70, 30, skins::Opaque(RGB(1, 1, 1)));
    // A 70x30 picture at (30, 20) gives right 100 and bottom 50; the position stays.
    EXPECT_EQ(button->BoundsRect(), TRect(30, 20, 100, 50));
    button->SetAutoSize(false);
    skins::Fill(button->Appearance()->Raised(), 64, 26, skins::Opaque(RGB(1, 1, 1)));
    EXPECT_EQ(button->BoundsRect(), TRect(30, 20, 94, 46)) << "also without AutoSize";
    button->SetAutoSize(true);
    // The new position is taken but the size is not: (10, 12) plus the 64x26 picture gives (74,
    // 38).
    button->SetBounds(10, 12, 200, 100);
    EXPECT_EQ(button->BoundsRect(), TRect(10, 12, 74, 38)) << "AutoSize keeps the Raised size";
    RECT rc;
    // Asks the window itself, so the size held by the control and the real one cannot drift apart
    // unnoticed.
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(rc.right, 64);
    EXPECT_EQ(rc.bottom, 26);
}

// The button stays pressed through the loop, so Sunken is the shown picture and the other two are
// not. Raised is left out, as changing it also resizes the button.
TEST_F(Button, ChangingTheShownPictureInvalidates) {
    LoadStates(0x3F);
    Drive(fsSunken);
    ASSERT_EQ(button->LastPaintedIndex(), fsSunken);
    struct Case {
        int changed;
        bool invalidates;
    } cases[] = {{fsSunken, true}, {fsHovered, false}, {fsDisabled, false}};
    for (const Case& c : cases) {
        // Drops what is already pending, so that a paint found afterwards comes from this change
        // alone.
        SettlePaints(hwnd);
        // A new picture of another size, as loading a skin file gives.
        skins::Fill(StateBitmap(button->Appearance(), c.changed), 121, 41,
                    skins::Opaque(RGB(9, 9, 9)));
        EXPECT_EQ(PaintPending(hwnd), c.invalidates) << "changed " << c.changed;
    }
    Undrive();
    ASSERT_EQ(button->LastPaintedIndex(), fsRaised);
    SettlePaints(hwnd);
    // The same picture that invalidated in the loop no longer does once Raised is shown. Its size
    // differs again from the 121x41 loaded there, so this is a real change.
    skins::Fill(button->Appearance()->Sunken(), 122, 42, skins::Opaque(RGB(8, 8, 8)));
    EXPECT_FALSE(PaintPending(hwnd)) << "Sunken is not shown";
}

// The rows depend on their order: each "same" row sets the value a new button already has, and the
// "new" row after it changes that value. Putting a "new" row first would turn its partner into a
// change.
TEST_F(Button, PropertyChangesInvalidateOnlyWhenTheValueChanges) {
    LoadStates(1);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool invalidates;
    } cases[] = {
        {"same alignment", [&] { button->SetAlignment(taCenter); }, false},
        {"new alignment", [&] { button->SetAlignment(taLeftJustify); }, true},
        {"same layout", [&] { button->SetLayout(tlCenter); }, false},
        {"new layout", [&] { button->SetLayout(tlBottom); }, true},
        {"same word wrap", [&] { button->SetWordWrap(false); }, false},
        {"new word wrap", [&] { button->SetWordWrap(true); }, true},
        {"font", [&] { button->Font()->SetColor(clRed); }, false},
    };
    for (const Case& c : cases) {
        // Lets the window paint what the previous row asked for; SettlePaints then clears whatever
        // is left.
        UpdateWindow(hwnd);
        SettlePaints(hwnd);
        c.change();
        EXPECT_EQ(PaintPending(hwnd), c.invalidates) << c.what;
    }
    EXPECT_EQ(button->TextEffect()->Raised()->Font()->Color(), clRed)
        << "the control font goes to the Raised caption effect";
}

// Compares positions of the same text under three layouts instead of absolute rows. The gap
// between the top of a line and its first dark pixel is the same in each capture and cancels out.
TEST_F(Button, WrappedCaptionIsPlacedVerticallyByHand) {
    const COLORREF face = RGB(230, 230, 230);
    const COLORREF faces[6] = {face, face, face, face, face, face};
    LoadStates(1, 90, 90, faces);
    UseTestFont();
    button->SetCaption(L"Install all packages now");
    button->SetWordWrap(true);
    button->TextMargins()->SetTop(4);
    button->TextMargins()->SetBottom(10);

    // The wrapped text's height as DrawText lays it out in the caption rectangle.
    TBitmap probe;
    // The size is of no importance: the bitmap just supplies a canvas for measuring, and nothing
    // is drawn on it.
    probe.SetSize(8, 8);
    probe.Canvas()->SetFont(button->Font());
    // The width is that of the face and decides where the lines break; DT_CALCRECT fills in the
    // height.
    TRect measure(0, 0, 90, 0);
    probe.Canvas()->DrawText(button->Caption(), measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    int textHeight = measure.Height();
    // An odd amount of spare room, so the halving has something to round.
    int bottom = (90 - 4 - 10 - textHeight) % 2 ? 10 : 11;
    button->TextMargins()->SetBottom(bottom);
    int room = 90 - 4 - bottom;
    ASSERT_GT(textHeight, 20) << "two lines at least";
    ASSERT_LT(textHeight, room);

    // Returns the row of the topmost caption pixel, found by the exact font colour.
    auto topOfText = [&](TTextLayout layout) {
        button->SetLayout(layout);
        UpdateWindow(hwnd);
        wintest::Capture shot(hwnd);
        return static_cast<int>(wintest::Bounds(shot.Where(RGB(20, 20, 20))).top);
    };
    int top = topOfText(tlTop);
    EXPECT_EQ(topOfText(tlCenter), top + (room - textHeight) / 2);
    EXPECT_EQ(topOfText(tlBottom), top + (room - textHeight));
}

// The layout has no say over a caption without word wrap: the three layouts must put it at the
// same place, while alignment and left margin still move it sideways.
TEST_F(Button, SingleLineCaptionIsAlwaysCentredVertically) {
    const COLORREF face = RGB(230, 230, 230);
    const COLORREF faces[6] = {face, face, face, face, face, face};
    LoadStates(1, 120, 60, faces);
    UseTestFont();
    button->SetCaption(L"Close");
    RECT centred{}, byTop{};
    for (TTextLayout layout : {tlCenter, tlTop, tlBottom}) {
        button->SetLayout(layout);
        UpdateWindow(hwnd);
        RECT r = wintest::Bounds(wintest::Capture(hwnd).Where(RGB(20, 20, 20)));
        // tlCenter has to stay first in the list, as the other two are compared with its
        // rectangle.
        if (layout == tlCenter)
            centred = r;
        else
            EXPECT_TRUE(EqualRect(&r, &centred)) << "layout " << layout;
        if (layout == tlTop)
            byTop = r;
    }
    // The layout is still tlBottom here, from the last pass of the loop; the caption must keep its
    // height on the face and only move left.
    button->SetAlignment(taLeftJustify);
    button->TextMargins()->SetLeft(7);
    UpdateWindow(hwnd);
    RECT left = wintest::Bounds(wintest::Capture(hwnd).Where(RGB(20, 20, 20)));
    EXPECT_EQ(left.top, byTop.top);
    EXPECT_LT(left.left, centred.left);
    EXPECT_GE(left.left, 7);
}

// Hover, press and release inside the button make one click, which runs the handler and copies the
// button's modal result to the form.
TEST_F(Button, ClickPassesItsModalResultToTheForm) {
    LoadStates(1);
    ClickCounter counter;
    button->SetOnClick(counter.Event());
    for (int result : {1, 7, 0}) {
        // A value none of the cases uses, so that the last case shows that a result of 0 is
        // written as well.
        form->SetModalResult(99);
        button->SetModalResult(result);
        Send(WM_MOUSEMOVE, 0, At(10, 10));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
        Send(WM_LBUTTONUP, 0, At(10, 10));
        EXPECT_EQ(form->ModalResult(), result);
    }
    EXPECT_EQ(counter.clicks, 3);
    form->SetModalResult(0);
    // Released outside: no click.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    // The face is 120 wide, so x = 300 is well outside; the press alone must not have clicked.
    Send(WM_LBUTTONUP, 0, At(300, 10));
    EXPECT_EQ(counter.clicks, 3);
}

namespace {

// Holds Alt down in this thread's key state (what the handlers read) while it lives.
struct AltHeld {
    // The full state is kept and put back by the destructor, so Alt is held exactly for the scope
    // of the object.
    BYTE saved[256];
    AltHeld() {
        GetKeyboardState(saved);
        BYTE held[256];
        memcpy(held, saved, sizeof(held));
        // The high bit of a key's byte marks it as down.
        held[VK_MENU] = 0x80;
        SetKeyboardState(held);
    }
    ~AltHeld() { SetKeyboardState(saved); }
};

// One message of the sequence. The steps share one button and one counter, so clicks is the
// running total and a step that must not click repeats the number before it.
struct KeyStep {
    const char* what;
    UINT msg;
    WPARAM key;
    bool alt;
    int clicks; // after the step
};

} // namespace

// Space and Enter press the focused button as a click does, once per key press; other keys,
// the characters, key releases and Alt with either do not.
TEST_F(Button, SpaceAndEnterClickOncePerKeyPress) {
    LoadStates(1);
    ClickCounter counter;
    button->SetOnClick(counter.Event());
    button->SetModalResult(4);
    form->SetModalResult(0);
    button->SetFocus();
    ASSERT_TRUE(button->Focused());
    const LPARAM repeat = 1 << 30; // the key was down already
    const KeyStep steps[] = {
        {"space down", WM_KEYDOWN, VK_SPACE, false, 1},
        {"space auto-repeat", WM_KEYDOWN, VK_SPACE, false, 1},
        {"space character", WM_CHAR, L' ', false, 1},
        {"space up", WM_KEYUP, VK_SPACE, false, 1},
        {"enter down", WM_KEYDOWN, VK_RETURN, false, 2},
        {"enter character", WM_CHAR, L'\r', false, 2},
        {"enter auto-repeat", WM_KEYDOWN, VK_RETURN, false, 2},
        {"enter up", WM_KEYUP, VK_RETURN, false, 2},
        {"other key", WM_KEYDOWN, 'A', false, 2},
        {"other key up", WM_KEYUP, 'A', false, 2},
        {"alt+enter", WM_SYSKEYDOWN, VK_RETURN, true, 2},
        {"alt+enter up", WM_SYSKEYUP, VK_RETURN, true, 2},
        {"alt+space", WM_SYSKEYDOWN, VK_SPACE, true, 2},
        {"alt+space up", WM_SYSKEYUP, VK_SPACE, true, 2},
        {"space again", WM_KEYDOWN, VK_SPACE, false, 3},
        {"space up again", WM_KEYUP, VK_SPACE, false, 3},
    };
    // Which keys the sequence holds down at the moment. A second down message without a release in
    // between thereby becomes an auto-repeat, with no flag needed in the table.
    bool down[256] = {};
    for (const KeyStep& s : steps) {
        const bool isDown = s.msg == WM_KEYDOWN || s.msg == WM_SYSKEYDOWN;
        // The low word of a key message's lParam is its repeat count, here 1.
        LPARAM flags = 1;
        // WM_CHAR carries a character code, not a key. The codes of L' ' and L'\r' equal VK_SPACE
        // and VK_RETURN, so without this test "enter character" would mark Enter as released, and
        // the auto-repeat after it would look like a fresh press.
        if (s.msg != WM_CHAR) {
            if (isDown && down[s.key])
                flags |= repeat;
            down[s.key] = isDown;
        }
        if (s.alt) {
            AltHeld alt;
            // Bit 29 says that Alt is down, as in real WM_SYSKEY messages. It is set along with
            // the thread's key state, so a handler finds Alt held whichever of the two it reads.
            Send(s.msg, s.key, flags | (1 << 29));
        } else {
            Send(s.msg, s.key, flags);
        }
        EXPECT_EQ(counter.clicks, s.clicks) << s.what;
    }
    EXPECT_EQ(form->ModalResult(), 4) << "a key press passes the modal result like a click";
}

// Two separate reasons to ignore the keys, tested one after the other on the same button. Take
// sets Key to 0, which tells the control that the key has been dealt with.
TEST_F(Button, KeysDoNotClickADisabledButtonOrOneWhoseHandlerTookTheKey) {
    LoadStates(1);
    int clicks = 0;
    struct Counter {
        int* n;
        void Click(TObject*) { ++*n; }
        void Take(TObject*, unsigned short& Key, TShiftState) { Key = 0; }
    } counter{&clicks};
    button->SetOnClick(TNotifyEvent(&counter, &Counter::Click));
    button->SetFocus();
    button->SetOnKeyDown(TKeyEvent(&counter, &Counter::Take));
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN)}) {
        Send(WM_KEYDOWN, key, 1);
        Send(WM_KEYUP, key, 1);
    }
    EXPECT_EQ(clicks, 0) << "the key handler took the key";
    // Removes the handler, so that in the second half being disabled is the sole thing that can
    // stop the click.
    button->SetOnKeyDown(TKeyEvent());
    button->SetEnabled(false);
    for (WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN)}) {
        Send(WM_KEYDOWN, key, 1);
        Send(WM_KEYUP, key, 1);
    }
    EXPECT_EQ(clicks, 0) << "disabled";
}

// A key held when the focus moves on is released elsewhere: the button does not stay Sunken.
TEST_F(Button, FocusMovingOnWithTheKeyHeldLeavesTheButtonRaised) {
    LoadStates(0x3F);
    auto* other = new GsButton(form);
    other->SetParent(form);
    other->SetLeft(200);
    other->SetTop(20);
    // A button has no size until its Raised picture is loaded. At x = 200 it stays clear of the
    // first one, which ends at 150.
    skins::Fill(other->Appearance()->Raised(), 40, 40, skins::Opaque(RGB(9, 9, 9)));
    button->SetFocus();
    Send(WM_KEYDOWN, VK_SPACE, 1);
    other->SetFocus();
    // Goes to the second button, as the key-up does once the focus has moved. The first one gets
    // no release and has to drop the pressed state on losing the focus.
    SendMessageW(other->Handle(), WM_KEYUP, VK_SPACE, 1);
    UpdateWindow(hwnd);
    EXPECT_EQ(button->FaceState(), fsRaised);
    EXPECT_EQ(wintest::Capture(hwnd).At(5, 5), kStateColor[fsRaised]);
}

TEST_F(Button, EmptyCaptionAsksForNoTextEffect) {
    LoadStates(0x3F);
    // The hovered paint has to come before the change to Raised: an effect created during that
    // paint would have copied the old opacity and miss the 160.
    Drive(fsHovered);
    // Hovered did not exist yet if the paint never asked for it: it copies Raised now.
    button->TextEffect()->Raised()->SetOpacity(160);
    EXPECT_EQ(button->TextEffect()->Hovered()->Opacity(), 160);
}

// A focused face the skin has a picture of its own for shows just that picture; one it lacks
// (the face falls back to another face's picture, which shows no focus) adds a dotted frame
// inside the face, gone again with the focus.
TEST_F(Button, FocusShowsItsOwnPictureOrADottedFrameInsideTheFace) {
    // Bits 0 to 3, the four faces that do not show focus.
    const unsigned noFocused =
        (1 << fsRaised) | (1 << fsSunken) | (1 << fsHovered) | (1 << fsDisabled);
    struct Case {
        const char* what;
        unsigned pictures; // the faces the skin has, one bit each
        int state;
        bool framed;
        int faceWidth = 120, faceHeight = 40; // of the non-Raised pictures
    };
    const Case cases[] = {
        {"no focused pictures, focused", noFocused, fsFocused, true},
        {"no focused pictures, focused and hovered", noFocused, fsActive, true},
        {"no focused pictures, hovered without focus", noFocused, fsHovered, false},
        {"no focused pictures, pressed without focus", noFocused, fsSunken, false},
        {"a focused picture, focused", noFocused | (1 << fsFocused), fsFocused, false},
        {"a focused picture but none for focused and hovered", noFocused | (1 << fsFocused),
         fsActive, true},
        {"both, focused and hovered", 0x3F, fsActive, false},
        {"both, focused", 0x3F, fsFocused, false},
        {"a hovered picture smaller than the button, focused", noFocused, fsFocused, true, 60, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LoadStates does not empty pictures, so Focused and Active from an earlier case would
        // stay. Size 0 makes them count as lacking.
        for (TBitmap* b : {button->Appearance()->Focused(), button->Appearance()->Active()})
            b->SetSize(0, 0);
        // Raised is loaded apart at the default 120x40 because it sizes the button; the others may
        // be smaller without shrinking it.
        LoadStates(c.pictures & (1 << fsRaised));
        LoadStates(c.pictures & ~(1u << fsRaised), c.faceWidth, c.faceHeight);
        ASSERT_EQ(button->Width(), 120);
        Drive(c.state);
        UpdateWindow(hwnd);
        ASSERT_EQ(button->FaceState(), c.state);
        // Taken from the picture really painted, so the check on the frame does not depend on
        // which face the state falls back to.
        const COLORREF face = kStateColor[button->LastPaintedIndex()];
        const wintest::Capture shot(hwnd);
        // The frame is looked for inside the picture, not the button: for the 60x20 case it must
        // follow the smaller rectangle. There is no caption, hence the face colour twice.
        const FrameCount n = CountFrame(shot, RECT{0, 0, c.faceWidth, c.faceHeight}, face, face);
        // Half the line is expected to differ, less four pixels of slack: a line of 292 pixels
        // needs at least 142.
        if (c.framed) {
            // Dotted: every other pixel of the line.
            EXPECT_GE(n.lineChanged, n.line / 2 - 4) << "of " << n.line;
            // One pixel diagonally outside the frame's corner, which must still be plain face.
            EXPECT_EQ(shot.At(GsButton::FocusInset - 1, GsButton::FocusInset - 1), face);
        } else {
            EXPECT_EQ(n.lineChanged, 0);
        }
        // With a smaller picture the area beyond it is not in the face colour and would count as
        // changed, so that case checks the picture's last pixel instead.
        if (c.faceWidth == 120)
            EXPECT_EQ(n.offChanged, 0);
        else
            EXPECT_EQ(shot.At(c.faceWidth - 1, c.faceHeight - 1), face);

        // The form keeps the focus itself (otherwise its active control takes it back).
        form->SetActiveControl(nullptr);
        Undrive();
        // Stops here if the focus came back, since the check below would then blame the frame for
        // it.
        ASSERT_FALSE(button->Focused());
        EXPECT_EQ(wintest::Capture(hwnd).CountOther(kStateColor[fsRaised], kStateColor[fsRaised]),
                  0)
            << "the frame goes with the focus";
    }
}
