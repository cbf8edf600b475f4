// Real pointer input (xdotool on the bench's X server): enter, leave and hover
// notifications, capture while a button is held, click routing, hints.
#include "platform/THintWindow.h"
#include "tests/platform/WindowTestKit.h"
#include "tests/support/UnixProgram.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// Runs xdotool with the given arguments and waits for it.
void Xdo(const std::wstring& Args) {
    // A failed assertion here leaves only this helper; the calling test goes on. The program's end
    // does not mean that its input has arrived, so callers pump messages afterwards.
    ASSERT_TRUE(testenv::RunUnixProgram(L"/usr/bin/xdotool", Args)) << "xdotool " << Args;
}

// Takes screen coordinates. Pumping for 150 ms lets the window messages of the move be handled
// before the next step.
void MoveTo(int X, int Y) {
    Xdo(L"mousemove " + std::to_wstring(X) + L" " + std::to_wstring(Y));
    PumpFor(150);
}

// One log shared by the listeners and the hover windows of all tests here. PointerForm empties it,
// so each test starts with none of the entries before.
std::vector<std::string> gLog;

bool Logged(const std::string& What) {
    return std::find(gLog.begin(), gLog.end(), What) != gLog.end();
}
int CountOf(const std::string& What) {
    return static_cast<int>(std::count(gLog.begin(), gLog.end(), What));
}

// Reports every notification it gets under its name.
struct Listener : TObject {
    void Enter(TObject* S) { gLog.push_back(NameOf(S) + " enter"); }
    void Leave(TObject* S) { gLog.push_back(NameOf(S) + " leave"); }
    void Click(TObject* S) { gLog.push_back(NameOf(S) + " click"); }
    void Down(TObject* S, TMouseButton, TShiftState, int, int) {
        gLog.push_back(NameOf(S) + " down");
    }
    void Up(TObject* S, TMouseButton, TShiftState, int, int) { gLog.push_back(NameOf(S) + " up"); }
    // Looks the sender up by address. A sender that was never watched shows as "?", so it cannot
    // pass for a known control.
    std::string NameOf(TObject* S) {
        for (auto& n : names)
            if (n.first == S)
                return n.second;
        return "?";
    }
    // Binds the control's events to this listener and keeps the bare pointer, so the listener must
    // live as long as the control can still raise events.
    void Watch(TControl* C, const std::string& Name) {
        names.emplace_back(C, Name);
        C->SetOnMouseEnter(TNotifyEvent(this, &Listener::Enter));
        C->SetOnMouseLeave(TNotifyEvent(this, &Listener::Leave));
        C->SetOnClick(TNotifyEvent(this, &Listener::Click));
        C->SetOnMouseDown(TMouseEvent(this, &Listener::Down));
        C->SetOnMouseUp(TMouseEvent(this, &Listener::Up));
    }
    std::vector<std::pair<TObject*, std::string>> names;
};

// A child window that asks for hover notices and handles them in its message map.
class HoverWindow : public SolidWindow {
public:
    using SolidWindow::SolidWindow;
    int lastMoveX = 0, lastMoveY = 0;

    // A hover request is used up once it has fired, so it is made anew at each entry and gives at
    // most one hover notice per stay. The inherited call then raises the enter event.
    void MouseEnter() override {
        TRACKMOUSEEVENT t{};
        t.cbSize = sizeof(t);
        t.dwFlags = TME_HOVER | TME_LEAVE;
        t.hwndTrack = Handle();
        t.dwHoverTime = HOVER_DEFAULT;
        TrackMouseEvent(&t);
        SolidWindow::MouseEnter();
    }
    // There is no hover event to subscribe to, so the message itself is logged on its way to the
    // inherited handler.
    void Dispatch(TMessage& M) override {
        if (M.Msg == WM_MOUSEHOVER)
            gLog.push_back("child hover");
        SolidWindow::Dispatch(M);
    }

protected:
    // Keeps the last position in the window's own coordinates. Under capture these may lie far
    // outside its bounds.
    void MouseMove(TShiftState Shift, int X, int Y) override {
        lastMoveX = X;
        lastMoveY = Y;
        SolidWindow::MouseMove(Shift, X, Y);
    }
};

const int FX = 200, FY = 150; // the form's place on the screen

// The order of use is fixed: construct, add and watch the controls, then Show. The controls are
// owned by the form and go with it.
struct PointerForm {
    TForm* form = ShownForm(TRect(FX, FY, FX + 300, FY + 200), clWhite);
    Listener listen;
    PointerForm() {
        // Parks the pointer outside the form, whose corner is at (200, 150), so the first move
        // onto it is a true entry. The log is cleared afterwards to drop whatever the parking
        // caused.
        MoveTo(20, 20);
        gLog.clear();
    }
    // Above the windows other tests open meanwhile, so the pointer meets this one.
    void Show() {
        ShowAndPaint(form);
        SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpFor(100);
    }
    ~PointerForm() {
        // The form is deleted here, in the body, because the listener is a member and outlives it:
        // an event raised during destruction still finds its target.
        delete form;
        MoveTo(20, 20);
    }
};

} // namespace

TEST(Pointer, EnterLeaveAndHoverNotifications) {
    PointerForm pf;
    auto* child = new HoverWindow(pf.form, pf.form, TRect(20, 20, 120, 120), clBlue);
    auto* graphic = new SolidGraphic(pf.form, pf.form, TRect(160, 20, 260, 120), clRed);
    pf.listen.Watch(pf.form, "form");
    pf.listen.Watch(child, "child");
    pf.listen.Watch(graphic, "graphic");
    pf.Show();

    // The child covers 20 to 120 both ways, so (70, 70) is its middle. The pointer then rests
    // there, as a hover notice comes only after the system's hover time.
    MoveTo(FX + 70, FY + 70);
    EXPECT_TRUE(PumpUntil([] { return Logged("child enter"); }));
    EXPECT_TRUE(PumpUntil([] { return Logged("child hover"); }, 3000));
    MoveTo(FX + 75, FY + 72); // moving within: no second enter
    // At (200, 70) the pointer is on the graphic, which spans 160 to 260 across. One move
    // therefore has to produce both a leave and an enter.
    MoveTo(FX + 200, FY + 70);
    EXPECT_TRUE(PumpUntil([] { return Logged("child leave") && Logged("graphic enter"); }));
    EXPECT_TRUE(Logged("form enter"));
    MoveTo(FX + 200, FY + 180); // off the graphic, still on the form
    EXPECT_TRUE(PumpUntil([] { return Logged("graphic leave"); }));
    // The graphic has no window of its own: leaving it for the bare form is no leave of the form.
    EXPECT_FALSE(Logged("form leave"));
    MoveTo(20, 20);
    EXPECT_TRUE(PumpUntil([] { return Logged("form leave"); }));
    // Exact counts catch repeats, such as a second enter from the small move inside the child.
    for (const char* e : {"child enter", "child leave", "child hover", "graphic enter",
                          "graphic leave", "form enter", "form leave"})
        EXPECT_EQ(CountOf(e), 1) << e;
}

TEST(Pointer, CaptureKeepsTheControlWhileTheButtonIsHeld) {
    PointerForm pf;
    auto* child = new HoverWindow(pf.form, pf.form, TRect(20, 20, 120, 120), clBlue);
    pf.listen.Watch(child, "child");
    pf.Show();

    MoveTo(FX + 50, FY + 50);
    Xdo(L"mousedown 1");
    EXPECT_TRUE(PumpUntil([] { return Logged("child down"); }));
    EXPECT_TRUE(PumpUntil([&] { return child->MouseCapture(); }));
    MoveTo(FX + 400, FY + 300); // far outside the form
    // The child is only 100 wide, so an x above 300 can reach it through capture alone.
    EXPECT_TRUE(PumpUntil([&] { return child->lastMoveX > 300; }));
    // The child sits at (20, 20) in the form, so the form's point (400, 300) is (380, 280) for the
    // child.
    EXPECT_EQ(child->lastMoveX, 400 - 20);
    EXPECT_EQ(child->lastMoveY, 300 - 20);
    Xdo(L"mouseup 1");
    EXPECT_TRUE(PumpUntil([] { return Logged("child up"); }));
    // Gives a wrongly raised click time to arrive; checked at once, its absence would prove
    // nothing.
    PumpFor(100);
    EXPECT_FALSE(child->MouseCapture());
    EXPECT_FALSE(Logged("child click")) << "released outside: no click";

    // An ordinary click afterwards shows that the aborted one left no pressed state or capture
    // behind.
    MoveTo(FX + 60, FY + 60);
    Xdo(L"click 1");
    EXPECT_TRUE(PumpUntil([] { return Logged("child click"); }));
    PumpFor(100);
    EXPECT_EQ(CountOf("child click"), 1);
}

// The two watched squares overlap from 60 to 110, and b, added later, lies on top. The disabled
// control lies within a and the hidden one within the overlap, so both cover spots where a click
// must fall through to the control below.
TEST(Pointer, ClicksGoToTheTopmostWindowlessControl) {
    PointerForm pf;
    auto* a = new SolidGraphic(pf.form, pf.form, TRect(10, 10, 110, 110), clRed);
    auto* b = new SolidGraphic(pf.form, pf.form, TRect(60, 60, 160, 160), clLime);
    auto* disabled = new SolidGraphic(pf.form, pf.form, TRect(20, 20, 50, 50), clBlue);
    disabled->SetEnabled(false);
    auto* hidden = new SolidGraphic(pf.form, pf.form, TRect(70, 70, 90, 90), clBlue);
    hidden->SetVisible(false);
    pf.listen.Watch(pf.form, "form");
    pf.listen.Watch(a, "a");
    pf.listen.Watch(b, "b");
    pf.listen.Watch(disabled, "disabled");
    pf.listen.Watch(hidden, "hidden");
    pf.Show();

    // (80, 100) is in the overlap and goes to b. (30, 30) is on the disabled control and falls to
    // a, (80, 80) is on the hidden one and falls to b, and (250, 180) meets no control, so the
    // form gets it.
    struct Case {
        int x, y;
        const char* clicked;
    } cases[] = {
        {15, 15, "a click"}, {80, 100, "b click"}, {150, 150, "b click"},
        {30, 30, "a click"}, {80, 80, "b click"},  {250, 180, "form click"},
    };
    for (const Case& c : cases) {
        gLog.clear();
        MoveTo(FX + c.x, FY + c.y);
        Xdo(L"click 1");
        EXPECT_TRUE(PumpUntil([&] { return Logged(c.clicked); })) << c.x << "," << c.y;
        PumpFor(50);
        int clicks = 0;
        // Counts clicks under any name, so a click that also reached a second control, or the
        // form, is noticed.
        for (auto& e : gLog)
            clicks += e.find(" click") != std::string::npos;
        EXPECT_EQ(clicks, 1) << c.x << "," << c.y;
    }

    // Pressed on b and released over a: b keeps the mouse, nobody clicks. The move waits for
    // the press to arrive: on a busy machine Wine may otherwise stamp a press that has not yet
    // been read with the place of the move after it.
    gLog.clear();
    // (150, 150) belongs to b alone, since a ends at 110. The release point (20, 20) is outside b,
    // which starts at 60.
    MoveTo(FX + 150, FY + 150);
    Xdo(L"mousedown 1");
    EXPECT_TRUE(PumpUntil([] { return Logged("b down"); })) << "the press";
    MoveTo(FX + 20, FY + 20);
    Xdo(L"mouseup 1");
    EXPECT_TRUE(PumpUntil([] { return Logged("b up"); }));
    PumpFor(50);
    EXPECT_FALSE(Logged("a up"));
    EXPECT_FALSE(Logged("a click"));
    EXPECT_FALSE(Logged("b click"));
}

TEST(Pointer, HintShowsWhenThePointerRestsOnAControlWithShowHint) {
    PointerForm pf;
    auto* withHint = new SolidGraphic(pf.form, pf.form, TRect(10, 10, 110, 60), clRed);
    withHint->SetHint(L"Close");
    withHint->SetShowHint(true);
    auto* notShown = new SolidGraphic(pf.form, pf.form, TRect(10, 100, 110, 150), clLime);
    notShown->SetHint(L"Never");
    auto* window = new SolidWindow(pf.form, pf.form, TRect(150, 10, 250, 60), clBlue);
    window->SetHint(L"Install");
    window->SetShowHint(true);
    // Shortens the rest needed before a hint. The application object is shared with other tests,
    // so the end of the test sets another pause again.
    Application->SetHintPause(300);
    pf.Show();

    // The control without a hint stands between the other two on purpose. It requires that no hint
    // window is left, so the wait in the third case cannot be met by the hint of the first.
    struct Case {
        int x, y;
        const wchar_t* hint; // null: no hint may appear
    } cases[] = {{50, 30, L"Close"}, {50, 120, nullptr}, {200, 30, L"Install"}};
    for (const Case& c : cases) {
        MoveTo(FX + c.x, FY + c.y);
        if (!c.hint) {
            // Waits well beyond the pause of 300 ms, so a hint that was going to appear would be
            // there by now.
            PumpFor(1000);
            EXPECT_EQ(Application->ActiveHintWindow(), nullptr);
            continue;
        }
        ASSERT_TRUE(PumpUntil([] { return Application->ActiveHintWindow() != nullptr; }));
        THintWindow* h = Application->ActiveHintWindow();
        EXPECT_EQ(h->Caption(), c.hint);
        EXPECT_TRUE(IsWindowVisible(h->Handle()));
        RECT r;
        GetWindowRect(h->Handle(), &r);
        // The box starts at the pointer's x, within 2 pixels, and less than 40 below it. For the
        // first case that is a left edge near 250 and a top between 180 and 220.
        EXPECT_NEAR(r.left, FX + c.x, 2);
        EXPECT_GT(r.top, FY + c.y);
        EXPECT_LT(r.top, FY + c.y + 40);
        // The box shows the text on the hint colour.
        EXPECT_EQ(PixelOf(h->Handle(), 1, 1), GetSysColor(COLOR_INFOBK));
    }
    MoveTo(20, 20); // leaving the window takes the hint away
    EXPECT_TRUE(PumpUntil([] { return Application->ActiveHintWindow() == nullptr; }));
    Application->SetHintPause(500);
}
