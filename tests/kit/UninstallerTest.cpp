// UninstallLauncher.exe removes exactly what a setup-info INI lists.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "tests/kit/KitFixture.h"
#include "tests/support/TestEnv.h"

using namespace kittest;

namespace {

// Deployment tests build a throwaway install folder, registry keys and a desktop shortcut, write a
// setup-info INI naming some of them, run UninstallLauncher.exe on it and check what went and what
// stayed. One unique name runs through the keys, the program and the shortcut, so TearDown deletes
// only what belongs to the test. The INI must be written after SetUp, which fills in its path, and
// before the process starts. WriteUsualSetupInfo and ExpectUsualRemoval describe the same removal
// and have to change together. The exit codes told apart are 0 for done, 1 for no INI, 2 for
// refused entries and 1602 for cancelled.
const wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An install folder, keys, an Uninstall entry and a desktop shortcut as a launcher deployment
// leaves them, with unlisted neighbours that must survive.
class Deployment : public ::testing::Test {
protected:
    void SetUp() override {
        unique = testenv::UniqueName(L"TpUninst");
        root = L"SOFTWARE\\BRUX\\" + unique;
        guid = L"tp-test-" + unique;
        program = L"TpLauncher_" + unique + L".exe";
        // folder.path() ends in a backslash, so the name is appended directly. install has none,
        // so later joins add their own.
        install = folder.path() + L"Tidepoint";
        ini = install + L"\\TidepointLauncherSetupInfo.ini";
        shortcut = CommonDesktop() + L"\\TpLauncher_" + unique + L".lnk";

        CreateDirectoryW(install.c_str(), nullptr);
        CreateDirectoryW((install + L"\\Resource").c_str(), nullptr);
        CreateDirectoryW((install + L"\\Resource\\Deep").c_str(), nullptr);
        // Resource holds a nested folder, so removing it by its one list entry takes a recursive
        // delete.
        for (const wchar_t* f :
             {L"BruxSetup.ini", L"IsSupported.dll", L"Resource\\a.ico", L"Resource\\Deep\\b.png",
              L"TidepointLauncher.ini", L"Keep.txt", L"Caf\u00e9 \u4e2d.txt"})
            WriteText(install + L"\\" + f, "x");
        WriteText(install + L"\\" + program, "MZ");
        // DeleteFileW refuses a read-only file, so the removal checks pass only if the uninstaller
        // gets past the attribute.
        SetFileAttributesW((install + L"\\IsSupported.dll").c_str(), FILE_ATTRIBUTE_READONLY);

        // Installer\0.9 is never listed. It keeps its parent Installer alive even when that parent
        // is listed.
        for (const wchar_t* k :
             {L"\\Launcher\\1.0", L"\\Installer\\1.0.0", L"\\Installer\\0.9", L"\\Unlisted"})
            CreateKey(root + k);
        SetString(kUninstall + guid, L"DisplayName", L"BRUX Tidepoint Launcher");
        SetString(kUninstall + guid, L"ExecuteName", program);
        // A fatal failure here makes gtest skip the test body but still run TearDown, so what was
        // already created is cleaned up.
        ASSERT_TRUE(MakeShortcut(shortcut, install + L"\\" + program));
    }

    // Much of this is already gone after a successful removal, and the SYSTEM key is created by
    // one test only, so these calls often have nothing to delete.
    void TearDown() override {
        DeleteTree(root);
        DeleteTree(kUninstall + guid);
        DeleteFileW(shortcut.c_str());
        DeleteTree(L"SYSTEM\\" + unique);
    }

    // Entries are numbered from 1 and written as passed, so a test can put in malformed ones:
    // files {a, b} give 1=a, 2=b, Count=2. Count follows the entries in FileList but precedes them
    // in RegKey. UTF-16 keeps names that no single ANSI code page may hold.
    void WriteSetupInfo(const std::vector<std::wstring>& files,
                        const std::vector<std::wstring>& keys) {
        std::wstring text = L"[FileList]\r\n";
        for (size_t i = 0; i < files.size(); ++i)
            text += std::to_wstring(i + 1) + L"=" + files[i] + L"\r\n";
        text += L"Count=" + std::to_wstring(files.size()) + L"\r\n[RegKey]\r\nCount=" +
                std::to_wstring(keys.size()) + L"\r\n";
        for (size_t i = 0; i < keys.size(); ++i)
            text += std::to_wstring(i + 1) + L"=" + keys[i] + L"\r\n";
        text += L"[GUID]\r\nGuid=" + guid + L"\r\n";
        WriteUtf16(ini, text);
    }

    // The lists of a first deployment followed by a second installer run.
    void WriteUsualSetupInfo() {
        // SetUp creates no UninstallLauncher.exe in the install folder, and the Installer keys are
        // listed twice. Runs with these lists still expect exit code 0, so an entry that is
        // already missing, or a listed key that still has subkeys, is no error.
        WriteSetupInfo({L"BruxSetup.ini", L"IsSupported.dll", L"Resource", program,
                        L"Caf\u00e9 \u4e2d.txt", L"UninstallLauncher.exe",
                        L"TidepointLauncherSetupInfo.ini"},
                       {root + L"\\Launcher\\1.0", root + L"\\Launcher", kUninstall + guid,
                        root + L"\\Installer\\1.0.0", root + L"\\Installer",
                        root + L"\\Installer\\1.0.0", root + L"\\Installer"});
    }

    // The shortcut is not in the INI at all; the uninstaller has to find it itself. Do not call
    // this once TidepointLauncher.ini or Keep.txt has been deleted, because it expects both to
    // exist.
    void ExpectUsualRemoval() {
        for (const wchar_t* gone : {L"BruxSetup.ini", L"IsSupported.dll", L"Resource",
                                    L"Caf\u00e9 \u4e2d.txt", L"TidepointLauncherSetupInfo.ini"})
            EXPECT_FALSE(Exists(install + L"\\" + gone)) << Narrow(gone);
        EXPECT_FALSE(Exists(install + L"\\" + program));
        for (const wchar_t* kept : {L"TidepointLauncher.ini", L"Keep.txt"})
            EXPECT_TRUE(Exists(install + L"\\" + kept)) << Narrow(kept);
        EXPECT_FALSE(KeyExists(root + L"\\Launcher"));
        EXPECT_FALSE(KeyExists(root + L"\\Installer\\1.0.0"));
        EXPECT_FALSE(KeyExists(kUninstall + guid));
        // Keys holding what was not listed stay, with it.
        EXPECT_TRUE(KeyExists(root + L"\\Installer\\0.9"));
        EXPECT_TRUE(KeyExists(root + L"\\Unlisted"));
        EXPECT_FALSE(Exists(shortcut));
    }

    // gtest constructs a new fixture for each test, so no two tests share this folder.
    TempFolder folder{L"uninstall"};
    std::wstring unique, root, guid, program, install, ini, shortcut;
};

// The program runs from the kit, not from the folder it empties, so the INI path on the command
// line is what leads it to the deployment.
std::wstring Uninstaller() {
    return Kit() + L"Launcher\\UninstallLauncher.exe";
}

} // namespace

TEST_F(Deployment, SilentRemovalTakesExactlyWhatIsListed) {
    WriteUsualSetupInfo();
    Process p(Uninstaller(), L"/S \"" + ini + L"\"");
    ASSERT_TRUE(p.started());
    EXPECT_EQ(p.Wait(), 0u);
    ExpectUsualRemoval();
    EXPECT_TRUE(IsDir(install)) << "holds unlisted files";
}

// With the two unlisted files deleted first, nothing but listed items is left, and the folder
// itself must go. ExpectUsualRemoval does not fit here, as it wants those files kept.
TEST_F(Deployment, EmptiedInstallFolderGoesToo) {
    for (const wchar_t* f : {L"TidepointLauncher.ini", L"Keep.txt"})
        DeleteFileW((install + L"\\" + f).c_str());
    WriteUsualSetupInfo();
    Process p(Uninstaller(), L"/S \"" + ini + L"\"");
    EXPECT_EQ(p.Wait(), 0u);
    EXPECT_FALSE(Exists(install));
}

TEST_F(Deployment, RefusesWhatLiesOutsideItsFolderOrSoftware) {
    TempFolder outside(L"outside");
    WriteText(outside.path() + L"victim.txt", "keep");
    std::wstring leaf = outside.path().substr(0, outside.path().size() - 1);
    leaf = leaf.substr(leaf.find_last_of(L'\\') + 1);
    CreateKey(root + L"\\Victim");
    CreateKey(L"SYSTEM\\" + unique);
    // A shortcut of the launcher's name that leads elsewhere.
    DeleteFileW(shortcut.c_str());
    // Only the target differs from the usual shortcut, so its survival shows that a matching name
    // is not enough for deletion.
    ASSERT_TRUE(MakeShortcut(shortcut, outside.path() + program));
    // The files cover a climbing path, an absolute path and a wildcard. The keys cover a whole
    // top-level branch, a doubled, a leading and a trailing backslash, and a key outside SOFTWARE.
    // The last entry of either list is sound.
    WriteSetupInfo(
        {L"..\\..\\" + leaf + L"\\victim.txt", outside.path() + L"victim.txt", L"*", L"Keep.txt"},
        {L"SOFTWARE", root + L"\\\\Victim", L"SYSTEM\\" + unique, L"\\" + root,
         L"SOFTWARE\\BRUX\\" + unique + L"\\Victim\\", root + L"\\Unlisted"});
    Process p(Uninstaller(), L"/S \"" + ini + L"\"");
    EXPECT_EQ(p.Wait(), 2u);
    EXPECT_TRUE(Exists(outside.path() + L"victim.txt"));
    EXPECT_TRUE(KeyExists(root + L"\\Victim"));
    EXPECT_TRUE(KeyExists(L"SYSTEM\\" + unique));
    EXPECT_TRUE(Exists(shortcut));
    // The sound entries are still carried out.
    EXPECT_FALSE(Exists(install + L"\\Keep.txt"));
    EXPECT_FALSE(KeyExists(root + L"\\Unlisted"));
}

TEST_F(Deployment, ClosesItsRunningLauncherOnly) {
    const std::wstring launcher = Kit() + L"Launcher\\TidepointLauncher.exe";
    // Replaces the two-byte stub from SetUp with a real launcher that can run; FALSE allows the
    // overwrite.
    ASSERT_TRUE(CopyFileW(launcher.c_str(), (install + L"\\" + program).c_str(), FALSE));
    TempFolder elsewhere(L"other launcher");
    // Same file name in another folder: the uninstaller must tell the two processes apart by full
    // path.
    ASSERT_TRUE(CopyFileW(launcher.c_str(), (elsewhere.path() + program).c_str(), FALSE));
    Process ours(install + L"\\" + program, L"");
    Process other(elsewhere.path() + program, L"");
    // Both windows must exist before the uninstaller starts, or there might be nothing yet to
    // close.
    ASSERT_NE(WaitForWindow(ours.pid(), L"BRUX Tidepoint Launcher"), nullptr);
    ASSERT_NE(WaitForWindow(other.pid(), L"BRUX Tidepoint Launcher"), nullptr);
    WriteUsualSetupInfo();
    Process p(Uninstaller(), L"/S \"" + ini + L"\"");
    EXPECT_EQ(p.Wait(), 0u);
    EXPECT_EQ(ours.Wait(5000), 0u) << "closed, not killed";
    // A wait of 0 ms reads the state at once: the other launcher must still be running.
    EXPECT_EQ(other.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    // Windows does not delete the image of a running process, so the program file can only be gone
    // if the launcher had ended first.
    ExpectUsualRemoval();
}

TEST_F(Deployment, WindowRemovesOnRequest) {
    WriteUsualSetupInfo();
    Process p(Uninstaller(), L"\"" + ini + L"\"");
    ASSERT_TRUE(p.started());
    HWND w = WaitForWindow(p.pid(), L"Uninstall Tidepoint Launcher");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Exists(ini)) << "nothing removed before the user asks";
    HWND text = GetDlgItem(w, 100);
    EXPECT_NE(WindowText(text).find(L"will be removed"), std::wstring::npos);
    // SendMessageW returns only after the window has handled the click, so the result text can be
    // read straight away without polling.
    SendMessageW(GetDlgItem(w, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(WindowText(text), L"Tidepoint Launcher has been removed from this computer.");
    ExpectUsualRemoval();
    EXPECT_EQ(WindowText(GetDlgItem(w, IDCANCEL)), L"Close");
    // The same button that cancels before the removal now closes with 0 instead of 1602.
    SendMessageW(GetDlgItem(w, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(p.Wait(), 0u);
}

// Cancelling must touch neither files, keys nor shortcut, and 1602 lets a caller tell it from a
// finished removal.
TEST_F(Deployment, CancelLeavesEverything) {
    WriteUsualSetupInfo();
    Process p(Uninstaller(), L"\"" + ini + L"\"");
    HWND w = WaitForWindow(p.pid(), L"Uninstall Tidepoint Launcher");
    ASSERT_NE(w, nullptr);
    SendMessageW(GetDlgItem(w, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(p.Wait(), 1602u);
    EXPECT_TRUE(Exists(ini));
    EXPECT_TRUE(Exists(install + L"\\Resource\\Deep\\b.png"));
    EXPECT_TRUE(KeyExists(kUninstall + guid));
    EXPECT_TRUE(Exists(shortcut));
}

// A plain TEST, so no deployment is set up: the INI path points into an empty folder.
TEST(Uninstaller, NothingInstalled) {
    TempFolder dir(L"uninstall");
    Process p(Uninstaller(), L"/S \"" + dir.path() + L"TidepointLauncherSetupInfo.ini\"");
    EXPECT_EQ(p.Wait(), 1u);
}
