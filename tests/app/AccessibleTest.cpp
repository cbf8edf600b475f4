// What a screen reader finds in both windows, read from another process (AccessibleReader):
// the tree of the client area before, during and after a run, and the events of a run.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "AppWindow.h"
#include "app/TfrmWarning.h"
#include "controls/GsCheckBox.h"
#include "platform/UiThread.h"
#include "setup/LayoutLink.h"
#include "tests/support/AccessibleKit.h"
#include "tests/support/TestFiles.h"

using namespace apptest;
using testenv::ChildId;
using testenv::ClientObject;

namespace {

std::vector<std::wstring> Split(const std::wstring& line) {
    std::vector<std::wstring> fields;
    std::wstring::size_type start = 0;
    for (;;) {
        const auto tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

// AccessibleReader.exe beside the test executable, run while this thread handles messages:
// the objects it asks for live on this thread.
class Reader {
public:
    explicit Reader(const std::wstring& args)
        : out_(testenv::EnvVar(L"TEMP") + L"\\" + testenv::UniqueName(L"TpReader") + L".txt") {
        std::wstring cmd =
            L"\"" + ExeFolder() + L"AccessibleReader.exe\" " + args + L" \"" + out_ + L"\"";
        STARTUPINFOW si{sizeof(si)};
        started_ = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &si, &pi_) != FALSE;
    }
    ~Reader() {
        if (started_) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi_.hProcess, 1);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
        DeleteFileW(out_.c_str());
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Started() const { return started_; }
    // Handles messages until the reader has ended; true when it ended with 0.
    bool Finish() {
        if (!started_)
            return false;
        wintest::PumpUntil([&] { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; },
                           30000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code == 0;
    }
    // Handles messages until the reader has written at least n lines.
    bool WaitForLines(size_t n) {
        return wintest::PumpUntil([&] { return Lines().size() >= n; }, 15000);
    }
    std::vector<std::vector<std::wstring>> Lines() const {
        std::vector<std::vector<std::wstring>> lines;
        std::wistringstream text(testenv::ReadUtf16(out_));
        std::wstring line;
        while (std::getline(text, line))
            lines.push_back(Split(line));
        return lines;
    }

private:
    std::wstring out_;
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

struct Node {
    int depth;
    long role;
    std::wstring name, value, description;
    RECT place;
    long state;
};

std::vector<Node> ReadTree(HWND hwnd) {
    Reader reader(L"tree " + std::to_wstring(reinterpret_cast<INT_PTR>(hwnd)));
    std::vector<Node> nodes;
    EXPECT_TRUE(reader.Started());
    EXPECT_TRUE(reader.Finish()) << "the reader found no accessible object";
    for (const auto& f : reader.Lines()) {
        if (f.size() != 10) {
            ADD_FAILURE() << "line of " << f.size() << " fields";
            continue;
        }
        const int x = std::stoi(f[5]), y = std::stoi(f[6]);
        nodes.push_back({std::stoi(f[0]), std::stol(f[1]), f[2], f[3], f[4],
                         RECT{x, y, x + std::stoi(f[7]), y + std::stoi(f[8])},
                         static_cast<long>(std::stoul(f[9], nullptr, 16))});
    }
    return nodes;
}

RECT OnScreen(HWND hwnd, RECT r) {
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT Union(RECT a, RECT b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

std::string Show(const RECT& r) {
    std::ostringstream s;
    s << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
    return s.str();
}

void ExpectNode(const Node& n, int depth, long role, const std::wstring& name,
                const std::wstring& value, const std::wstring& description, const RECT& place,
                bool visible) {
    EXPECT_EQ(n.depth, depth) << testing::PrintToString(name);
    EXPECT_EQ(n.role, role) << testing::PrintToString(name);
    EXPECT_EQ(n.name, name);
    EXPECT_EQ(n.value, value) << testing::PrintToString(name);
    EXPECT_EQ(n.description, description) << testing::PrintToString(name);
    EXPECT_EQ(Show(n.place), Show(place)) << testing::PrintToString(name);
    EXPECT_EQ((n.state & STATE_SYSTEM_INVISIBLE) == 0, visible) << testing::PrintToString(name);
}

// The texts of one language.
struct Language {
    const wchar_t* tag;
    const wchar_t* title;
    const wchar_t* notInstalled;
    const wchar_t* installed;
    const wchar_t* installing;
    const wchar_t* done;
    std::vector<std::wstring> buttons; // the names of the three, sorted
};

const Language kEnglish{
    L"en",   L"Install Tidepoint Software",  L"Not Installed", L"Installed", L"Installing",
    L"Done", {L"Close", L"Hide", L"Install"}};
const Language kGerman{L"de",
                       L"Tidepoint-Software installieren",
                       L"Nicht installiert",
                       L"Installiert",
                       L"Wird installiert",
                       L"Fertig",
                       {L"Installieren", L"Minimieren", L"Schließen"}};

// The tree of the main window: its client area, the title, the list with one row per
// package, the percentage, the progress bar, then the three buttons' own objects.
void ExpectMainTree(MainWindow& w, const Language& lang, const std::vector<std::wstring>& states,
                    const std::wstring& percent) {
    const HWND hwnd = w.Handle();
    Layout* l = w.layout;
    const std::vector<Node> tree = ReadTree(hwnd);
    const size_t rows = states.size();
    ASSERT_EQ(tree.size(), 1 + 1 + 1 + rows + 2 + 3);
    RECT client;
    GetClientRect(hwnd, &client);
    ExpectNode(tree[0], 0, ROLE_SYSTEM_CLIENT, L"Install Tidepoint Software", L"", L"",
               OnScreen(hwnd, client), true);
    ExpectNode(tree[1], 1, ROLE_SYSTEM_STATICTEXT, lang.title, L"", L"",
               OnScreen(hwnd, BoundsOf(l->TitleLabel)), true);
    RECT list{};
    for (size_t i = 0; i < rows; ++i) {
        const RECT row = Union(BoundsOf(l->NameLabels[i]), BoundsOf(l->StatusLabels[i]));
        list = i == 0 ? row : Union(list, row);
    }
    ExpectNode(tree[2], 1, ROLE_SYSTEM_LIST, L"", L"", L"", OnScreen(hwnd, list), true);
    for (size_t i = 0; i < rows; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const RECT row = Union(BoundsOf(l->NameLabels[i]), BoundsOf(l->StatusLabels[i]));
        ExpectNode(tree[3 + i], 2, ROLE_SYSTEM_LISTITEM, kThreeRows[i].name, kThreeRows[i].version,
                   states[i], OnScreen(hwnd, row), true);
    }
    const bool shown = !percent.empty();
    ExpectNode(tree[3 + rows], 1, ROLE_SYSTEM_STATICTEXT, percent, L"", L"",
               OnScreen(hwnd, BoundsOf(l->PercentLabel)), shown);
    ExpectNode(tree[4 + rows], 1, ROLE_SYSTEM_PROGRESSBAR, L"", percent, L"",
               OnScreen(hwnd, BoundsOf(l->ProgressFrame)), shown);
    std::vector<std::wstring> buttons;
    for (size_t i = 5 + rows; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].depth, 1);
        buttons.push_back(tree[i].name);
    }
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, lang.buttons);
    // The buttons' objects are the system's, placed where their windows are.
    for (GsButton* b : {l->InstallButton, l->HideButton, l->CloseButton}) {
        RECT r;
        GetWindowRect(b->Handle(), &r);
        EXPECT_TRUE(std::any_of(tree.begin() + 5 + rows, tree.end(),
                                [&](const Node& n) { return Show(n.place) == Show(r); }))
            << "no object at " << Show(r);
    }
}

// Runs a call on a worker thread, as the install run does, while this thread handles messages.
void FromWorker(const std::function<void()>& call) {
    std::atomic<bool> back{false};
    std::thread worker([&] {
        call();
        back = true;
    });
    EXPECT_TRUE(wintest::PumpUntil([&] { return back.load(); }, 10000));
    worker.join();
}

void ExpectTreeThroughARun(const Language& lang) {
    if (GetModuleHandleW(L"BrMultiLang.dll"))
        GTEST_SKIP() << "the language is chosen once per process; needs a process of its own";
    UseLanguage(lang.tag);
    ScreenLock lock;
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    // The run as the engine drives the window: the first package, the installed one passed
    // over, the third one; the tree read before it and after each stretch.
    struct Stretch {
        const char* when;
        std::function<void()> run;
        std::vector<std::wstring> states;
        std::wstring percent;
    };
    const Stretch stretches[] = {
        {"before the run", [] {}, {lang.notInstalled, lang.installed, lang.notInstalled}, L""},
        {"during the first package",
         [] {
             LayoutLink::UpdateProgress(0);
             LayoutLink::UpdateStatus(STATUS_INSTALLING, 0);
         },
         {lang.installing, lang.installed, lang.notInstalled},
         L"0%"},
        {"during the third package",
         [] {
             LayoutLink::UpdateStatus(STATUS_DONE, 0);
             LayoutLink::UpdateProgress(1);
             LayoutLink::UpdateProgress(2);
             LayoutLink::UpdateStatus(STATUS_INSTALLING, 2);
         },
         {lang.done, lang.installed, lang.installing},
         L"66%"},
        {"after the run",
         [] {
             LayoutLink::UpdateStatus(STATUS_DONE, 2);
             LayoutLink::UpdateProgress(3);
         },
         {lang.done, lang.installed, lang.done},
         L"100%"},
    };
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.when);
        FromWorker(s.run);
        ExpectMainTree(w, lang, s.states, s.percent);
    }
}

class AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override { com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override {
        if (SUCCEEDED(com_))
            CoUninitialize();
    }
    HRESULT com_ = E_FAIL;
};

TEST_F(AccessibleTest, MainWindowTreeThroughARunInEnglish) {
    ExpectTreeThroughARun(kEnglish);
}

TEST_F(AccessibleTest, MainWindowTreeThroughARunInGerman) {
    ExpectTreeThroughARun(kGerman);
}

// At another display scale the elements lie where the scaled controls are drawn.
TEST_F(AccessibleTest, MainWindowTreeFollowsTheDisplayScale) {
    UseLanguage(L"en");
    ScreenLock lock;
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    const int title = w.layout->TitleLabel->Width();
    RECT r;
    GetWindowRect(w.Handle(), &r);
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, 144, 96),
                   r.top + MulDiv(r.bottom - r.top, 144, 96)};
    SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    ASSERT_TRUE(Settle(w.Handle()));
    ASSERT_GT(w.layout->TitleLabel->Width(), title) << "the window was not scaled";
    FromWorker([] { LayoutLink::UpdateProgress(1); });
    ExpectMainTree(w, kEnglish, {kEnglish.notInstalled, kEnglish.installed, kEnglish.notInstalled},
                   L"33%");
}

// Events of the window's process, heard out of context by another process.
class EventListener {
public:
    EventListener()
        : ready_(CreateEventW(nullptr, TRUE, FALSE, Name(L"Ready").c_str())),
          stop_(CreateEventW(nullptr, TRUE, FALSE, Name(L"Stop").c_str())),
          reader_(L"events " + std::to_wstring(GetCurrentProcessId()) + L" " + Name(L"Ready") +
                  L" " + Name(L"Stop")) {}
    ~EventListener() {
        CloseHandle(ready_);
        CloseHandle(stop_);
    }
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    bool Ready() {
        return reader_.Started() &&
               wintest::PumpUntil([&] { return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; },
                                  15000);
    }
    // Each event as "event child name|value|description", once at least n have come.
    std::vector<std::wstring> Heard(size_t n) {
        EXPECT_TRUE(reader_.WaitForLines(n)) << "only " << reader_.Lines().size() << " events";
        std::vector<std::wstring> heard;
        for (const auto& f : reader_.Lines())
            heard.push_back(f.size() == 5
                                ? f[0] + L" " + f[1] + L" " + f[2] + L"|" + f[3] + L"|" + f[4]
                                : L"(bad line)");
        return heard;
    }
    bool Stop() {
        SetEvent(stop_);
        return reader_.Finish();
    }

private:
    std::wstring Name(const wchar_t* what) const { return unique_ + what; }

    std::wstring unique_ = testenv::UniqueName(L"TpEvents");
    HANDLE ready_;
    HANDLE stop_;
    Reader reader_;
};

TEST_F(AccessibleTest, EventsOfARunComeInOrderWithWhatChanged) {
    UseLanguage(L"en");
    ScreenLock lock;
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    EventListener listener;
    ASSERT_TRUE(listener.Ready());
    // Ids: 3 the percentage, 4 the progress bar, (2 << 16) + 1 + row the rows of the list, the
    // second element.
    const std::wstring viewer = L"131073 BRUX Tidepoint Viewer|1.0|";
    const std::wstring mobile = L"131075 BRUX Tidepoint Mobile|3.1|";
    struct Step {
        std::function<void()> run;
        std::vector<std::wstring> heard;
    };
    const Step steps[] = {
        {[] { LayoutLink::UpdateProgress(0); }, {L"800c 3 0%||", L"800e 4 |0%|"}},
        {[] { LayoutLink::UpdateStatus(STATUS_INSTALLING, 0); },
         {L"800d " + viewer + L"Installing", L"800a " + viewer + L"Installing"}},
        {[] { LayoutLink::UpdateStatus(STATUS_DONE, 0); },
         {L"800d " + viewer + L"Done", L"800a " + viewer + L"Done"}},
        {[] { LayoutLink::UpdateProgress(1); }, {L"800c 3 33%||", L"800e 4 |33%|"}},
        {[] { LayoutLink::UpdateProgress(2); }, {L"800c 3 66%||", L"800e 4 |66%|"}},
        {[] { LayoutLink::UpdateStatus(STATUS_INSTALLING, 2); },
         {L"800d " + mobile + L"Installing", L"800a " + mobile + L"Installing"}},
        // A state shown already is no change.
        {[] { LayoutLink::UpdateStatus(STATUS_INSTALLING, 2); }, {}},
        {[] { LayoutLink::UpdateStatus(STATUS_FAILED, 2); },
         {L"800d " + mobile + L"Failed", L"800a " + mobile + L"Failed"}},
        {[] { LayoutLink::UpdateProgress(3); }, {L"800c 3 100%||", L"800e 4 |100%|"}},
    };
    std::vector<std::wstring> expected;
    for (const Step& s : steps) {
        FromWorker(s.run);
        expected.insert(expected.end(), s.heard.begin(), s.heard.end());
        // Each step's events are heard before the next step changes what they read.
        EXPECT_EQ(listener.Heard(expected.size()), expected);
    }
    EXPECT_TRUE(listener.Stop());
}

TEST_F(AccessibleTest, PromptMessageIsReadAndItsChangeAnnounced) {
    UseLanguage(L"en");
    ScreenLock lock;
    Application->Initialize();
    TfrmWarning prompt(Application);
    prompt.Show();
    SetWindowPos(prompt.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(Settle(prompt.Handle()));
    const HWND hwnd = prompt.Handle();
    auto expectTree = [&](const std::wstring& message) {
        const std::vector<Node> tree = ReadTree(hwnd);
        ASSERT_EQ(tree.size(), 4u);
        RECT client;
        GetClientRect(hwnd, &client);
        ExpectNode(tree[0], 0, ROLE_SYSTEM_CLIENT, L"Warning", L"", L"", OnScreen(hwnd, client),
                   true);
        ExpectNode(tree[1], 1, ROLE_SYSTEM_STATICTEXT, message, L"", L"",
                   OnScreen(hwnd, BoundsOf(prompt.MessageLabel)), true);
        std::vector<std::wstring> windows{tree[2].name, tree[3].name};
        std::sort(windows.begin(), windows.end());
        EXPECT_EQ(windows, (std::vector<std::wstring>{L"OK", L"Restart later."}));
    };
    expectTree(L"Install Sucessful! Computer will be restart now.");
    EventListener listener;
    ASSERT_TRUE(listener.Ready());
    // As the program does, in a message the worker sends (Wine's thread then learns of the
    // reader's hook, which it otherwise does only when a message arrives).
    auto outcome = [&](std::vector<bool> failed) {
        FromWorker([&] {
            UiThread::Synchronize([&] {
                for (bool f : failed)
                    prompt.ShowOutcome(f);
            });
        });
    };
    const std::wstring errors = L"800c 1 Installation finished with errors.||";
    const std::wstring success = L"800c 1 Install Sucessful! Computer will be restart now.||";
    outcome({true, true}); // the second shows no change: no event
    EXPECT_EQ(listener.Heard(1), std::vector<std::wstring>{errors});
    outcome({false});
    EXPECT_EQ(listener.Heard(2), (std::vector<std::wstring>{errors, success}));
    EXPECT_TRUE(listener.Stop());
    prompt.ShowOutcome(true);
    expectTree(L"Installation finished with errors.");
    prompt.Hide();
}

// In this process: objects handed out before the teardown answer as disconnected ones after
// it, and the window then answers as any window (the system's client object).
TEST_F(AccessibleTest, AfterTheTeardownTheObjectsAreDisconnected) {
    UseLanguage(L"en");
    ScreenLock lock;
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    const HWND hwnd = w.Handle();
    IAccessible* acc = ClientObject(hwnd);
    ASSERT_NE(acc, nullptr);
    long count = 0;
    EXPECT_EQ(acc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 7);
    IDispatch* listObject = nullptr;
    ASSERT_EQ(acc->get_accChild(ChildId(Layout::LIST_ELEMENT + 1), &listObject), S_OK);
    ASSERT_NE(listObject, nullptr);

    Layout::DestroyInstance();
    w.layout = nullptr;
    EXPECT_EQ(acc->get_accChildCount(&count), RPC_E_DISCONNECTED);
    IAccessible* listAcc = nullptr;
    ASSERT_EQ(listObject->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&listAcc)),
              S_OK);
    BSTR name = nullptr;
    EXPECT_EQ(listAcc->get_accName(ChildId(CHILDID_SELF), &name), RPC_E_DISCONNECTED);
    EXPECT_EQ(name, nullptr);
    listAcc->Release();
    listObject->Release();
    acc->Release();

    // The system's own object counts only the child windows.
    IAccessible* plain = ClientObject(hwnd);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    plain->Release();
}

} // namespace

namespace {

// What a hit test or a move answers: "id N", "object" or "nothing".
std::string Answer(HRESULT hr, VARIANT& v) {
    std::string s = "nothing";
    if (hr == S_OK && v.vt == VT_I4)
        s = "id " + std::to_string(v.lVal);
    else if (hr == S_OK && v.vt == VT_DISPATCH && v.pdispVal)
        s = "object";
    VariantClear(&v);
    return s;
}

POINT CentreOf(HWND hwnd, const RECT& r) {
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &p);
    return p;
}

TEST_F(AccessibleTest, HitTestAndNavigationFindTheElements) {
    UseLanguage(L"en");
    ScreenLock lock;
    Catalogue catalogue(kThreeRows);
    MainWindow w;
    ASSERT_TRUE(w.Show());
    const HWND hwnd = w.Handle();
    Layout* l = w.layout;
    IAccessible* acc = ClientObject(hwnd);
    ASSERT_NE(acc, nullptr);
    VARIANT v;
    struct Hit {
        const char* what;
        RECT where;
        std::string answer;
    };
    RECT outside;
    GetClientRect(hwnd, &outside);
    OffsetRect(&outside, outside.right + 40, 0);
    const Hit hits[] = {
        {"title", BoundsOf(l->TitleLabel), "id 1"},
        {"a row: the list's own object", BoundsOf(l->VersionLabels[1]), "object"},
        {"the hidden percentage: the client area", BoundsOf(l->PercentLabel), "id 0"},
        {"a button: its window's object", BoundsOf(l->InstallButton), "object"},
        {"outside the window", outside, "nothing"},
    };
    for (const Hit& h : hits) {
        const POINT p = CentreOf(hwnd, h.where);
        EXPECT_EQ(Answer(acc->accHitTest(p.x, p.y, &v), v), h.answer) << h.what;
    }
    // Within the list, the row under the point.
    VARIANT listId = ChildId(Layout::LIST_ELEMENT + 1);
    IDispatch* listObject = nullptr;
    ASSERT_EQ(acc->get_accChild(listId, &listObject), S_OK);
    IAccessible* list = nullptr;
    ASSERT_EQ(listObject->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&list)), S_OK);
    const POINT row2 = CentreOf(hwnd, BoundsOf(l->StatusLabels[2]));
    EXPECT_EQ(Answer(list->accHitTest(row2.x, row2.y, &v), v), "id 3");

    struct Move {
        long direction, from;
        std::string answer;
    };
    const Move moves[] = {
        {NAVDIR_FIRSTCHILD, CHILDID_SELF, "id 1"},
        {NAVDIR_NEXT, 1, "object"},
        {NAVDIR_PREVIOUS, 3, "object"},
        {NAVDIR_NEXT, 3, "id 4"},
        {NAVDIR_NEXT, 4, "object"},
        {NAVDIR_PREVIOUS, 1, "nothing"},
        {NAVDIR_NEXT, 7, "nothing"},
        {NAVDIR_LASTCHILD, CHILDID_SELF, "object"},
    };
    for (const Move& m : moves)
        EXPECT_EQ(Answer(acc->accNavigate(m.direction, ChildId(m.from), &v), v), m.answer)
            << "direction " << m.direction << " from " << m.from;
    EXPECT_EQ(Answer(list->accNavigate(NAVDIR_LASTCHILD, ChildId(CHILDID_SELF), &v), v), "id 3");
    IDispatch* up = nullptr;
    ASSERT_EQ(list->get_accParent(&up), S_OK);
    IAccessible* parent = nullptr;
    ASSERT_EQ(up->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&parent)), S_OK);
    long count = 0;
    EXPECT_EQ(parent->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 7) << "the list's parent is the client area";
    parent->Release();
    up->Release();
    list->Release();
    listObject->Release();
    acc->Release();
}

} // namespace
