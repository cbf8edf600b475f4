// Start-up with the skins decoded ahead and the steps that need no window run ahead: the forms
// take every skin from the decoding ahead, also one still decoding when they reach it, and the
// catalogue, also of a kit with many
// packages, gives the same rows in the same order as when FormCreate makes it itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "AppWindow.h"
#include "app/StartupAhead.h"
#include "app/TfrmWarning.h"
#include "imaging/PngManager.h"
#include "imaging/SkinPrefetch.h"
#include "tests/imaging/ReleaseWhenATakeWaits.h"
#include "tests/support/TestFiles.h"

using namespace apptest;

namespace {

// The main form's files come first and the prompt's after them, the order in which the forms are
// created. StartupAhead::Start is given the size of the first part.
std::vector<std::wstring> BothForms() {
    std::vector<std::wstring> files = Layout::SkinFiles();
    for (const std::wstring& f : TfrmWarning::SkinFiles())
        files.push_back(f);
    return files;
}

// The workers' decoding, with the decode of one file held, once begun, until Release; counts
// every file's decodes. The prefetch is finished when it goes, so no worker calls it after.
class HeldDecode {
public:
    explicit HeldDecode(std::wstring file) : file_(std::move(file)) {}
    ~HeldDecode() {
        Release();
        SkinPrefetch::Finish();
    }
    HeldDecode(const HeldDecode&) = delete;
    HeldDecode& operator=(const HeldDecode&) = delete;

    SkinPrefetch::Decoder Decoder() {
        return [this](const std::wstring& file, int dpi, SkinScale::SkinPixels& out) {
            {
                std::lock_guard<std::mutex> hold(lock_);
                ++decodes_[file];
            }
            if (file == file_) {
                SetEvent(begun_.get());
                WaitForSingleObject(release_.get(), INFINITE);
            }
            return SkinScale::DecodeSkin(file, dpi, out);
        };
    }
    bool WaitBegun() const {
        return WaitForSingleObject(begun_.get(), prefetchtest::FAULT_GUARD_MS) == WAIT_OBJECT_0;
    }
    void Release() { SetEvent(release_.get()); }
    int Decodes(const std::wstring& file) {
        std::lock_guard<std::mutex> hold(lock_);
        return decodes_[file];
    }

private:
    std::wstring file_;
    UniqueHandle begun_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::mutex lock_;
    std::map<std::wstring, int> decodes_;
};

// Twelve copies of the kit's Viewer package with names of their own: more than the catalogue
// holds.
class ManyPackages {
public:
    // The folder name keeps its trailing backslash, because package and file names are appended to
    // it directly.
    ManyPackages() : dir_(TempRoot() + testenv::UniqueName(L"tp-many") + L"\\") {
        CreateDirectoryW(dir_.c_str(), nullptr);
        const std::wstring viewer = ExeFolder() + L"catalogue\\Viewer\\";
        // Numbering from 10 gives Pkg10 to Pkg21, all with two digits, so sorting by text and by
        // number agree.
        for (int i = 0; i < 12; ++i) {
            const std::wstring pkg = dir_ + L"Pkg" + std::to_wstring(10 + i) + L"\\";
            CreateDirectoryW(pkg.c_str(), nullptr);
            CopyFileW((viewer + L"IsSupported.dll").c_str(), (pkg + L"IsSupported.dll").c_str(),
                      FALSE);
            std::vector<char> ini = testenv::ReadBytes(viewer + L"BruxSetup.ini");
            std::string text(ini.begin(), ini.end());
            const std::string name = "BRUX Tidepoint Viewer";
            // Only the first occurrence of the name gets the number, so copy 3 has " 3" appended
            // to it. A file without the name is copied unchanged.
            const size_t at = text.find(name);
            if (at != std::string::npos)
                text.insert(at + name.size(), " " + std::to_string(i));
            testenv::WriteBytes(pkg + L"BruxSetup.ini",
                                std::vector<char>(text.begin(), text.end()));
        }
    }
    ~ManyPackages() { testenv::RemoveTree(dir_); }
    const std::wstring& Folder() const { return dir_; }

private:
    // GetTempPathW returns the folder with a backslash at its end, so a name can follow at once.
    static std::wstring TempRoot() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        return temp;
    }
    std::wstring dir_;
};

// A top-level window titled as the installer's main window, on this thread, that counts the
// WM_NULL messages it is sent.
class InstallerWindow {
public:
    InstallerWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TidepointInstallerStandIn";
        RegisterClassW(&wc);
        received = 0;
        window_ = CreateWindowExW(0, wc.lpszClassName, L"Install Tidepoint Software", WS_POPUP, 0,
                                  0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~InstallerWindow() {
        DestroyWindow(window_);
        UnregisterClassW(L"TidepointInstallerStandIn", GetModuleHandleW(nullptr));
    }
    InstallerWindow(const InstallerWindow&) = delete;
    InstallerWindow& operator=(const InstallerWindow&) = delete;
    HWND Handle() const { return window_; }
    static int received;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NULL)
            ++received;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND window_ = nullptr;
};
int InstallerWindow::received = 0;

// A running launcher (titled_window.exe) whose close handler first sends to the installer's
// window; ended when it has not ended by itself.
class SendingLauncher {
public:
    SendingLauncher() {
        std::wstring line = L"\"" + ExeFolder() + L"titled_window.exe\" \"" + Title + L"\" sends";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                           &pi)) {
            process_.reset(pi.hProcess);
            CloseHandle(pi.hThread);
            for (int i = 0; i < 1500 && !FindWindowW(nullptr, Title); ++i)
                Sleep(20);
        }
    }
    ~SendingLauncher() {
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), 9);
            WaitForSingleObject(process_.get(), 30000);
        }
    }
    SendingLauncher(const SendingLauncher&) = delete;
    SendingLauncher& operator=(const SendingLauncher&) = delete;
    bool Started() const { return bool(process_); }
    static constexpr const wchar_t* Title = L"BRUX Tidepoint Launcher";

private:
    UniqueHandle process_;
};

class StartupAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseLanguage(L"en");
        Application->Initialize();
        SetupHelper::SetExecutableFolder(ExeFolder() + L"catalogue\\");
    }
    void TearDown() override {
        StartupAhead::Finish();
        SkinPrefetch::Finish();
        Layout::DestroyInstance();
        SetupHelper::DestroyInstance();
        delete frmWarning;
        frmWarning = nullptr;
        delete frmInstallTidepoint;
        frmInstallTidepoint = nullptr;
        PackageCount = 0;
        wintest::Pump();
        SetupHelper::SetExecutableFolder(ExeFolder() + L"catalogue\\");
    }
    // The rows of a main form built now, with or without the work ahead; the form is gone after.
    std::vector<std::wstring> BuildRows(bool ahead) {
        if (ahead) {
            // Decoded before the window takes any: a skin the window takes before its decoding
            // began leaves the catalogue to FormCreate, which gives the same rows.
            const std::vector<std::wstring> files = BothForms();
            SkinPrefetch::Start(files);
            EXPECT_TRUE(SkinPrefetch::WaitDecoded(files.size()));
            StartupAhead::Start(Layout::SkinFiles().size());
        }
        Application->CreateForm(frmInstallTidepoint);
        EXPECT_FALSE(StartupAhead::TakeCatalogue()); // taken by FormCreate already
        std::vector<std::wstring> rows;
        Layout* l = Layout::Existing();
        for (int i = 0; l && i < Layout::MAX_ROWS && l->NameLabels[i]; ++i)
            rows.push_back(l->NameLabels[i]->Caption() + L" | " + l->StatusLabels[i]->Caption());
        EXPECT_EQ(int(rows.size()), PackageCount);
        // The rows were built from the catalogue made ahead exactly when it was made ahead.
        EXPECT_EQ(StartupAhead::CatalogueTakenAhead(), ahead);
        StartupAhead::Finish();
        SkinPrefetch::Finish();
        Layout::DestroyInstance();
        SetupHelper::DestroyInstance();
        delete frmInstallTidepoint;
        frmInstallTidepoint = nullptr;
        PackageCount = 0;
        wintest::Pump();
        return rows;
    }
    ScreenLock lock;
};

} // namespace

// One of the main window's skins is still decoding when the window reaches it: the skins before
// it are taken meanwhile, that one waits for its decode and gets its pixels, decoded once.
TEST_F(StartupAheadTest, BothFormsTakeEverySkinFromTheDecodingAheadInItsOrder) {
    const std::vector<std::wstring> files = BothForms();
    const std::vector<std::wstring> mainWindow = Layout::SkinFiles();
    const auto late = std::find_if(mainWindow.begin(), mainWindow.end(), [](const std::wstring& f) {
        return f.size() > 19 && f.compare(f.size() - 19, 19, L"progress_left_n.png") == 0;
    });
    ASSERT_NE(late, mainWindow.end());
    const int heldAt = int(late - mainWindow.begin());
    HeldDecode held(*late);
    SkinPrefetch::Start(files, 4, SkinScale::BASE_DPI, held.Decoder());
    ASSERT_TRUE(held.WaitBegun());
    ASSERT_TRUE(prefetchtest::WaitForDecodes(int(files.size()) - 1));
    StartupAhead::Start(mainWindow.size());
    {
        prefetchtest::ReleaseWhenATakeWaits releaser([&held] { held.Release(); });
        Application->CreateForm(frmInstallTidepoint);
        Application->CreateForm(frmWarning);
        EXPECT_EQ(releaser.TakenBefore(), heldAt);
    }
    StartupAhead::Finish();
    const SkinPrefetch::Counts c = SkinPrefetch::CurrentCounts();
    EXPECT_EQ(c.listed, 30);
    EXPECT_EQ(c.waited, 1);
    EXPECT_EQ(c.taken, c.listed);
    EXPECT_EQ(c.declined, 0);
    EXPECT_EQ(c.unlisted, 0);
    for (const std::wstring& f : files)
        EXPECT_EQ(held.Decodes(f), int(std::count(files.begin(), files.end(), f)))
            << testenv::Narrow(f);
    SkinPrefetch::Finish();
    EXPECT_EQ(SkinPrefetch::CurrentCounts().running, 0);
    ASSERT_NE(Layout::Existing(), nullptr);
    TBitmap direct;
    LoadPngFile(*late, &direct);
    EXPECT_TRUE(SamePixels(Layout::Existing()->ProgressLeft->Picture()->Bitmap(), &direct));
    EXPECT_EQ(frmInstallTidepoint->ClientWidth(), 620);
    EXPECT_EQ(PackageCount, 2);
}

TEST_F(StartupAheadTest, CatalogueAheadGivesTheSameRowsAlsoForAKitWithManyPackages) {
    // The rows built without work ahead are the reference for those built with it.
    const std::vector<std::wstring> kit = BuildRows(false);
    EXPECT_EQ(kit.size(), 2u);
    EXPECT_EQ(BuildRows(true), kit);

    ManyPackages many;
    SetupHelper::SetExecutableFolder(many.Folder());
    const std::vector<std::wstring> alone = BuildRows(false);
    // Twelve packages are cut to MaxPackages, so the comparison also covers which ones are kept.
    ASSERT_EQ(alone.size(), size_t(MaxPackages));
    // Repeated because the timing of the work ahead can differ from run to run, while the rows
    // must not.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BuildRows(true), alone) << i;
}

TEST_F(StartupAheadTest, ACatalogueMadeAheadThatFormCreateNeverReachedIsEmptiedAgain) {
    // No form is created here, so nothing takes the catalogue, and Finish has to drop it and reset
    // both globals.
    StartupAhead::Start(0);
    StartupAhead::Finish();
    EXPECT_EQ(PackageCount, 0);
    EXPECT_EQ(Packages, nullptr);
    EXPECT_FALSE(StartupAhead::TakeClosedWindows());
    EXPECT_FALSE(StartupAhead::TakeCatalogue());
}

// The helper closes the running launcher while the window thread waits for it; the launcher's
// close handler sends to the installer's window, which that wait takes, so the launcher is gone
// once the wait ends (not left behind after the helper's wait for it has given up).
TEST_F(StartupAheadTest, TheWindowThreadTakesWhatTheClosingLauncherSendsItWhileItWaits) {
    InstallerWindow installer;
    ASSERT_NE(installer.Handle(), nullptr);
    SendingLauncher launcher;
    ASSERT_TRUE(launcher.Started());
    ASSERT_NE(FindWindowW(nullptr, SendingLauncher::Title), nullptr);
    StartupAhead::Start(0);
    EXPECT_TRUE(StartupAhead::TakeClosedWindows());
    EXPECT_EQ(InstallerWindow::received, 1);
    EXPECT_EQ(FindWindowW(nullptr, SendingLauncher::Title), nullptr);
    EXPECT_TRUE(StartupAhead::TakeCatalogue());
}
