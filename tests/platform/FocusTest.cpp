// Keyboard focus on forms: Tab order, the active control across activation, disabling the
// focused control, and the form seeing its controls' keys first.
#include "tests/platform/WindowTestKit.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// Holds Shift down in this thread's key state (what the Tab handling reads) while it lives.
struct ShiftHeld {
    // One byte per virtual key, kept whole so that the destructor can put every key back as it
    // was.
    BYTE saved[256];
    ShiftHeld() {
        GetKeyboardState(saved);
        BYTE held[256];
        std::memcpy(held, saved, sizeof(held));
        // The high bit marks a key as down; the other keys keep their copied state.
        held[VK_SHIFT] = 0x80;
        SetKeyboardState(held);
    }
    ~ShiftHeld() { SetKeyboardState(saved); }
};

// Tab (or Shift+Tab) as the focused window receives it, through the application's loop.
void PressTab(bool Forward = true) {
    HWND target = GetFocus();
    if (Forward) {
        // Posting lets the message pass through the application's loop, where Tab is handled; a
        // message sent straight to the window would skip that loop.
        PostMessageW(target, WM_KEYDOWN, VK_TAB, 1);
        Application->ProcessMessages();
    } else {
        // Must live until ProcessMessages returns, because Shift is looked up when the message is
        // handled, not when it is posted.
        ShiftHeld shift;
        PostMessageW(target, WM_KEYDOWN, VK_TAB, 1);
        Application->ProcessMessages();
    }
}

// Shows the form and waits until it is the active window (activation comes through the X server).
void ShowActive(TForm* Form) {
    ShowAndPaint(Form);
    PumpUntil([&] { return GetActiveWindow() == Form->Handle(); });
}

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        form = ShownForm(TRect(40, 40, 300, 140));
        for (int i = 0; i < 3; ++i) {
            // Three squares of 50 by 50 with left edges at 10, 70 and 130. The form is both owner
            // and parent, so deleting it frees them.
            auto* c = new SolidWindow(form, form, TRect(10 + 60 * i, 10, 60 + 60 * i, 60), clRed);
            c->SetTabStop(true);
            stops.push_back(c);
        }
    }
    void TearDown() override {
        delete form;
        // Handles what the destroyed windows leave in the queue, so that it does not run into the
        // next test.
        Application->ProcessMessages();
    }
    // Which of the stops has the focus: its index, -1 for the form's own window, -2 elsewhere.
    int FocusedStop() const {
        HWND f = GetFocus();
        for (size_t i = 0; i < stops.size(); ++i)
            if (stops[i]->HandleAllocated() && f == stops[i]->Handle())
                return static_cast<int>(i);
        return f == form->Handle() ? -1 : -2;
    }

    TForm* form = nullptr;
    std::vector<TWinControl*> stops;
};

TEST_F(Focus, TabOrderIsCreationOrderUntilSetAndTabGoesRoundItBothWays) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stops[i]->TabOrder(), i);
    stops[2]->SetTabOrder(0); // now 2, 0, 1
    EXPECT_EQ(stops[2]->TabOrder(), 0);
    EXPECT_EQ(stops[0]->TabOrder(), 1);
    EXPECT_EQ(stops[1]->TabOrder(), 2);
    // Stop 0 leaves position 1, so stop 1 moves up from 2 to 1 and stop 0 takes the last position,
    // 2.
    stops[0]->SetTabOrder(99); // past the end: last; now 2, 1, 0
    EXPECT_EQ(stops[0]->TabOrder(), 2);
    stops[0]->SetTabOrder(1); // 2, 0, 1 again
    TForm lone(nullptr);
    EXPECT_EQ(lone.TabOrder(), -1) << "no parent";

    ShowActive(form);
    ASSERT_EQ(FocusedStop(), -1) << "no active control: the form's window has the focus";
    std::vector<int> forward, backward;
    for (int i = 0; i < 4; ++i) {
        PressTab();
        forward.push_back(FocusedStop());
    }
    // From the form's own window the first Tab goes to position 0, which is stop 2; the fourth
    // wraps round from the last stop to it.
    EXPECT_EQ(forward, (std::vector<int>{2, 0, 1, 2}));
    for (int i = 0; i < 4; ++i) {
        PressTab(false);
        backward.push_back(FocusedStop());
    }
    // Starts from stop 2, where the forward run ended, so the first Shift+Tab already wraps to the
    // last position, stop 1.
    EXPECT_EQ(backward, (std::vector<int>{1, 0, 2, 1}));
}

TEST_F(Focus, TabPassesOverDisabledAndHiddenStopsAndDoesNothingWhenNoneIsLeft) {
    ShowActive(form);
    stops[1]->SetEnabled(false);
    PressTab();
    EXPECT_EQ(FocusedStop(), 0);
    PressTab();
    EXPECT_EQ(FocusedStop(), 2) << "the disabled one is passed over";
    stops[0]->SetVisible(false);
    PressTab();
    EXPECT_EQ(FocusedStop(), 2) << "the only stop left keeps the focus";
    stops[2]->SetEnabled(false);
    // Disabling the focused stop hands the focus to the form's window, so the Tabs below start
    // from there.
    ASSERT_EQ(FocusedStop(), -1);
    PressTab();
    PressTab(false);
    EXPECT_EQ(FocusedStop(), -1) << "no stop can take the focus: Tab does nothing";
}

TEST_F(Focus, ActiveControlTakesTheFocusWheneverTheFormIsActivated) {
    // Set before the form is shown, so the choice has to be remembered until activation.
    form->SetActiveControl(stops[1]);
    ShowActive(form);
    EXPECT_EQ(FocusedStop(), 1) << "when the form opens";
    PressTab();
    EXPECT_EQ(form->ActiveControl(), stops[2]) << "the active control follows the focus";

    TForm* other = ShownForm(TRect(400, 40, 500, 140));
    ShowActive(other);
    SetActiveWindow(other->Handle());
    Application->ProcessMessages();
    // Makes sure the focus really left stop 2; otherwise its return below would prove nothing.
    ASSERT_NE(FocusedStop(), 2);
    SetActiveWindow(form->Handle());
    Application->ProcessMessages();
    EXPECT_EQ(FocusedStop(), 2) << "back where it was when the form is active again";

    form->SetActiveControl(stops[0]);
    // No messages are processed in between, so the focus must have moved within the call itself.
    EXPECT_EQ(FocusedStop(), 0) << "set while the form is active: at once";
    delete other;
    Application->ProcessMessages();
}

TEST_F(Focus, NoFocusedControlWhenTheActiveControlCannotTakeIt) {
    form->SetActiveControl(stops[0]);
    // Disabled only after it became the active control, so the form opens with a choice that can
    // no longer take the focus.
    stops[0]->SetEnabled(false);
    ShowActive(form);
    EXPECT_EQ(FocusedStop(), -1);
    PressTab();
    EXPECT_EQ(FocusedStop(), 1) << "Tab starts at the first stop that can take the focus";
}

TEST_F(Focus, DisablingTheFocusedControlGivesTheFocusToTheForm) {
    form->SetActiveControl(stops[1]);
    ShowActive(form);
    ASSERT_EQ(FocusedStop(), 1);
    stops[1]->SetEnabled(false);
    EXPECT_EQ(FocusedStop(), -1) << "keys still reach the form";
    EXPECT_EQ(form->ActiveControl(), nullptr);
    PressTab();
    EXPECT_EQ(FocusedStop(), 0) << "from the form, Tab starts at the first stop";
    // Disabling one that has no focus moves nothing.
    stops[2]->SetEnabled(false);
    // Stop 0 holds the focus while stop 2 is disabled, so it must keep it.
    EXPECT_EQ(FocusedStop(), 0);
}

TEST_F(Focus, ControlLeavingTheFormIsNoLongerItsActiveControl) {
    form->SetActiveControl(stops[2]);
    ShowActive(form);
    delete stops[2];
    // Drops the dangling pointer, which FocusedStop would otherwise follow.
    stops.pop_back();
    EXPECT_EQ(form->ActiveControl(), nullptr);
    form->SetActiveControl(stops[1]);
    // Taking a control off the form must clear the active control just as deleting it does, though
    // the object still exists.
    stops[1]->SetParent(nullptr);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    delete stops[1];
    stops.pop_back();
}

// Each object logs the keys of one window under the name in who. The handlers log first and clear
// the key afterwards, so a key the form takes still appears in its log.
struct KeyLog : TObject {
    std::vector<std::string> events;
    std::string who;
    void Down(TObject*, unsigned short& Key, TShiftState) {
        events.push_back(who + " down " + std::to_string(Key));
        if (who == "form" && Key == 'X')
            Key = 0;
    }
    void Up(TObject*, unsigned short& Key, TShiftState) {
        events.push_back(who + " up " + std::to_string(Key));
    }
    void Press(TObject*, wchar_t& Key) {
        events.push_back(who + " press " + std::to_string(Key));
        if (who == "form" && Key == L'x')
            Key = 0;
    }
};

TEST_F(Focus, KeyPreviewShowsTheFormItsControlsKeysFirst) {
    ShowActive(form);
    std::vector<std::string> events;
    KeyLog formLog, controlLog;
    formLog.who = "form";
    controlLog.who = "control";
    for (KeyLog* l : {&formLog, &controlLog}) {
        TWinControl* w = l == &formLog ? static_cast<TWinControl*>(form) : stops[0];
        w->SetOnKeyDown(TKeyEvent(l, &KeyLog::Down));
        w->SetOnKeyUp(TKeyEvent(l, &KeyLog::Up));
        w->SetOnKeyPress(TKeyPressEvent(l, &KeyLog::Press));
    }
    stops[0]->SetFocus();
    // Sends one message straight to stop 0 and returns the form's entries followed by the
    // control's. Both logs are emptied, so each call reports its own message alone.
    auto send = [&](UINT msg, WPARAM key) {
        SendMessageW(stops[0]->Handle(), msg, key, 1);
        events.clear();
        for (const auto& e : formLog.events)
            events.push_back(e);
        for (const auto& e : controlLog.events)
            events.push_back(e);
        formLog.events.clear();
        controlLog.events.clear();
        return events;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(send(WM_KEYDOWN, 'A'), (V{"control down 65"})) << "without KeyPreview";
    form->SetKeyPreview(true);
    EXPECT_EQ(send(WM_KEYDOWN, 'A'), (V{"form down 65", "control down 65"}));
    EXPECT_EQ(send(WM_KEYUP, 'A'), (V{"form up 65", "control up 65"}));
    EXPECT_EQ(send(WM_CHAR, L'a'), (V{"form press 97", "control press 97"}));
    // The control's log stays empty, which requires the form to have cleared the key before the
    // control's handler was due.
    EXPECT_EQ(send(WM_KEYDOWN, 'X'), (V{"form down 88"})) << "taken by the form";
    EXPECT_EQ(send(WM_CHAR, L'x'), (V{"form press 120"})) << "taken by the form";
    // The form's own keys reach it once.
    SendMessageW(form->Handle(), WM_KEYDOWN, 'B', 1);
    // KeyPreview is still on here, yet a key sent to the form itself must give one entry, not a
    // preview and then a second call.
    EXPECT_EQ(formLog.events, (V{"form down 66"}));
}

} // namespace
