// Both windows without a mouse: real key presses through the X server (xdotool) move the
// focus, press the buttons and answer the restart prompt; the controls' names read the way
// accessibility tools read them.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <oleacc.h>

#include "AppWindow.h"
#include "PromptKit.h"
#include "app/TfrmWarning.h"
#include "controls/GsCheckBox.h"
#include "tests/support/AccessibleKit.h"

using namespace apptest;
using testenv::ChildId;
using testenv::ClientObject;

namespace {

// Handles messages through the application's own loop (Tab is handled there) until done().
bool AppPumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (!done()) {
        if (static_cast<int>(end - GetTickCount()) < 0)
            return false;
        Application->ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// Key releases the user-interface thread has taken from its queue while a hook counts them.
std::atomic<int> keyUpsSeen{0};
LRESULT CALLBACK CountKeyUps(int code, WPARAM wp, LPARAM lp) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (code >= 0 && wp == PM_REMOVE && (m->message == WM_KEYUP || m->message == WM_SYSKEYUP))
        ++keyUpsSeen;
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Counts the key releases the calling thread takes while it lives.
class KeyUpCounter {
public:
    KeyUpCounter()
        : hook_(SetWindowsHookExW(WH_GETMESSAGE, CountKeyUps, nullptr, GetCurrentThreadId())) {}
    ~KeyUpCounter() { UnhookWindowsHookEx(hook_); }
    KeyUpCounter(const KeyUpCounter&) = delete;
    KeyUpCounter& operator=(const KeyUpCounter&) = delete;

private:
    HHOOK hook_;
};

// Presses Shift until its release reaches the counting thread: the X server sends keys to this
// process's window from then on (its input focus follows the activation a moment later). Runs
// on a thread of its own while the counting thread handles messages.
bool KeysReachUs() {
    for (int i = 0; i < 20; ++i) {
        const int before = keyUpsSeen;
        wintest::pointer::Xdotool(L"key shift");
        for (int j = 0; j < 50; ++j) {
            if (keyUpsSeen > before)
                return true;
            Sleep(10);
        }
    }
    return false;
}

// How many key releases a key list gives: one per key of each "a+b" chord.
int Releases(const std::wstring& keys) {
    int releases = 0;
    bool inKey = false;
    for (wchar_t c : keys) {
        const bool part = c != L' ' && c != L'+';
        releases += part && !inKey;
        inKey = part;
    }
    return releases;
}

// Real key presses (xdotool key names, e.g. "Tab shift+Tab Return") to the window, which is
// made the foreground window first: the X server sends keys where its input focus is. Returns
// once every key's release has reached this thread (xdotool's own end is not waited for).
bool Keys(HWND window, const std::wstring& keys) {
    SetForegroundWindow(window);
    if (!AppPumpUntil([&] { return GetForegroundWindow() == window; }, 3000))
        return false;
    KeyUpCounter counter;
    std::atomic<int> base{-1};
    std::thread t([&] {
        if (!KeysReachUs())
            return;
        base = keyUpsSeen.load();
        wintest::pointer::Xdotool(L"key --delay 150 " + keys);
    });
    const int releases = Releases(keys);
    const bool all =
        AppPumpUntil([&] { return base >= 0 && keyUpsSeen >= base + releases; }, 15000);
    t.join();
    AppPumpUntil([] { return false; }, 100);
    return all;
}

// The pixels of a control's area as the window shows it.
std::vector<COLORREF> Face(HWND window, const TControl* c) {
    const WindowPixels px(window);
    std::vector<COLORREF> out;
    for (int y = c->Top(); y < c->Top() + c->Height(); ++y)
        for (int x = c->Left(); x < c->Left() + c->Width(); ++x)
            out.push_back(px.At(x, y));
    return out;
}

// The window's pixels along the top and bottom edges of where the check box's focus frame
// lies: 2 pixels outside the box and the text beside it.
std::vector<COLORREF> FrameEdges(HWND window, const TControl* box, const TControl* label) {
    EXPECT_TRUE(Settle(window));
    const WindowPixels px(window);
    const int left = std::min(box->Left(), label->Left()) - 2;
    const int right = std::max(box->Left() + box->Width(), label->Left() + label->Width()) + 2;
    const int top = std::min(box->Top(), label->Top()) - 2;
    const int bottom = std::max(box->Top() + box->Height(), label->Top() + label->Height()) + 2;
    std::vector<COLORREF> out;
    for (int y : {top, bottom - 1})
        for (int x = left; x < right; ++x)
            out.push_back(px.At(x, y));
    return out;
}

size_t Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// A face (Face's pixels) that is the hovered one with the dotted focus frame inside the button:
// the frame's line differs at every other pixel or so, nothing else differs.
bool HoveredWithFocusFrame(const std::vector<COLORREF>& face, const std::vector<COLORREF>& hover,
                           const TControl* b) {
    const int in = GsButton::FocusInset, w = b->Width(), h = b->Height();
    if (face.size() != hover.size() || face.size() != static_cast<size_t>(w) * h)
        return false;
    int line = 0, lineChanged = 0, offChanged = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= in && x < w - in && y >= in && y < h - in;
            const bool onLine =
                inside && (x == in || x == w - in - 1 || y == in || y == h - in - 1);
            const bool changed = face[y * w + x] != hover[y * w + x];
            line += onLine ? 1 : 0;
            lineChanged += onLine && changed ? 1 : 0;
            offChanged += !onLine && changed ? 1 : 0;
        }
    return offChanged == 0 && line > 0 && lineChanged >= line / 2 - 4;
}

// Which of the buttons has the keyboard focus: its index, -1 for none of them.
int FocusedOf(std::initializer_list<TWinControl*> controls) {
    int i = 0;
    for (TWinControl* c : controls) {
        if (c->Focused())
            return i;
        ++i;
    }
    return -1;
}

struct ClickLog : TObject {
    std::vector<TObject*> senders;
    void Clicked(TObject* Sender) { senders.push_back(Sender); }
};

class Keyboard : public EnglishWindowTest {};

// Install, Hide and Close in this order, both ways round; the one with the focus shows its
// Focused face, which the kit's skins draw with the hover picture and a dotted focus frame
// inside it, and only that one.
TEST_F(Keyboard, TabGoesRoundInstallHideCloseAndTheFocusedButtonShowsItsFocusedFace) {
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(wintest::pointer::MoveTo(GetDesktopWindow(), 5, 5));
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    GsButton* const buttons[3] = {l->InstallButton, l->HideButton, l->CloseButton};
    const HWND hwnd = w.Handle();
    const POINT rest{300, 200}; // the pointer over the background, away from every button
    ASSERT_TRUE(wintest::pointer::MoveTo(hwnd, rest.x, rest.y));
    ASSERT_TRUE(Settle(hwnd));

    ASSERT_TRUE(l->InstallButton->Focused()) << "Install has the focus when the window opens";
    EXPECT_EQ(l->InstallButton->FaceState(), fsFocused);
    EXPECT_EQ(l->InstallButton->LastPaintedIndex(), fsHovered) << "Focused falls back to Hovered";

    // The faces to compare with: each button under the pointer without the focus (Hovered),
    // and each as it is without the focus and the pointer (Raised).
    std::map<GsButton*, std::vector<COLORREF>> hovered, raised;
    auto hover = [&](GsButton* b) {
        ASSERT_TRUE(wintest::pointer::MoveTo(hwnd, b->Left() + b->Width() / 2, b->Top() + 8));
        wintest::PumpFor(150);
        hovered[b] = Face(hwnd, b);
        ASSERT_TRUE(wintest::pointer::MoveTo(hwnd, rest.x, rest.y));
        wintest::PumpFor(150);
    };
    hover(l->HideButton);
    hover(l->CloseButton);
    raised[l->HideButton] = Face(hwnd, l->HideButton);
    raised[l->CloseButton] = Face(hwnd, l->CloseButton);
    const std::vector<COLORREF> installFocused = Face(hwnd, l->InstallButton);
    ASSERT_TRUE(Keys(hwnd, L"Tab"));
    raised[l->InstallButton] = Face(hwnd, l->InstallButton);
    hover(l->InstallButton);
    EXPECT_TRUE(HoveredWithFocusFrame(installFocused, hovered[l->InstallButton], l->InstallButton));
    for (GsButton* b : buttons)
        ASSERT_NE(raised[b], hovered[b]) << "the skins show a focus";

    struct Step {
        const wchar_t* keys;
        int focused; // 0 Install, 1 Hide, 2 Close
    };
    const Step steps[] = {
        {L"Tab", 2},       {L"Tab", 0},       {L"shift+Tab", 2},
        {L"shift+Tab", 1}, {L"shift+Tab", 0}, {L"Tab Tab", 2},
    };
    ASSERT_EQ(FocusedOf({buttons[0], buttons[1], buttons[2]}), 1);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << "after " << testing::PrintToString(std::wstring(s.keys)));
        ASSERT_TRUE(Keys(hwnd, s.keys));
        EXPECT_EQ(FocusedOf({buttons[0], buttons[1], buttons[2]}), s.focused);
        for (int i = 0; i < 3; ++i) {
            GsButton* b = buttons[i];
            const bool focused = i == s.focused;
            EXPECT_EQ(b->FaceState(), focused ? fsFocused : fsRaised) << i;
            if (focused)
                EXPECT_TRUE(HoveredWithFocusFrame(Face(hwnd, b), hovered[b], b)) << "face of " << i;
            else
                EXPECT_TRUE(Face(hwnd, b) == raised[b]) << "face of " << i;
        }
    }
}

// Nothing has the focus when Install cannot take it: Tab then starts at Hide.
TEST_F(Keyboard, WithInstallDisabledNothingHasTheFocusUntilTab) {
    Catalogue catalogue({{L"BRUX Tidepoint Viewer", L"1.0", true}}); // installed already
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    ASSERT_FALSE(l->InstallButton->Enabled());
    const std::initializer_list<TWinControl*> all = {l->InstallButton, l->HideButton,
                                                     l->CloseButton};
    EXPECT_EQ(FocusedOf(all), -1);
    ClickLog log;
    for (GsButton* b : {l->InstallButton, l->HideButton, l->CloseButton})
        b->SetOnClick(TNotifyEvent(&log, &ClickLog::Clicked));
    ASSERT_TRUE(Keys(w.Handle(), L"Return space Escape"));
    EXPECT_TRUE(log.senders.empty()) << "no button pressed";
    ASSERT_TRUE(Keys(w.Handle(), L"Tab"));
    EXPECT_EQ(FocusedOf(all), 1);
    ASSERT_TRUE(Keys(w.Handle(), L"Tab Tab"));
    EXPECT_EQ(FocusedOf(all), 1) << "round Close back to Hide, passing over Install";
}

struct Press {
    const char* what;
    const wchar_t* keys; // from the window as it opens (Install focused)
    bool noFocus;        // the focus taken from the buttons first
    int pressed;         // 0 Install, 1 Hide, 2 Close, -1 none
};

// Space and Enter press the focused button as a click does; Enter with no button focused
// presses Install; Escape presses nothing.
TEST_F(Keyboard, SpaceAndEnterPressTheFocusedButtonEnterWithoutFocusPressesInstall) {
    const Press presses[] = {
        {"space on Install", L"space", false, 0},
        {"Enter on Install", L"Return", false, 0},
        {"space on Hide", L"Tab space", false, 1},
        {"Enter on Hide", L"Tab Return", false, 1},
        {"space on Close", L"shift+Tab space", false, 2},
        {"Enter on Close", L"Tab Tab Return", false, 2},
        {"Escape", L"Escape", false, -1},
        {"Escape on Close", L"shift+Tab Escape", false, -1},
        {"Enter with no button focused", L"Return", true, 0},
        {"space with no button focused", L"space", true, -1},
    };
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    Layout* l = w.layout;
    GsButton* const buttons[3] = {l->InstallButton, l->HideButton, l->CloseButton};
    ClickLog log;
    for (GsButton* b : buttons)
        b->SetOnClick(TNotifyEvent(&log, &ClickLog::Clicked));
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        log.senders.clear();
        w.form->SetActiveControl(l->InstallButton);
        if (p.noFocus) {
            w.form->SetActiveControl(nullptr);
            SetFocus(w.Handle());
        }
        ASSERT_EQ(l->InstallButton->Focused(), !p.noFocus);
        ASSERT_TRUE(Keys(w.Handle(), p.keys));
        if (p.pressed < 0)
            EXPECT_TRUE(log.senders.empty());
        else
            EXPECT_EQ(log.senders, std::vector<TObject*>{buttons[p.pressed]});
        EXPECT_TRUE(IsWindowVisible(w.Handle()));
    }
}

class KeyboardPrompt : public Keyboard {
protected:
    void SetUp() override {
        Keyboard::SetUp();
        Application->Initialize();
    }
    void TearDown() override {
        delete prompt;
        wintest::Pump();
    }
    CountedRestarts counted;
    // The prompt shown (not modally) on top of everything, the pointer away from it.
    HWND ShowPrompt() {
        prompt = new TfrmWarning(Application);
        EXPECT_TRUE(wintest::pointer::MoveTo(GetDesktopWindow(), 5, 5));
        prompt->Show();
        const HWND hwnd = prompt->Handle();
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_TRUE(Settle(hwnd));
        return hwnd;
    }
    TfrmWarning* prompt = nullptr;
};

struct Answer {
    const char* what;
    const wchar_t* keys;
    int modalResult;
    int restarts;
    bool checked;
};

// The prompt answered by keyboard, shown modally as at the end of a run. Escape and Alt+F4
// close it as "Restart later." ticked would: nothing is started.
TEST_F(KeyboardPrompt, AnsweredByKeysOnlyEscapeNeverRestarts) {
    const Answer answers[] = {
        {"Enter", L"Return", mrOk, 1, false},
        {"space on OK", L"space", mrOk, 1, false},
        {"box ticked by space, then Enter", L"Tab space Return", mrCancel, 0, true},
        {"box ticked, OK reached by Tab, space", L"shift+Tab space Tab space", mrCancel, 0, true},
        {"box ticked and cleared", L"Tab space space Return", mrOk, 1, false},
        {"Enter on the box presses OK and leaves the box", L"Tab Return", mrOk, 1, false},
        {"Escape", L"Escape", mrCancel, 0, false},
        {"Escape on the box", L"Tab Escape", mrCancel, 0, false},
        {"Escape after ticking", L"Tab space Escape", mrCancel, 0, true},
        {"Alt+F4", L"alt+F4", mrCancel, 0, false},
    };
    const DWORD ui = GetCurrentThreadId();
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        RenewPrompt(prompt);
        const HWND hwnd = prompt->Handle();
        const HWND ok = prompt->OkButton->Handle();
        std::atomic<bool> okFocusedAtOpen{false};
        KeyUpCounter counter;
        // The keys are pressed from a thread of its own while the prompt is shown here.
        const int result = ShowModalDriven(prompt, [&](const std::atomic<bool>&) {
            for (int i = 0; i < 500 && GetForegroundWindow() != hwnd; ++i)
                Sleep(10);
            SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            if (KeysReachUs()) {
                GUITHREADINFO info{};
                info.cbSize = sizeof(info);
                okFocusedAtOpen = GetGUIThreadInfo(ui, &info) && info.hwndFocus == ok;
                wintest::pointer::Xdotool(std::wstring(L"key --delay 150 ") + a.keys);
            }
        });
        EXPECT_TRUE(okFocusedAtOpen.load()) << "OK has the focus when the prompt opens";
        EXPECT_EQ(result, a.modalResult);
        EXPECT_EQ(restarts, a.restarts);
        EXPECT_EQ(prompt->RestartLaterBox->Checked(), a.checked);
        EXPECT_FALSE(IsWindowVisible(hwnd));
        // What is left of the keys reaches the hidden prompt and changes nothing.
        wintest::PumpFor(200);
        EXPECT_EQ(restarts, a.restarts) << "pressed once";
    }
}

// The check box by keyboard: Tab gives it the focus and its focused face, space ticks and
// clears it, and the focus goes on round to OK.
TEST_F(KeyboardPrompt, CheckBoxTakesTheFocusAndSpaceTicksIt) {
    const HWND hwnd = ShowPrompt();
    GsCheckBox* box = prompt->RestartLaterBox;
    ASSERT_TRUE(prompt->OkButton->Focused());
    const std::vector<COLORREF> unfocused = Face(hwnd, box);
    TControl* label = prompt->RestartLaterLabel;
    const std::vector<COLORREF> edgesUnfocused = FrameEdges(hwnd, box, label);

    ASSERT_TRUE(Keys(hwnd, L"Tab"));
    ASSERT_TRUE(box->Focused());
    EXPECT_EQ(box->FaceState(), fsFocused);
    EXPECT_EQ(box->LastPaintedIndex(), fsHovered) << "unchecked, hover picture";
    const std::vector<COLORREF> focused = Face(hwnd, box);
    EXPECT_NE(focused, unfocused);
    // The skin has no focused picture: a dotted frame round box and text shows the focus.
    EXPECT_GE(Differing(FrameEdges(hwnd, box, label), edgesUnfocused), edgesUnfocused.size() / 3)
        << "no focus frame round the box and its text";

    ASSERT_TRUE(Keys(hwnd, L"space"));
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(box->LastPaintedIndex(), GsCheckBoxAppearance::CheckedBase + fsHovered);
    EXPECT_NE(Face(hwnd, box), focused) << "the tick shows";
    ASSERT_TRUE(Keys(hwnd, L"space"));
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(Face(hwnd, box) == focused);
    ASSERT_TRUE(Keys(hwnd, L"Tab"));
    EXPECT_TRUE(prompt->OkButton->Focused());
    EXPECT_TRUE(Face(hwnd, box) == unfocused);
    EXPECT_EQ(Differing(FrameEdges(hwnd, box, label), edgesUnfocused), 0u)
        << "the frame goes with the focus";
    EXPECT_EQ(restarts, 0);
    prompt->Hide();
}

// Space held on "Restart later.": the box is ticked when the key goes down and stays ticked
// through the key's auto-repeats and its release.
TEST_F(KeyboardPrompt, SpaceHeldOnTheCheckBoxTicksItOnce) {
    const HWND hwnd = ShowPrompt();
    GsCheckBox* box = prompt->RestartLaterBox;
    ASSERT_TRUE(Keys(hwnd, L"Tab"));
    ASSERT_TRUE(box->Focused());
    KeyUpCounter counter;
    wintest::pointer::Xdotool(L"keydown space");
    ASSERT_TRUE(AppPumpUntil([&] { return box->Checked(); }, 5000)) << "space ticks the box";
    // Auto-repeats as the system makes them (the test's X server makes none), then the release;
    // the repeats' characters come before it.
    const int ups = keyUpsSeen;
    for (int i = 0; i < 3; ++i) {
        INPUT repeat{};
        repeat.type = INPUT_KEYBOARD;
        repeat.ki.wVk = VK_SPACE;
        SendInput(1, &repeat, sizeof repeat);
        AppPumpUntil([] { return false; }, 50);
    }
    wintest::pointer::Xdotool(L"keyup space");
    ASSERT_TRUE(AppPumpUntil([&] { return keyUpsSeen > ups; }, 5000));
    AppPumpUntil([] { return false; }, 100);
    EXPECT_TRUE(box->Checked()) << "the repeats ticked and cleared the box";
    EXPECT_EQ(restarts, 0);
    prompt->Hide();
}

// Accessibility tools read a window's name through its standard accessible object, which
// answers with the window text.
std::wstring AccessibleName(HWND hwnd) {
    IAccessible* acc = ClientObject(hwnd);
    if (!acc)
        return L"(no accessible object)";
    BSTR name = nullptr;
    std::wstring out = L"(no name)";
    if (acc->get_accName(ChildId(CHILDID_SELF), &name) == S_OK && name)
        out.assign(name, SysStringLen(name));
    SysFreeString(name);
    acc->Release();
    return out;
}

struct Names {
    const wchar_t* language;
    const wchar_t* install;
    const wchar_t* hide;
    const wchar_t* close;
    const wchar_t* ok;
    const wchar_t* box;
};

void ExpectNames(const Names& n) {
    if (GetModuleHandleW(L"BrMultiLang.dll"))
        GTEST_SKIP() << "the language is chosen once per process; needs a process of its own";
    UseLanguage(n.language);
    ScreenLock lock;
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        Catalogue catalogue(kThreeRows);
        MainWindow w;
        ASSERT_TRUE(w.Show());
        TfrmWarning prompt(Application);
        const std::pair<TWinControl*, std::wstring> named[] = {
            {w.layout->InstallButton, n.install}, {w.layout->HideButton, n.hide},
            {w.layout->CloseButton, n.close},     {prompt.OkButton, n.ok},
            {prompt.RestartLaterBox, n.box},
        };
        for (const auto& [control, name] : named)
            EXPECT_EQ(AccessibleName(control->Handle()), name);
        EXPECT_EQ(w.layout->CloseButton->Caption(), L"") << "the Close button shows no text";
        EXPECT_EQ(prompt.RestartLaterBox->Caption(), L"");
        EXPECT_FALSE(prompt.RestartLaterBox->ShowHint()) << "no tooltip beside its own text";
    }
    if (SUCCEEDED(com))
        CoUninitialize();
}

TEST(KeyboardNames, EachControlIsNamedByItsCaptionOrHint) {
    ExpectNames({L"en", L"Install", L"Hide", L"Close", L"OK", L"Restart later."});
}

TEST(KeyboardNames, NamesAreTranslated) {
    ExpectNames(
        {L"de", L"Installieren", L"Minimieren", L"Schließen", L"OK", L"Später neu starten."});
}

} // namespace

// A key held down when the prompt opens (Enter or space pressed Install and is still down, its
// auto-repeats coming) presses nothing there, nor does its release; pressed again, it answers.
TEST_F(KeyboardPrompt, AKeyHeldWhenItOpensPressesNothingUntilPressedAgain) {
    const struct {
        const char* what;
        const wchar_t* key;
        unsigned short vk;
    } held[] = {{"Enter", L"Return", VK_RETURN}, {"space", L"space", VK_SPACE}};
    for (const auto& h : held) {
        SCOPED_TRACE(h.what);
        RenewPrompt(prompt);
        // The window the key went down on, as Install on the main window.
        TForm* before = new TForm(Application);
        before->SetBounds(0, 0, 200, 100);
        before->Show();
        KeyUpCounter counter;
        ASSERT_TRUE(Keys(before->Handle(), L"shift"));
        wintest::pointer::Xdotool(std::wstring(L"keydown ") + h.key);
        const bool seen = AppPumpUntil([&] { return GetKeyState(h.vk) < 0; }, 5000);
        delete before;
        ASSERT_TRUE(seen) << "the key is down before the prompt opens";
        const HWND hwnd = prompt->Handle();
        std::atomic<bool> openAfterHeld{false};
        std::atomic<int> restartsWhileHeld{-1};
        const int result = ShowModalDriven(prompt, [&](const std::atomic<bool>& finished) {
            for (int i = 0; i < 500 && GetForegroundWindow() != hwnd; ++i)
                Sleep(10);
            SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            const int ups = keyUpsSeen;
            // Auto-repeats as the system makes them (the test's X server makes none), then the
            // release.
            for (int i = 0; i < 3; ++i) {
                INPUT repeat{};
                repeat.type = INPUT_KEYBOARD;
                repeat.ki.wVk = h.vk;
                SendInput(1, &repeat, sizeof repeat);
                Sleep(100);
            }
            wintest::pointer::Xdotool(std::wstring(L"keyup ") + h.key);
            for (int i = 0; i < 500 && keyUpsSeen == ups && !finished; ++i)
                Sleep(10);
            openAfterHeld = !finished;
            restartsWhileHeld = restarts;
            // Pressed again: OK has the focus, so either key presses it.
            wintest::pointer::Xdotool(std::wstring(L"key ") + h.key);
        });
        EXPECT_TRUE(openAfterHeld.load()) << "the held key and its repeats closed the prompt";
        EXPECT_EQ(restartsWhileHeld.load(), 0);
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(restarts, 1);
        EXPECT_FALSE(prompt->RestartLaterBox->Checked());
    }
}
