// Forms and the application: creation, modal loops, window state, closing, error reports.
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/TLabel.h"
#include "platform/UiThread.h"
#include "tests/platform/WindowTestKit.h"
#include "tests/support/TestFiles.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace wintest;

namespace {

// Collects what ShowException would have shown.
struct Reports : TObject {
    // Kept in the order of the reports. The tests compare the whole vector, so a repeated or extra
    // report fails them as surely as a missing one.
    std::vector<std::wstring> messages;
    void Shown(TObject*, const Exception& E) { messages.push_back(E.Message()); }
};

// Hooks the handler for one scope. The destructor takes it off again, because the application
// outlives `reports` and would otherwise call into a dead object. It sets null and does not
// restore an earlier handler, so two of these must not be nested.
struct ReportsHooked {
    Reports reports;
    ReportsHooked() { Application->SetOnShowException(TExceptionEvent(&reports, &Reports::Shown)); }
    ~ReportsHooked() { Application->SetOnShowException(nullptr); }
};

class CreatedForm;
// Points at the pointer variable the test hands to CreateForm, so that FormCreate can tell whether
// that variable is already set. Null outside that call.
CreatedForm** gWatched = nullptr;
bool gReferenceSetInOnCreate = false;
// Counts the FormCreate calls that got past both throws: 1 after a normal run, 0 after a throwing
// one.
int gStepsAfterThrow = 0;

// The constructor registers the form's own FormCreate as OnCreate, so the event that CreateForm
// raises comes back to the same object.
class CreatedForm : public TForm {
public:
    explicit CreatedForm(TComponent* Owner) : TForm(Owner) {
        SetOnCreate(TNotifyEvent(this, &CreatedForm::FormCreate));
        label = new TLabel(this);
    }
    void FormCreate(TObject*) {
        gReferenceSetInOnCreate = gWatched && *gWatched == this;
        if (throwWhat == 1)
            throw Exception(L"Skin file missing");
        // An int is no Exception and carries no message; the test expects it to be reported with
        // an empty text.
        if (throwWhat == 2)
            throw 42;
        ++gStepsAfterThrow;
    }
    // Chooses what FormCreate does: 0 returns normally, 1 throws an Exception, 2 throws an int. It
    // is static because it must be set before the form exists.
    static int throwWhat;
    TLabel* label;
};
int CreatedForm::throwWhat = 0;

// Throws when the base part and an owned label already exist. C++ then runs the destructor of
// TForm but not of FailingForm, so whatever is to be undone has to be undone by the base.
class FailingForm : public TForm {
public:
    explicit FailingForm(TComponent* Owner) : TForm(Owner) {
        new TLabel(this);
        throw EFOpenError(L"Cannot open file \"x.png\"");
    }
};

} // namespace

// In each case the form survives. With throwWhat 1, FormCreate throws before its increment, so the
// steps stay 0 and one message is collected, yet `f` still points to a usable form.
TEST(Application, CreateFormRunsOnCreateInsideAndReportsItsExceptions) {
    struct Case {
        int throwWhat;
        std::vector<std::wstring> reported;
        int steps;
    } cases[] = {
        {0, {}, 1},
        {1, {L"Skin file missing"}, 0},
        {2, {L""}, 0},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the messages of the case before are not compared again.
        ReportsHooked hook;
        CreatedForm::throwWhat = c.throwWhat;
        gStepsAfterThrow = 0;
        gReferenceSetInOnCreate = false;
        CreatedForm* f = nullptr;
        gWatched = &f;
        Application->CreateForm(f);
        gWatched = nullptr;
        // An ASSERT, because the checks below dereference `f`.
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(gReferenceSetInOnCreate) << "the reference is stored before OnCreate";
        EXPECT_EQ(hook.reports.messages, c.reported);
        EXPECT_EQ(gStepsAfterThrow, c.steps);
        EXPECT_EQ(f->Owner(), Application);
        EXPECT_FALSE(f->Visible());
        delete f;
    }
}

TEST(Application, ExceptionOfAFormConstructorPropagatesAndLeavesNothingBehind) {
    ReportsHooked hook;
    // Compared as a difference, since the application may already own components from elsewhere.
    int before = Application->ComponentCount();
    FailingForm* f = nullptr;
    EXPECT_THROW(Application->CreateForm(f), EFOpenError);
    // In contrast to an exception from OnCreate, one from the constructor reaches the caller: no
    // form is handed out, the component count is unchanged and the handler hears nothing.
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(Application->ComponentCount(), before);
    EXPECT_TRUE(hook.reports.messages.empty());
}

TEST(Application, FirstFormCreatedIsTheMainForm) {
    // A main form left by an earlier test would keep the role, and `a` would not get it.
    if (Application->MainForm())
        delete Application->MainForm();
    TForm* a = nullptr;
    TForm* b = nullptr;
    Application->CreateForm(a);
    Application->CreateForm(b);
    EXPECT_EQ(Application->MainForm(), a);
    delete a;
    // The role is not passed on: `b` is still alive here, yet there is no main form.
    EXPECT_EQ(Application->MainForm(), nullptr);
    delete b;
}

namespace {
// Shows the standard error box while another thread finds it, reads its text and presses OK;
// the text it read.
std::wstring ShowAndCloseErrorBox(const std::wstring& message) {
    // Read before the thread starts; the closer recognises the box by this title.
    std::wstring title = Application->Title();
    std::wstring seenText;
    // Set from both sides: by the closer once it has pressed OK, and by this thread once
    // ShowException is back, so that the closer stops searching even if it never saw a box.
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        // 300 tries with 20 ms between them, so the search is given up after about six seconds.
        for (int i = 0; i < 300 && !closed; ++i) {
            // #32770 is the window class of the system's dialog boxes, message boxes among them.
            HWND box = FindWindowW(L"#32770", title.c_str());
            if (box && IsWindowVisible(box)) {
                wchar_t buf[256] = {};
                HWND text = GetDlgItem(box, 0xFFFF);
                GetWindowTextW(text, buf, 256);
                seenText = buf;
                // Posted, so the closer need not wait for the UI thread. WM_COMMAND with IDOK is
                // what a press of the OK button produces.
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                closed = true;
                return;
            }
            Sleep(20);
        }
    });
    // Does not return while the box is open, which is why a second thread has to close it.
    Application->ShowException(Exception(message));
    closed = true;
    // The join comes before `seenText` is read, so the closer's write is finished and visible to
    // this thread.
    closer.join();
    return seenText;
}
} // namespace

TEST(Application, StandardErrorBoxShowsTheMessageWithAFullStop) {
    // The stop is added only where it is missing: "Cannot open file" gains one, "Done." keeps its
    // single one.
    struct Case {
        std::wstring message, shown;
    } cases[] = {{L"Cannot open file", L"Cannot open file."}, {L"Done.", L"Done."}};
    for (const Case& c : cases)
        EXPECT_EQ(ShowAndCloseErrorBox(c.message), c.shown);
    // Quiet: nothing shown (the closer would find and count a box).
    Application->SetQuiet(true);
    std::atomic<int> boxes{0};
    std::atomic<bool> stop{false};
    // Also closes any box it counts. An unwanted box thus shows up as a wrong count and does not
    // block ShowException for good.
    std::thread watcher([&] {
        while (!stop) {
            HWND box = FindWindowW(L"#32770", Application->Title().c_str());
            if (box) {
                ++boxes;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(10);
        }
    });
    Application->ShowException(Exception(L"Cannot open file"));
    // Leaves the watcher time for about twenty more looks before it is stopped.
    Sleep(200);
    stop = true;
    watcher.join();
    // The application object is shared by the tests, so the quiet state must not stay on.
    Application->SetQuiet(false);
    EXPECT_EQ(boxes, 0);
    EXPECT_FALSE(Application->Title().empty());
    EXPECT_EQ(Application->ExeName().substr(Application->ExeName().size() - 4), L".exe");
}

// Every error report is also the run log's: the box, a report to the handler, and one in a run
// without a user, where no box is shown.
TEST(Application, ErrorReportsAreLogged) {
    testenv::TempFolder dir(L"errorlog");
    const std::wstring log = dir.path() + L"run.log";
    // Has a full stop inside but none at the end, so exactly one is added. The quotes and
    // backslashes must reach the log unchanged.
    const std::wstring message =
        L"Cannot open file \"C:\\Kit\\Resource\\b.png\". The file is empty";
    const std::string shown = testenv::Narrow(message) + ".";
    struct Case {
        const char* what;
        bool quiet, hooked;
        std::string line;
    } cases[] = {
        {"the box", false, false, "error box: " + shown},
        {"the handler", false, true, "error box: " + shown},
        {"no user", true, false, "error (no box in a run without a user): " + shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Log::Open(log));
        Application->SetQuiet(c.quiet);
        {
            // Installed in every case and taken off again for those without a handler, so the
            // count of reports can be checked in all three.
            ReportsHooked hook;
            if (!c.hooked)
                Application->SetOnShowException(nullptr);
            // Only the case that is neither quiet nor hooked opens a real box, so only that one
            // needs the helper that closes it.
            if (c.quiet || c.hooked)
                Application->ShowException(Exception(message));
            else
                EXPECT_EQ(ShowAndCloseErrorBox(message), message + L".");
            EXPECT_EQ(hook.reports.messages.size(), c.hooked ? 1u : 0u);
        }
        Application->SetQuiet(false);
        Log::Close();
        const std::vector<char> bytes = testenv::ReadBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        // Guards the subtraction below, which would wrap round for a shorter text.
        ASSERT_GE(text.size(), 2u);
        // Drops the final CRLF.
        const std::string last = text.substr(0, text.size() - 2);
        // The search runs backwards, so the last line counts, whatever was logged before it. The
        // tag is five characters long; what follows it is the text without the time stamp.
        const size_t tag = last.rfind("[ui] ");
        ASSERT_NE(tag, std::string::npos) << text;
        EXPECT_EQ(last.substr(tag + 5), c.line) << text;
    }
}

namespace {

// Lies in the range Windows leaves to applications. The wanted modal result travels in wParam.
const UINT kEndWith = WM_APP + 7;

// A dialog that ends itself with the value of a posted message, noting what it saw.
class Dialog : public TForm {
public:
    explicit Dialog(TComponent* Owner) : TForm(Owner) {
        // Without a border, the 120 by 80 below is the whole window, which the centring test
        // relies on.
        SetBorderStyle(bsNone);
        SetBounds(0, 0, 120, 80);
        SetPosition(poScreenCenter);
    }
    HWND other = nullptr;
    // This flag and the next start with the values the test does not expect, so a dialog that
    // never handled the message fails.
    bool otherEnabledMeanwhile = true;
    bool visibleMeanwhile = false;

protected:
    void WndProc(TMessage& M) override {
        // The message is posted before ShowModal and dispatched by its loop, so both states are
        // sampled while the dialog is modal. Setting the result then ends that loop.
        if (M.Msg == kEndWith) {
            otherEnabledMeanwhile = IsWindowEnabled(other) != 0;
            visibleMeanwhile = IsWindowVisible(Handle()) != 0;
            SetModalResult(static_cast<int>(M.WParam));
            return;
        }
        TForm::WndProc(M);
    }
};

} // namespace

TEST(Form, ShowModalDisablesTheOtherWindowsAndReturnsTheModalResult) {
    TForm* main = ShownForm(TRect(0, 0, 200, 150));
    ShowAndPaint(main);
    // 6 stands beside the named results to show that a plain number comes back too: it goes out as
    // wParam, into SetModalResult and out of ShowModal.
    for (int result : {mrOk, mrCancel, 6}) {
        Dialog dlg(nullptr);
        dlg.other = main->Handle();
        // Must be posted, not sent: a sent message would run WndProc at once, before the dialog is
        // modal.
        PostMessageW(dlg.Handle(), kEndWith, result, 0);
        EXPECT_EQ(dlg.ShowModal(), result);
        EXPECT_FALSE(dlg.otherEnabledMeanwhile);
        EXPECT_TRUE(dlg.visibleMeanwhile);
        // Everything is undone on return: the other window takes input again, and the dialog is
        // hidden and no longer modal.
        EXPECT_TRUE(IsWindowEnabled(main->Handle()));
        EXPECT_FALSE(dlg.Visible());
        EXPECT_FALSE(IsWindowVisible(dlg.Handle()));
        EXPECT_FALSE(dlg.Modal());
    }
    delete main;
}

TEST(Form, ShowModalIsCentredAndRefusedForAVisibleForm) {
    Dialog dlg(nullptr);
    PostMessageW(dlg.Handle(), kEndWith, mrOk, 0);
    dlg.ShowModal();
    RECT r;
    GetWindowRect(dlg.Handle(), &r);
    // On a screen of 1920 by 1080 this expects left (1920 - 120) / 2 = 900 and top (1080 - 80) / 2
    // = 500.
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 120) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 80) / 2);
    dlg.Show();
    // The form is visible now, so the call has to throw before any loop starts; no message is
    // waiting that would end one.
    EXPECT_THROW(dlg.ShowModal(), Exception);
}

TEST(Form, CloseEndsAModalFormWithCancel) {
    Dialog dlg(nullptr);
    // Dialog handles only kEndWith itself, so this goes to TForm, which must supply the cancel
    // result; no one sets one here.
    PostMessageW(dlg.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

TEST(Form, WorkerCallRunsOnTheUiThreadDuringAModalLoopAndCanEndIt) {
    Application->Initialize();
    Dialog dlg(nullptr);
    DWORD uiThread = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> delivered{false};
    std::thread worker([&] {
        // Waits at most 1000 times 5 ms, about five seconds, for the dialog to become modal.
        for (int i = 0; i < 1000 && !dlg.Modal(); ++i)
            Sleep(5);
        if (!dlg.Modal())
            return; // nobody would take the call
        Sleep(50);
        // The result set inside the call is the only thing that ends the modal loop, so the loop
        // itself must run calls from other threads.
        delivered = UiThread::Synchronize([&] {
            ranOn = GetCurrentThreadId();
            dlg.SetModalResult(4);
        });
    });
    int result = dlg.ShowModal();
    // The worker refers to `dlg` and the other locals, so it must be finished before they are read
    // or destroyed.
    worker.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(result, 4);
}

TEST(Form, MinimisedToTheTaskbarAndBackKeepsItsPlace) {
    TForm* f = ShownForm(TRect(50, 60, 250, 160));
    ShowAndPaint(f);
    EXPECT_EQ(f->WindowState(), wsNormal);
    f->SetWindowState(wsMinimized);
    Application->ProcessMessages();
    EXPECT_TRUE(IsIconic(f->Handle()));
    EXPECT_EQ(f->WindowState(), wsMinimized);
    // Windows parks a minimised window far off the screen; the form's bounds must go on giving its
    // normal place.
    EXPECT_EQ(f->BoundsRect(), TRect(50, 60, 250, 160));
    f->SetWindowState(wsNormal);
    Application->ProcessMessages();
    EXPECT_FALSE(IsIconic(f->Handle()));
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    // Asks the window itself, as the form's own fields could be right while the window is
    // elsewhere.
    RECT r;
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(TRect(r), TRect(50, 60, 250, 160));
    delete f;
}

TEST(Form, MainFormOnTheTaskbarOwnsTheOtherForms) {
    Application->SetMainFormOnTaskBar(true);
    // Clears the role so that `main`, the first form created below, takes it.
    if (Application->MainForm())
        delete Application->MainForm();
    TForm* main = nullptr;
    TForm* second = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(second);
    main->SetBorderStyle(bsNone);
    // The main window stands alone and the second belongs to it. Windows keeps an owned window
    // above its owner and hides it when the owner is minimised.
    EXPECT_EQ(GetWindow(main->Handle(), GW_OWNER), nullptr);
    EXPECT_EQ(GetWindow(second->Handle(), GW_OWNER), main->Handle());
    // WS_EX_APPWINDOW gives the window a taskbar button; WS_EX_TOOLWINDOW would keep it off the
    // taskbar.
    LONG ex = GetWindowLongW(main->Handle(), GWL_EXSTYLE);
    EXPECT_FALSE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);
    // Owned form first: destroying an owner window destroys the windows it owns.
    delete second;
    delete main;
    Application->SetMainFormOnTaskBar(false);
}

TEST(Form, ClientSizeFollowsTheBorderStyle) {
    struct Case {
        TFormBorderStyle style;
        bool framed;
    } cases[] = {{bsNone, false}, {bsSizeable, true}, {bsSingle, true}, {bsDialog, true}};
    for (const Case& c : cases) {
        TForm f(nullptr);
        f.SetBorderStyle(c.style);
        f.SetBounds(10, 10, 300, 200);
        f.SetClientWidth(250);
        f.SetClientHeight(150);
        EXPECT_EQ(f.ClientWidth(), 250);
        EXPECT_EQ(f.ClientHeight(), 150);
        // Without a border the window is no wider than its client area; a frame comes on top of
        // the 250.
        EXPECT_EQ(f.Width() > 250, c.framed);
        RECT cr;
        GetClientRect(f.Handle(), &cr);
        EXPECT_EQ(cr.right, 250) << "style " << c.style;
        EXPECT_EQ(cr.bottom, 150) << "style " << c.style;
        // WS_CAPTION consists of two bits, one of them WS_BORDER. The masked value is compared
        // with the whole constant, since a mere non-zero test would accept a border alone.
        EXPECT_EQ(GetWindowLongW(f.Handle(), GWL_STYLE) & WS_CAPTION, c.framed ? WS_CAPTION : 0);
    }
}

// Both client dimensions at once: the same size as one at a time, in one move of the window.
TEST(Form, ClientSizeSetsBothDimensionsInOneMove) {
    struct Moves : TForm {
        Moves() : TForm(nullptr) {}
        int moves = 0;
        void WndProc(TMessage& Message) override {
            // Adds 1 for each completed change of position or size, and 0 for other messages.
            moves += Message.Msg == WM_WINDOWPOSCHANGED;
            TForm::WndProc(Message);
        }
    };
    for (TFormBorderStyle style : {bsNone, bsSingle, bsDialog}) {
        Moves f;
        f.SetBorderStyle(style);
        f.SetBounds(10, 10, 300, 200);
        // Called for its effect: the window exists before counting starts.
        f.Handle();
        TForm apart(nullptr);
        apart.SetBorderStyle(style);
        apart.SetBounds(10, 10, 300, 200);
        apart.SetClientWidth(250);
        apart.SetClientHeight(150);
        // Forgets the messages from creating and placing the window.
        f.moves = 0;
        f.SetClientSize(250, 150);
        EXPECT_EQ(f.moves, 1) << "style " << style;
        EXPECT_EQ(f.Width(), apart.Width()) << "style " << style;
        EXPECT_EQ(f.Height(), apart.Height()) << "style " << style;
        RECT cr;
        GetClientRect(f.Handle(), &cr);
        EXPECT_EQ(cr.right, 250) << "style " << style;
        EXPECT_EQ(cr.bottom, 150) << "style " << style;
        f.SetClientSize(250, 150);
        // Not reset since the first call, so still 1 means that the second added nothing.
        EXPECT_EQ(f.moves, 1) << "the same size again moves nothing";
    }
}

TEST(Form, CaptionIsTheWindowTitle) {
    TForm f(nullptr);
    // A title of this process only: other tests' windows in the prefix may carry the installer's.
    const std::wstring title =
        L"Install Tidepoint Software " + std::to_wstring(GetCurrentProcessId());
    f.SetCaption(title);
    EXPECT_EQ(FindWindowW(nullptr, title.c_str()), f.Handle());
    f.SetCaption(L"Warning");
    wchar_t buf[64];
    GetWindowTextW(f.Handle(), buf, 64);
    EXPECT_STREQ(buf, L"Warning");
}

TEST(Application, ProcessMessagesHandlesWhatIsWaitingAndReturns) {
    TForm f(nullptr);
    int seen = 0;
    struct Counter : TObject {
        int* n;
        void Click(TObject*) { ++*n; }
    } counter;
    counter.n = &seen;
    f.SetOnClick(TNotifyEvent(&counter, &Counter::Click));
    for (int i = 0; i < 3; ++i) {
        // A click is a press and a release at the same point. Both are posted, so none of the
        // three clicks happens before ProcessMessages, which must handle them all in one call.
        PostMessageW(f.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(f.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    Application->ProcessMessages();
    EXPECT_EQ(seen, 3);
}

TEST(Application, ExceptionInAMessageHandlerIsReportedAndTheLoopGoesOn) {
    ReportsHooked hook;
    TForm f(nullptr);
    struct Thrower : TObject {
        int clicks = 0;
        void Click(TObject*) {
            // Counted before the throw, so `clicks` reaches 2 only if the second click was still
            // dispatched after the first had failed.
            if (++clicks == 1)
                throw EFOpenError(L"Cannot open file \"background.png\"");
        }
    } thrower;
    f.SetOnClick(TNotifyEvent(&thrower, &Thrower::Click));
    for (int i = 0; i < 2; ++i) {
        PostMessageW(f.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(f.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    Application->ProcessMessages();
    EXPECT_EQ(thrower.clicks, 2);
    EXPECT_EQ(hook.reports.messages,
              std::vector<std::wstring>{L"Cannot open file \"background.png\""});
}

// Set by a thread timer, which only a message loop dispatches: the loop is running.
HANDLE gLoopRunning = nullptr;
// A thread timer has no window, so it is stopped by the id passed in. Without that it would go on
// firing.
void CALLBACK LoopRunning(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    SetEvent(gLoopRunning);
}

TEST(Application, RunShowsTheMainFormAndEndsWhenItCloses) {
    // A manual-reset event: it stays set once signalled, so each case resets it before starting
    // its timer.
    const UniqueHandle loopRunning(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(loopRunning);
    gLoopRunning = loopRunning.get();
    struct Case {
        bool showMainForm;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        if (Application->MainForm())
            delete Application->MainForm();
        TForm* main = nullptr;
        Application->CreateForm(main);
        Application->SetShowMainForm(c.showMainForm);
        bool visibleInRun = false;
        // Fetched on this thread, so the worker deals only with a window handle and not with the
        // form.
        const HWND hwnd = main->Handle();
        ResetEvent(gLoopRunning);
        ASSERT_NE(SetTimer(nullptr, 0, 0, LoopRunning), 0u);
        // The close request is sent from a worker, as the install run does.
        std::thread closer([&] {
            // After 30 seconds the failure is noted but the close request still goes out, so that
            // Run can end.
            if (WaitForSingleObject(gLoopRunning, 30000) != WAIT_OBJECT_0)
                ADD_FAILURE() << "the loop never ran";
            visibleInRun = IsWindowVisible(hwnd) != 0;
            // Sent only after the visibility was sampled, as closing hides the window.
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        });
        Application->Run();
        closer.join();
        EXPECT_FALSE(Application->Terminated()) << "ready for the next loop";
        EXPECT_EQ(visibleInRun, c.showMainForm);
        EXPECT_FALSE(IsWindowVisible(main->Handle()));
        delete main;
    }
    Application->SetShowMainForm(true);
    gLoopRunning = nullptr;
}

TEST(Application, RunAfterTerminateReturnsAtOnceShowingNothing) {
    if (Application->MainForm())
        delete Application->MainForm();
    TForm* main = nullptr;
    Application->CreateForm(main);
    // No close request is waiting here, so Run has to notice the earlier Terminate by itself to
    // return at all.
    Application->Terminate(); // as an OnCreate handler may do
    Application->Run();
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(main->HandleAllocated() && IsWindowVisible(main->Handle()));
    delete main;
}

// The step after the first paint finds the window's pixels on the screen itself, not only in
// the window: what the user sees while the step runs is the painted window.
TEST(Application, StepAfterTheFirstPaintFindsTheWindowOnTheScreen) {
    if (Application->MainForm())
        delete Application->MainForm();
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBorderStyle(bsNone);
    // The window covers 300 to 420 across and 200 to 280 down, so the pixel read below, 360 by
    // 240, is its centre.
    main->SetBounds(300, 200, 120, 80);
    main->SetColor(RGB(0, 160, 80));
    COLORREF seen = 0;
    Application->SetAfterFirstPaint([&] {
        seen = ScreenPixel(360, 240);
        // Posted from the step, so Run handles it after the step is over and then ends.
        PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
    });
    Application->Run();
    EXPECT_EQ(seen, RGB(0, 160, 80));
    delete main;
}

TEST(Application, StepAfterTheFirstPaintRunsOnceBeforeAnyMessage) {
    struct Case {
        bool showMainForm;
        bool throws;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    for (const Case& c : cases) {
        if (Application->MainForm())
            delete Application->MainForm();
        TForm* main = nullptr;
        Application->CreateForm(main);
        Application->SetShowMainForm(c.showMainForm);
        int runs = 0;
        bool visible = false, painted = false, alive = false;
        Application->SetAfterFirstPaint([&] {
            ++runs;
            visible = IsWindowVisible(main->Handle()) != 0;
            // GetUpdateRect returns FALSE when nothing is left to paint. That also holds for the
            // hidden window, so `painted` is expected in every case.
            painted = GetUpdateRect(main->Handle(), nullptr, FALSE) == FALSE;
            alive = IsWindow(main->Handle()) != 0;
            if (c.throws)
                throw EFOpenError(L"Cannot open file \"prompt.png\"");
        });
        // Waiting before the loop starts: handled only after the step.
        PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
        bool raised = false;
        try {
            // An exception from the step leaves Run and reaches its caller, unlike one from a
            // message handler, which is reported while the loop goes on.
            Application->Run();
        } catch (const EFOpenError& e) {
            raised = e.Message() == L"Cannot open file \"prompt.png\"";
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(visible, c.showMainForm);
        EXPECT_TRUE(painted);
        EXPECT_TRUE(alive);
        EXPECT_EQ(raised, c.throws);
        if (c.throws) // the loop never ran: the close request is still waiting
            Application->Run();
        EXPECT_FALSE(IsWindowVisible(main->Handle()));
        delete main;
    }
    Application->SetShowMainForm(true);
}
