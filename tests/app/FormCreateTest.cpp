// The main form as the entry point creates it: FormCreate on a catalogue of the kit's packages,
// a silent start-up that cannot go on, and the end-of-run message showing the prompt once.
#include <gtest/gtest.h>

#include "AppWindow.h"
#include "app/TfrmWarning.h"
#include "controls/GsCheckBox.h"
#include "platform/Log.h"
#include "setup/EngineState.h"
#include "setup/LayoutLink.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/TestFiles.h"

using namespace apptest;

namespace {

bool NoRestart() {
    return true;
}

class FormCreateTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseLanguage(L"en");
        Application->Initialize();
        // Packages from the copied kit folders; no support library of its own lies there, so no
        // driver service is installed.
        SetupHelper::SetExecutableFolder(ExeFolder() + L"catalogue\\");
        RestartStarter = NoRestart;
    }
    void TearDown() override {
        Layout::DestroyInstance();
        SetupHelper::DestroyInstance();
        delete frmWarning;
        frmWarning = nullptr;
        delete frmInstallTidepoint;
        frmInstallTidepoint = nullptr;
        RestartStarter = StartRestart;
        PackageCount = 0;
        wintest::Pump();
    }
    ScreenLock lock;
};

TEST_F(FormCreateTest, BuildsTheWindowWithOneRowPerSupportedPackage) {
    Application->CreateForm(frmInstallTidepoint);
    ASSERT_NE(frmInstallTidepoint, nullptr);
    Layout* l = Layout::Existing();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(frmInstallTidepoint->Caption(), L"Install Tidepoint Software");
    EXPECT_EQ(frmInstallTidepoint->BorderStyle(), bsNone);
    EXPECT_EQ(frmInstallTidepoint->ClientWidth(), 620);
    EXPECT_EQ(SetupHelper::MainWindow(), frmInstallTidepoint->Handle());

    // Viewer and Server suit this computer; Mobile (another processor) is left out.
    ASSERT_EQ(PackageCount, 2);
    std::vector<std::wstring> names;
    for (int i = 0; i < PackageCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(l->NameLabels[i], nullptr);
        EXPECT_EQ(l->NameLabels[i]->Caption(), Packages[i].Name);
        EXPECT_EQ(l->VersionLabels[i]->Caption(), L"1.0");
        EXPECT_EQ(l->StatusLabels[i]->Top(), 57 + 22 * i);
        const std::wstring state = l->StatusLabels[i]->Caption();
        EXPECT_TRUE(state == L"Installed" || state == L"Not Installed")
            << testing::PrintToString(state);
        names.push_back(Packages[i].Name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"BRUX Tidepoint Server", L"BRUX Tidepoint Viewer"}));
    EXPECT_EQ(l->NameLabels[2], nullptr);
    EXPECT_TRUE(l->InstallButton != nullptr && l->ProgressFrame != nullptr &&
                l->PercentLabel != nullptr);
}

TEST_F(FormCreateTest, EndOfRunShowsThePromptOnceAndFreesIt) {
    Application->CreateForm(frmInstallTidepoint);
    Application->CreateForm(frmWarning);
    ASSERT_NE(frmWarning, nullptr);
    frmInstallTidepoint->Show();
    ASSERT_TRUE(Settle(frmInstallTidepoint->Handle()));
    const HWND main = frmInstallTidepoint->Handle();
    const HWND prompt = frmWarning->Handle();
    TfrmWarning* shown = frmWarning;

    // The engine sends the message from its worker and stays blocked until the prompt closed.
    std::atomic<bool> returned{false};
    std::wstring message;
    std::thread worker([&] {
        SendMessageW(main, WM_INSTALL_FINISHED, 0, 0);
        returned = true;
    });
    std::thread driver([&] {
        for (int i = 0; i < 500 && !IsWindowVisible(prompt); ++i)
            Sleep(10);
        SetWindowPos(prompt, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Sleep(300);
        message = shown->MessageLabel->Caption();
        EXPECT_FALSE(returned.load()) << "the worker went on while the prompt was open";
        wintest::pointer::Xdotool(L"mousemove " + ScreenXY(prompt, 36, 115) +
                                  L" sleep 0.3 click 1 sleep 0.3 mousemove " +
                                  ScreenXY(prompt, 237 + 100, 152 + 16) + L" sleep 0.3 click 1");
    });
    EXPECT_TRUE(wintest::PumpUntil([&] { return returned.load(); }, 15000));
    driver.join();
    if (!returned)
        PostMessageW(prompt, WM_CLOSE, 0, 0);
    worker.join();
    EXPECT_EQ(message, L"Install Sucessful! Computer will be restart now.");
    EXPECT_EQ(frmWarning, nullptr) << "the prompt is freed after it was shown";
    EXPECT_FALSE(IsWindow(prompt));

    // A second end-of-run message shows nothing.
    EXPECT_EQ(SendMessageW(main, WM_INSTALL_FINISHED, 0, 0), 0);
    EXPECT_EQ(frmWarning, nullptr);
}

// A run asked to stop has no end to tell of: an end-of-run message that still comes (sent just
// before the stop took hold) shows no prompt, and the prompt is kept unshown.
TEST_F(FormCreateTest, EndOfRunAfterAStopRequestShowsNoPrompt) {
    Application->CreateForm(frmInstallTidepoint);
    Application->CreateForm(frmWarning);
    frmInstallTidepoint->Show();
    ASSERT_TRUE(Settle(frmInstallTidepoint->Handle()));
    const HWND main = frmInstallTidepoint->Handle();
    const HWND prompt = frmWarning->Handle();
    SetupHelper::RequestStop();
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        SendMessageW(main, WM_INSTALL_FINISHED, 0, 0);
        returned = true;
    });
    EXPECT_TRUE(wintest::PumpUntil([&] { return returned.load(); }, 3000));
    if (!returned)
        PostMessageW(prompt, WM_CLOSE, 0, 0);
    EXPECT_TRUE(wintest::PumpUntil([&] { return returned.load(); }, 15000));
    worker.join();
    EXPECT_NE(frmWarning, nullptr) << "the prompt was shown and freed";
    EXPECT_FALSE(IsWindowVisible(prompt));
    // A new run clears the request (no package: the run ends at once).
    const int count = PackageCount;
    PackageCount = 0;
    SetupHelper::StartInstall(nullptr);
    EXPECT_TRUE(SetupHelper::WaitForWorker(10000));
    PackageCount = count;
    EXPECT_FALSE(SetupHelper::StopRequested());
}

// Close by the pointer: the layout and the catalogue are gone, the window is hidden, and the
// buttons no longer hold the freed background, so nothing paints with it.
TEST_F(FormCreateTest, CloseButtonTearsDownWithoutPaintingFreedSkins) {
    Application->CreateForm(frmInstallTidepoint);
    frmInstallTidepoint->Show();
    const HWND main = frmInstallTidepoint->Handle();
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(Settle(main));
    Layout* l = Layout::Existing();
    ASSERT_NE(l, nullptr);
    GsButton* buttons[] = {l->InstallButton, l->CloseButton, l->HideButton};
    // Raised faces: Install, which has the focus when the window opens, gives it up.
    frmInstallTidepoint->SetActiveControl(nullptr);
    SetFocus(main);
    ASSERT_TRUE(Settle(main));
    ASSERT_EQ(l->InstallButton->FaceState(), fsRaised);
    // The faces as painted over the background; the pointer goes to the Close button only.
    const WindowPixels installBefore(l->InstallButton->Handle());
    const WindowPixels hideBefore(l->HideButton->Handle());
    const int x = l->CloseButton->Left() + l->CloseButton->Width() / 2;
    const int y = l->CloseButton->Top() + l->CloseButton->Height() / 2;
    ASSERT_TRUE(PointerScript(L"mousemove " + ScreenXY(main, x, y) + L" sleep 0.3 click 1"));
    EXPECT_TRUE(wintest::PumpUntil([] { return Layout::Existing() == nullptr; }));
    EXPECT_EQ(Packages, nullptr) << "the catalogue is released";
    EXPECT_FALSE(IsWindowVisible(main));
    for (GsButton* b : buttons)
        EXPECT_EQ(b->InputBkgnd(), nullptr);
    // Paints that still come find no freed picture to draw. Shown again, each button paints
    // its face alone: opaque pixels as before, clear ones in the face's own colour instead of
    // the background they showed.
    ShowWindow(main, SW_SHOWNOACTIVATE);
    for (GsButton* b : buttons) {
        b->Invalidate();
        EXPECT_TRUE(Settle(b->Handle()));
    }
    const std::pair<GsButton*, const WindowPixels*> faces[] = {{buttons[0], &installBefore},
                                                               {buttons[2], &hideBefore}};
    for (const auto& [b, before] : faces) {
        const WindowPixels after(b->Handle());
        TBitmap* face = b->Appearance()->Raised();
        ASSERT_EQ(after.Width(), face->Width());
        int opaque = 0, opaqueSame = 0, clear = 0, clearOwn = 0, clearOld = 0;
        for (int py = 0; py < face->Height(); ++py)
            for (int px = 0; px < face->Width(); ++px) {
                const uint32_t v = SkinPixel(face, px, py);
                if ((v >> 24) == 255) {
                    ++opaque;
                    opaqueSame += after.At(px, py) == before->At(px, py);
                } else if ((v >> 24) == 0) {
                    ++clear;
                    clearOwn += after.At(px, py) == RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
                    clearOld += after.At(px, py) == before->At(px, py);
                }
            }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(opaqueSame, opaque);
        ASSERT_GT(clear, 0);
        EXPECT_EQ(clearOwn, clear);
        EXPECT_EQ(clearOld, 0) << "the old background still shows";
    }
}

namespace {
decltype(&CreateThread) realCreateThread = nullptr;
HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                       LPDWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

decltype(&CreateWindowExW) realCreateWindow = nullptr;
HWND WINAPI NoInstallButton(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (name && std::wstring(name) == L"Install") {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return realCreateWindow(exStyle, className, name, style, x, y, width, height, parent, menu,
                            instance, param);
}

// The silent course, with its switches back as the other tests expect them at the end.
struct SilentCourse {
    SilentCourse() {
        SetupHelper::SetSilent(true);
        Application->SetQuiet(true);
    }
    ~SilentCourse() {
        SetupHelper::SetSilent(false);
        Application->SetQuiet(false);
        Application->SetShowMainForm(true);
    }
};

// The last lines of a log file, without their time and thread.
std::vector<std::string> LastLines(const std::wstring& log, size_t count) {
    const std::vector<char> bytes = testenv::ReadBytes(log);
    std::vector<std::string> lines;
    std::string text(bytes.begin(), bytes.end());
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        const std::string line = text.substr(start, end - start);
        const size_t tag = line.find("] ");
        lines.push_back(tag == std::string::npos ? line : line.substr(tag + 2));
    }
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}
} // namespace

// The silent course has nobody to wait for its hidden window: a start-up that cannot go on (no
// worker thread for the run, the Install button's window not made) ends the program as a failed
// run, the reason and the end being the log's last lines; no run is left going.
TEST_F(FormCreateTest, SilentStartUpThatCannotGoOnEndsTheProgramAsAFailedRun) {
    const std::string noMemory = testenv::Narrow(SysErrorMessage(ERROR_NOT_ENOUGH_MEMORY));
    struct Case {
        const char* what;
        // Creates the form with one call of the executable made to fail.
        void (*createFaulted)();
        std::string reason;
    } cases[] = {
        {"no worker",
         [] {
             ScopedImportHook<decltype(&CreateThread)> hook(realCreateThread, "kernel32.dll",
                                                            "CreateThread", &NoThread);
             ASSERT_TRUE(hook.Patched());
             Application->CreateForm(frmInstallTidepoint);
         },
         "install run could not start its worker thread: " +
             testenv::Narrow(Log::ErrorText(ERROR_NOT_ENOUGH_MEMORY))},
        {"no Install button",
         [] {
             ScopedImportHook<decltype(&CreateWindowExW)> hook(realCreateWindow, "user32.dll",
                                                               "CreateWindowExW", &NoInstallButton);
             ASSERT_TRUE(hook.Patched());
             Application->CreateForm(frmInstallTidepoint);
         },
         "error (no box in a run without a user): Error creating window: " + noMemory + "."},
    };
    testenv::TempFolder dir(L"tp silent start");
    const std::wstring log = dir.path() + L"run.log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Log::Open(log));
        {
            SilentCourse silent;
            c.createFaulted();
        }
        Log::Close();
        MSG quit;
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            << "the program was not ended";
        EXPECT_FALSE(SetupHelper::Running());
        EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);
        EXPECT_EQ(LastLines(log, 2),
                  (std::vector<std::string>{
                      c.reason, "start-up failed: the silent course ends without installing"}));
        // As after the program's end: no record of this start-up reaches the next case.
        Layout::DestroyInstance();
        SetupHelper::DestroyInstance();
        delete frmInstallTidepoint;
        frmInstallTidepoint = nullptr;
        PackageCount = 0;
        engine_state::ResetRunResult();
    }
}

} // namespace
