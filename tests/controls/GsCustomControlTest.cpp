// The control base: interaction flags from real window messages, immediate repaints,
// enter/leave/hover through the system's mouse tracking.
#include "controls/GsCustomControl.h"
#include "ControlFixture.h"
#include <vector>

namespace {

// Opens the protected interaction flags to the tests and counts paints. Paint draws nothing, so
// whatever pixels the window already holds stay visible, which the erase test relies on.
class Probe : public GsCustomControl {
public:
    using GsCustomControl::GsCustomControl;
    int paints = 0;
    bool Hovered() const { return FHovered; }
    bool KeyPressed() const { return FKeyPressed; }
    bool MousePressed() const { return FMousePressed; }

protected:
    void Paint() override { ++paints; }
};

// Records what the control raises. The three vectors grow together, one entry for each
// OnMouseDown, so the same index in each describes the same event.
struct Events {
    int enters = 0, leaves = 0;
    std::vector<TMouseButton> downs;
    std::vector<TShiftState> downShifts;
    std::vector<TPoint> downPoints;
    void Enter(TObject*) { ++enters; }
    void Leave(TObject*) { ++leaves; }
    void Down(TObject*, TMouseButton b, TShiftState s, int x, int y) {
        downs.push_back(b);
        downShifts.push_back(s);
        downPoints.push_back(TPoint(x, y));
    }
    void Attach(Probe* p) {
        p->SetOnMouseEnter(TNotifyEvent(this, &Events::Enter));
        p->SetOnMouseLeave(TNotifyEvent(this, &Events::Leave));
        p->SetOnMouseDown(TMouseEvent(this, &Events::Down));
    }
};

// Tests drive the probe in two ways. Most send window messages straight to it with Send and can
// check the result at once; those named Pointer move the real pointer, whose messages arrive
// later, and so wait with PumpUntil or PumpFor.
class CustomControl : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        // The real pointer rests away from the form, so no tracking reports it inside.
        wintest::pointer::Xdotool(L"mousemove 5 5");
        probe = new Probe(form);
        probe->SetParent(form);
        probe->SetBounds(40, 30, 80, 40);
        events.Attach(probe);
        hwnd = probe->Handle();
        // Handles the messages left over from creating the window before a test starts counting.
        wintest::Pump();
    }
    // SendMessageW returns after the control has handled the message, so flags, paints and events
    // can be compared directly after it.
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(hwnd, msg, wp, lp); }

    // Waits until the form is on the X server where Windows thinks it is: real pointer moves
    // over it reach it as mouse messages.
    bool PointerReachesForm() {
        struct Seen {
            bool moved = false;
            void Move(TObject*, TShiftState, int, int) { moved = true; }
        } seen;
        form->SetOnMouseMove(TMouseMoveEvent(&seen, &Seen::Move));
        bool ok = false;
        // Tries up to 30 times with a wait of at most 100 ms each, about 3 seconds of waiting in
        // all. The x position switches between 250 and 251 because moving to the point where the
        // pointer already is would cause no new motion.
        for (int i = 0; i < 30 && !ok; ++i) {
            wintest::pointer::MoveTo(form->Handle(), 250 + i % 2, 180);
            ok = wintest::PumpUntil([&] { return seen.moved; }, 100);
        }
        // The handler points to a local object, so it has to be detached before this method
        // returns.
        form->SetOnMouseMove(TMouseMoveEvent());
        // Lets late moves from the attempts run out before the test begins its own.
        wintest::PumpFor(100);
        return ok;
    }

    // Presses the left button on the probe and moves the pointer out onto the form, the button
    // still held.
    ::testing::AssertionResult PressAndMoveOut() {
        using namespace wintest;
        // Each stage is waited for before the next begins, because real input arrives
        // asynchronously. The failure text names the stage that did not come through.
        if (!pointer::MoveTo(hwnd, 20, 20))
            return ::testing::AssertionFailure() << "the move onto the probe is not seen";
        if (!PumpUntil([&] { return probe->Hovered(); }))
            return ::testing::AssertionFailure() << "the probe is not hovered";
        // On success the button is still down when this method returns; the caller has to release
        // it with pointer::Up.
        pointer::Down();
        if (!PumpUntil([&] { return probe->MousePressed(); }))
            return ::testing::AssertionFailure() << "the press is not seen";
        if (!pointer::MoveTo(form->Handle(), 250, 180))
            return ::testing::AssertionFailure() << "the move out onto the form is not seen";
        // The hover flag goes off as soon as the pointer is outside, even though the press
        // continues.
        if (!PumpUntil([&] { return !probe->Hovered(); }))
            return ::testing::AssertionFailure() << "the probe is still hovered outside it";
        return ::testing::AssertionSuccess();
    }

    Probe* probe = nullptr;
    HWND hwnd = nullptr;
    Events events;
};

} // namespace

TEST_F(CustomControl, MouseMessagesSetFlagsAndRepaintAtOnce) {
    // The steps build on each other and must stay in this order. A step that changes a flag
    // repaints at once, seen as one paint with nothing pending, except for the final release.
    // Right and middle buttons change neither flag.
    struct Step {
        const char* what;
        UINT msg;
        WPARAM keys;
        int x, y;
        bool hovered, pressed;
        int paints, enters; // paints during this step, enters so far
        bool invalidated;
    } steps[] = {
        {"move in", WM_MOUSEMOVE, 0, 10, 10, true, false, 1, 1, false},
        {"move within", WM_MOUSEMOVE, 0, 12, 11, true, false, 0, 1, false},
        {"right press", WM_RBUTTONDOWN, MK_RBUTTON, 12, 11, true, false, 0, 1, false},
        {"right release", WM_RBUTTONUP, 0, 12, 11, true, false, 0, 1, false},
        {"middle press", WM_MBUTTONDOWN, MK_MBUTTON, 12, 11, true, false, 0, 1, false},
        {"middle release", WM_MBUTTONUP, 0, 12, 11, true, false, 0, 1, false},
        {"left press", WM_LBUTTONDOWN, MK_LBUTTON, 12, 11, true, true, 1, 1, false},
        {"drag out", WM_MOUSEMOVE, MK_LBUTTON, -5, 10, false, true, 1, 1, false},
        {"drag further out", WM_MOUSEMOVE, MK_LBUTTON, 90, 50, false, true, 0, 1, false},
        {"drag back in", WM_MOUSEMOVE, MK_LBUTTON, 5, 5, true, true, 1, 2, false},
        // The release gives the capture back first, and that change clears the press.
        {"left release", WM_LBUTTONUP, 0, 5, 5, true, false, 0, 2, true},
    };
    for (const Step& s : steps) {
        // Clears any pending paint first, so that the paint count and PaintPending below belong to
        // this step alone.
        SettlePaints(hwnd);
        int before = probe->paints;
        Send(s.msg, s.keys, At(s.x, s.y));
        EXPECT_EQ(probe->Hovered(), s.hovered) << s.what;
        EXPECT_EQ(probe->MousePressed(), s.pressed) << s.what;
        EXPECT_EQ(probe->paints - before, s.paints) << s.what;
        EXPECT_EQ(events.enters, s.enters) << s.what;
        EXPECT_EQ(PaintPending(hwnd), s.invalidated) << s.what;
    }
    // The drag back in counts as a second enter although no leave came before it, so enters and
    // leaves need not pair up while the button is held.
    EXPECT_EQ(events.leaves, 0) << "moving out under the press raises no leave event";
    // The three are the right, middle and left presses of the table.
    EXPECT_EQ(events.downs.size(), 3u) << "inherited MouseDown still raises OnMouseDown";
}

TEST_F(CustomControl, ActivationKeysSetTheKeyFlagOnce) {
    // Bit 30 of the key message's lParam holds the previous state of the key, which is how
    // auto-repeat is told from a first press.
    const LPARAM repeat = 1 << 30; // the key was already down
    // The paint count shows when the flag really changes: space down paints once, its repeats not
    // at all, its release once more. Releasing another key in between leaves the flag set, and a
    // second release of space does nothing.
    struct Step {
        const char* what;
        UINT msg;
        WPARAM key;
        LPARAM flags;
        bool pressed;
        int paints;
    } steps[] = {
        {"other key", WM_KEYDOWN, 'A', 0, false, 0},
        {"space down", WM_KEYDOWN, VK_SPACE, 0, true, 1},
        {"space auto-repeat", WM_KEYDOWN, VK_SPACE, repeat, true, 0},
        {"space auto-repeat again", WM_KEYDOWN, VK_SPACE, repeat, true, 0},
        {"other key up", WM_KEYUP, 'A', 0, true, 0},
        {"space up", WM_KEYUP, VK_SPACE, 0, false, 1},
        {"space up again", WM_KEYUP, VK_SPACE, 0, false, 0},
        {"enter down", WM_KEYDOWN, VK_RETURN, 0, true, 1},
        {"enter auto-repeat", WM_KEYDOWN, VK_RETURN, repeat, true, 0},
        {"enter up", WM_KEYUP, VK_RETURN, 0, false, 1},
    };
    // Taking the focus repaints by itself, so it happens before the loop starts counting.
    probe->SetFocus();
    ClickCounter counter;
    probe->SetOnClick(counter.Event());
    for (const Step& s : steps) {
        int before = probe->paints;
        // The low bits of the lParam hold the repeat count, here 1.
        Send(s.msg, s.key, s.flags | 1);
        EXPECT_EQ(probe->KeyPressed(), s.pressed) << s.what;
        EXPECT_EQ(probe->paints - before, s.paints) << s.what;
    }
    EXPECT_EQ(counter.clicks, 0) << "keys never click the base control";
}

TEST_F(CustomControl, LosingTheCaptureClearsThePressAndInvalidates) {
    Send(WM_MOUSEMOVE, 0, At(10, 10));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10));
    ASSERT_TRUE(probe->MousePressed());
    // The press has taken the mouse capture; without it the next step would have nothing to
    // release.
    ASSERT_EQ(GetCapture(), hwnd);
    SettlePaints(hwnd);
    int before = probe->paints;
    // Windows tells the window losing the capture before this call returns, so the flag can be
    // checked without pumping messages.
    ReleaseCapture(); // as when another window takes the mouse
    EXPECT_FALSE(probe->MousePressed());
    EXPECT_EQ(probe->paints, before) << "no immediate repaint";
    EXPECT_TRUE(PaintPending(hwnd));
    // The pending repaint is carried out here, and it is exactly one.
    UpdateWindow(hwnd);
    EXPECT_EQ(probe->paints, before + 1);
}

TEST_F(CustomControl, FocusRepaintsAtOnceEnabledInvalidates) {
    // A second control on the same form gives the focus somewhere to go. It has its own paint
    // counter, so its repaints do not disturb the numbers of the probe.
    auto* other = new Probe(form);
    other->SetParent(form);
    other->SetBounds(200, 30, 40, 40);
    wintest::Pump();
    SettlePaints(hwnd);

    int before = probe->paints;
    probe->SetFocus();
    EXPECT_EQ(probe->paints, before + 1) << "gaining the focus";
    other->SetFocus();
    EXPECT_EQ(probe->paints, before + 2) << "losing the focus";

    SettlePaints(hwnd);
    before = probe->paints;
    // Unlike a focus change, this leaves the paint count as it was and marks the window for a
    // later repaint.
    probe->SetEnabled(false);
    EXPECT_EQ(probe->paints, before);
    EXPECT_TRUE(PaintPending(hwnd));
}

std::wstring WindowTextOf(HWND hwnd) {
    // The buffer starts zeroed, so a window without text gives an empty string. Text beyond 255
    // characters would be cut, as the last place is kept for the terminator.
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// What accessibility tools read as the control's name: its caption, or its hint when it has no
// caption; the window text follows changes of either.
TEST_F(CustomControl, WindowTextIsTheCaptionOrElseTheHint) {
    // Each row sets both properties on the same probe, so the rows also check the changes between
    // them. From "hint only" to "another hint" the caption stays empty and the hint alone has to
    // renew the window text.
    struct Case {
        const char* what;
        const wchar_t* caption;
        const wchar_t* hint;
        const wchar_t* text;
    } cases[] = {
        {"caption only", L"Install", L"", L"Install"},
        {"both", L"OK", L"Confirm", L"OK"},
        {"hint only", L"", L"Confirm", L"Confirm"},
        {"another hint", L"", L"Close", L"Close"},
        {"neither", L"", L"", L""},
        {"caption again", L"Später", L"", L"Später"},
    };
    for (const Case& c : cases) {
        probe->SetCaption(c.caption);
        probe->SetHint(c.hint);
        EXPECT_EQ(WindowTextOf(hwnd), c.text) << c.what;
    }
    // Given before the window exists, the hint names the window from its creation.
    auto* early = new Probe(form);
    // No handle has been asked for yet, so the hint is set while there is no window; the call to
    // Handle below creates it.
    early->SetParent(form);
    early->SetHint(L"Hide");
    EXPECT_EQ(WindowTextOf(early->Handle()), L"Hide");
}

// The key's release goes to the control that has the focus then: the key flag does not stay.
TEST_F(CustomControl, LosingTheFocusClearsTheKeyFlag) {
    auto* other = new Probe(form);
    other->SetParent(form);
    other->SetBounds(200, 30, 40, 40);
    probe->SetFocus();
    Send(WM_KEYDOWN, VK_SPACE, 1);
    ASSERT_TRUE(probe->KeyPressed());
    other->SetFocus();
    EXPECT_FALSE(probe->KeyPressed());
    // The key-up now reaches the other control, which had no key-down of its own, so its flag has
    // to stay off.
    SendMessageW(other->Handle(), WM_KEYUP, VK_SPACE, 1);
    EXPECT_FALSE(other->KeyPressed());
}

TEST_F(CustomControl, SettingTheSameBackgroundDoesNotRepaint) {
    SettlePaints(hwnd);
    int before = probe->paints;
    // The control keeps the pointer it is given, as the next line shows, and repaints at once.
    // Setting the same pointer again is recognised and paints nothing, while going back to null
    // counts as a change.
    probe->SetInputBkgnd(background.get());
    EXPECT_EQ(probe->InputBkgnd(), background.get());
    EXPECT_EQ(probe->paints, before + 1);
    probe->SetInputBkgnd(background.get());
    EXPECT_EQ(probe->paints, before + 1);
    probe->SetInputBkgnd(nullptr);
    EXPECT_EQ(probe->paints, before + 2);
}

TEST_F(CustomControl, EraseBackgroundIsAnsweredWithoutErasing) {
    // Set before the green fill, so that a repaint caused by the new colour cannot touch the
    // pixels under test.
    probe->SetColor(clRed); // what an inherited erase would paint
    HDC dc = GetDC(hwnd);
    RECT all{0, 0, 80, 40};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &all, green);
    DeleteObject(green);
    // The answer 1 tells Windows that the background is taken care of. The green must still be
    // there afterwards; red would mean that an inherited erase had run.
    EXPECT_EQ(Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
    ReleaseDC(hwnd, dc);
    wintest::Capture shot(hwnd);
    EXPECT_EQ(shot.At(3, 3), RGB(0, 200, 0));
    EXPECT_EQ(shot.At(70, 30), RGB(0, 200, 0));
}

TEST_F(CustomControl, HoverNotificationRepeatsTheHeldButton) {
    // The hover message carries the held buttons and keys in its wParam, and the control turns
    // them into another OnMouseDown. With left and right both held, the left button is reported
    // and the shift state names both. Ctrl and Shift without a button raise nothing.
    struct Case {
        const char* what;
        WPARAM keys;
        bool press;
        TMouseButton button;
        TShiftState shift;
    } cases[] = {
        {"left", MK_LBUTTON, true, mbLeft, {ssLeft}},
        {"left and right", MK_LBUTTON | MK_RBUTTON, true, mbLeft, {ssLeft, ssRight}},
        {"right", MK_RBUTTON, true, mbRight, {ssRight}},
        {"middle with shift", MK_MBUTTON | MK_SHIFT, true, mbMiddle, {ssMiddle, ssShift}},
        {"left with ctrl", MK_LBUTTON | MK_CONTROL, true, mbLeft, {ssLeft, ssCtrl}},
        {"keys only", MK_CONTROL | MK_SHIFT, false, mbLeft, {}},
        {"nothing held", 0, false, mbLeft, {}},
    };
    // The notification is turned into presses while Repeated is on; the last test of this group
    // covers the other setting.
    probe->SetRepeated(true);
    for (const Case& c : cases) {
        events.downs.clear();
        events.downShifts.clear();
        events.downPoints.clear();
        Send(WM_MOUSEHOVER, c.keys, At(7, 9));
        // Stops the test on a wrong count, since the checks below read element 0.
        ASSERT_EQ(events.downs.size(), c.press ? 1u : 0u) << c.what;
        if (!c.press)
            continue;
        EXPECT_EQ(events.downs[0], c.button) << c.what;
        EXPECT_EQ(events.downShifts[0], c.shift) << c.what;
        EXPECT_EQ(events.downPoints[0], TPoint(7, 9)) << c.what;
        EXPECT_EQ(probe->MousePressed(), c.button == mbLeft) << c.what;
        // Ends the press that a left-button case has set, so the next case starts with the flag
        // off.
        Send(WM_LBUTTONUP, 0, At(7, 9));
    }
}

// Real pointer movement: the system's tracking reports leave and hover.
TEST_F(CustomControl, PointerEntersOnceAndLeavesOnce) {
    using namespace wintest;
    ASSERT_TRUE(PointerReachesForm());
    HWND top = form->Handle();
    // Rests on the form outside the probe first, as the probe begins at (40, 30). The next move is
    // then a real entry.
    ASSERT_TRUE(pointer::MoveTo(top, 10, 10));
    ASSERT_TRUE(pointer::MoveTo(hwnd, 20, 20));
    ASSERT_TRUE(PumpUntil([&] { return probe->Hovered(); }));
    ASSERT_TRUE(pointer::MoveTo(hwnd, 25, 22));
    ASSERT_TRUE(pointer::MoveTo(hwnd, 30, 24));
    // Waits a little longer so that a wrong second enter, caused by the moves inside, would have
    // time to arrive.
    PumpFor(200);
    EXPECT_EQ(events.enters, 1);
    EXPECT_EQ(events.leaves, 0);
    ASSERT_TRUE(pointer::MoveTo(top, 250, 180));
    EXPECT_TRUE(PumpUntil([&] { return events.leaves == 1; }));
    EXPECT_FALSE(probe->Hovered());
    PumpFor(200);
    EXPECT_EQ(events.leaves, 1);
    EXPECT_EQ(events.enters, 1);
}

TEST_F(CustomControl, PointerDragOutAndBackKeepsThePress) {
    using namespace wintest;
    ASSERT_TRUE(PointerReachesForm());
    ClickCounter counter;
    probe->SetOnClick(counter.Event());
    ASSERT_TRUE(PressAndMoveOut());
    // Held outside for longer than the system's hover time (400 ms), after which Wine reports
    // a leave even to the window holding the capture.
    PumpFor(1200);
    EXPECT_TRUE(probe->MousePressed());
    EXPECT_EQ(events.leaves, 0);
    ASSERT_TRUE(pointer::MoveTo(hwnd, 30, 20));
    ASSERT_TRUE(PumpUntil([&] { return probe->Hovered(); }));
    // The drag out had cleared the hover flag, so coming back counts as a new entry, although no
    // leave was raised in between.
    EXPECT_EQ(events.enters, 2);
    EXPECT_TRUE(probe->MousePressed());
    pointer::Up();
    EXPECT_TRUE(PumpUntil([&] { return !probe->MousePressed(); }));
    // The release happens over the probe, so the long trip outside still ends in a click.
    EXPECT_EQ(counter.clicks, 1);
    ASSERT_TRUE(pointer::MoveTo(form->Handle(), 250, 180));
}

// Released outside after a long hold: the leave comes once, after the release.
TEST_F(CustomControl, PointerReleasedOutsideLeavesOnceAfterTheRelease) {
    using namespace wintest;
    ASSERT_TRUE(PointerReachesForm());
    ClickCounter counter;
    probe->SetOnClick(counter.Event());
    ASSERT_TRUE(PressAndMoveOut());
    PumpFor(1200);
    EXPECT_EQ(events.leaves, 0) << "no leave while the press holds the pointer";
    pointer::Up();
    EXPECT_TRUE(PumpUntil([&] { return !probe->MousePressed(); }));
    EXPECT_TRUE(PumpUntil([&] { return events.leaves == 1; })) << "the leave after the release";
    // Longer than the hover time of 400 ms, so that a second leave would have come by now.
    PumpFor(600);
    EXPECT_EQ(events.leaves, 1);
    EXPECT_EQ(events.enters, 1);
    EXPECT_EQ(counter.clicks, 0) << "released outside: no click";
    EXPECT_FALSE(probe->Hovered());
}

TEST_F(CustomControl, PointerRestingWithButtonHeldRepeatsOnlyWhenRepeated) {
    using namespace wintest;
    ASSERT_TRUE(PointerReachesForm());
    for (bool repeated : {true, false}) {
        events.downs.clear();
        events.downShifts.clear();
        probe->SetRepeated(repeated);
        // The second round starts with the pointer still on the probe from the first, so it has to
        // go out before it can enter again.
        ASSERT_TRUE(pointer::MoveTo(form->Handle(), 250, 180));
        // The result is not checked, because this move is preparation; the wait for the hover
        // below is the real condition.
        PumpUntil([&] { return !probe->Hovered(); });
        ASSERT_TRUE(pointer::MoveTo(hwnd, 20, 20));
        ASSERT_TRUE(PumpUntil([&] { return probe->Hovered(); }));
        pointer::Down();
        EXPECT_TRUE(PumpUntil([&] { return !events.downs.empty(); })) << "the press";
        if (repeated) // two repeats take two hover periods (the system's hover time is 400 ms)
            PumpUntil([&] { return events.downs.size() >= 3; }, 10000);
        else
            PumpFor(1600); // several hover periods
        pointer::Up();
        PumpUntil([&] { return !probe->MousePressed(); });
        if (repeated) {
            EXPECT_GE(events.downs.size(), 3u) << "one press and repeats";
            // A repeat has to look like the first press, with the left button and ssLeft in the
            // shift state.
            for (size_t i = 0; i < events.downs.size(); ++i) {
                EXPECT_EQ(events.downs[i], mbLeft);
                EXPECT_TRUE(events.downShifts[i].Contains(ssLeft));
            }
        } else {
            EXPECT_EQ(events.downs.size(), 1u) << "no repeats without Repeated";
        }
    }
    ASSERT_TRUE(pointer::MoveTo(form->Handle(), 250, 180));
}
