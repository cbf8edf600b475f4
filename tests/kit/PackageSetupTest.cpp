// The package setup: installs what its description says where the installer looks for it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "tests/kit/KitFixture.h"
#include "tests/support/TestEnv.h"

using namespace kittest;

namespace {

// What the installer's installed test and launcher link look at, from a description file.
struct Expected {
    std::wstring key;     // below HKLM, 32-bit view ("" for the server)
    std::wstring folder;  // the program folder
    std::wstring program; // the program the launcher starts
};

// Drops the hive and adds the version: "HKLM\SOFTWARE\BRUX\X" with "2.5" gives
// "SOFTWARE\BRUX\X\2.5". A path without a backslash gives "", which means no key to check.
std::wstring KeyOf(const std::wstring& registryPath, const std::wstring& version) {
    std::wstring key;
    size_t start = registryPath.find(L'\\');
    if (start == std::wstring::npos)
        return key;
    key = registryPath.substr(start + 1);
    return key + L"\\" + version;
}

// Works out from the description alone where an installation must end up, so the tests compare the
// setup's result with the description and not with fixed paths.
Expected ExpectedFor(const std::wstring& ini) {
    const std::wstring name = IniValue(ini, L"Software", L"name");
    const std::wstring path = IniValue(ini, L"LauncherInfo", L"Path");
    const std::wstring exe = IniValue(ini, L"LauncherInfo", L"ExecuteName");
    const std::wstring reg = IniValue(ini, L"InstallInfo", L"Version1RegistryPath");
    Expected e;
    if (name == L"BRUX Tidepoint Server") {
        // For the server, Version1RegistryPath holds a folder below the native program folder
        // instead of a registry path, so key stays empty.
        e.folder = NativeProgramFiles() + L"\\" + reg;
    } else {
        e.key = KeyOf(reg, IniValue(ini, L"Software", L"version"));
        e.folder = ProgramFiles32() + L"\\BRUX\\Tidepoint\\" + path;
    }
    e.program = e.folder + L"\\" + exe;
    return e;
}

// Run before a test to clear what an earlier run left, and after it to clean up. Both views are
// cleared, so a key written to the wrong one does not stay either.
void Uninstall(const Expected& e) {
    RemoveTree(e.folder);
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        // The server has no key. Without this test the empty string would reach DeleteTree, which
        // would open HKLM itself and start deleting its contents.
        if (!e.key.empty()) {
            DeleteTree(e.key, view);
            // The product key one level up, "SOFTWARE\BRUX\X" for "SOFTWARE\BRUX\X\2.5", goes with
            // any other versions below it. Tests with a description of their own therefore put a
            // unique name there.
            DeleteTree(e.key.substr(0, e.key.rfind(L'\\')), view);
        }
    }
}

// The folder must end with a backslash. ASSERT can't be used in a function that returns a value; a
// setup that did not start returns 0xFFFFFFFF, so the caller's check of the code fails as well.
DWORD RunSetup(const std::wstring& folder, const std::wstring& args) {
    Process p(folder + L"PackageSetup.exe", args);
    EXPECT_TRUE(p.started());
    return p.Wait();
}

// A package folder made from the kit's viewer with a description of its own.
std::wstring MakePackage(const TempFolder& dir, const std::wstring& description) {
    const std::wstring pkg = dir.path() + L"Pkg \u00e9";
    CopyFolder(Kit() + L"Viewer", pkg);
    // Replaces only the description; the setup program and the payload stay the viewer's, which is
    // why Description names TidepointViewer.exe.
    WriteUtf16(pkg + L"\\BruxSetup.ini", description);
    return pkg + L"\\";
}

// The version is fixed at 2.5, and the key checked in the failure test relies on it. extra comes
// last, so its lines fall into [PackageSetup].
std::wstring Description(const std::wstring& name, const std::wstring& path,
                         const std::wstring& registryPath, const std::wstring& extra = L"") {
    return L"[Software]\r\nname=" + name + L"\r\nversion=2.5\r\n[LauncherInfo]\r\nPath=" + path +
           L"\r\nExecuteName=TidepointViewer.exe\r\n[InstallInfo]\r\nSilentInstallRun="
           L"PackageSetup.exe /S\r\nVersion1RegistryPath=" +
           registryPath +
           L"\r\n[PackageSetup]\r\nPayload=Payload\r\nDestination=InstallFolder\r\n" + extra;
}

} // namespace

TEST(PackageSetup, KitPackagesInstallWhereTheInstallerLooks) {
    for (const wchar_t* package : {L"Viewer", L"Server", L"Editor"}) {
        const std::wstring folder = Kit() + package + L"\\";
        const Expected e = ExpectedFor(folder + L"BruxSetup.ini");
        // Without this, files and keys of an earlier run could make the checks below pass although
        // the setup did nothing.
        Uninstall(e);
        EXPECT_EQ(RunSetup(folder, L"/S"), 0u) << Narrow(package);
        EXPECT_TRUE(Exists(e.program)) << Narrow(e.program);
        EXPECT_EQ(ReadBytes(e.program),
                  ReadBytes(folder + L"Payload\\" +
                            IniValue(folder + L"BruxSetup.ini", L"LauncherInfo", L"ExecuteName")));
        if (!e.key.empty()) {
            EXPECT_TRUE(KeyExists(e.key, KEY_WOW64_32KEY)) << Narrow(e.key);
            // On 32-bit Windows both views are the same key, so the second check would fail there.
            if (testenv::On64BitWindows()) {
                EXPECT_FALSE(KeyExists(e.key, KEY_WOW64_64KEY)) << "64-bit view";
            }
        } else if (testenv::On64BitWindows()) {
            // The server goes below the native folder, not the 32-bit one.
            EXPECT_EQ(e.folder.find(ProgramFiles32() + L"\\"), std::wstring::npos);
            EXPECT_NE(NativeProgramFiles(), ProgramFiles32());
        }
        Uninstall(e);
    }
}

TEST(PackageSetup, RunsFromAnyFolderName) {
    // These characters are special to a command shell or, like the last one, missing from many
    // ANSI code pages.
    TempFolder dir(L"Kit 100% a&b (x) 'q' ^c \u4e2d");
    const std::wstring unique = testenv::UniqueName(L"TpSetup");
    const std::wstring pkg =
        MakePackage(dir, Description(L"BRUX Tidepoint \u00c9diteur", L"\u00c9diteur " + unique,
                                     L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + unique));
    const Expected e = ExpectedFor(pkg + L"BruxSetup.ini");
    EXPECT_EQ(RunSetup(pkg, L"/S"), 0u);
    EXPECT_TRUE(Exists(e.program)) << Narrow(e.program);
    EXPECT_TRUE(KeyExists(e.key)) << Narrow(e.key);
    Uninstall(e);
}

TEST(PackageSetup, ReportsTheConfiguredSuccessCode) {
    TempFolder dir(L"setup");
    const std::wstring unique = testenv::UniqueName(L"TpSetup");
    const std::wstring pkg =
        MakePackage(dir, Description(L"Restart Package", unique, L"HKLM\\SOFTWARE\\BRUX\\" + unique,
                                     L"ExitCode=3010\r\n"));
    const Expected e = ExpectedFor(pkg + L"BruxSetup.ini");
    // 3010 is the Windows Installer code for success with a restart required, so the key must
    // exist in spite of the non-zero result.
    EXPECT_EQ(RunSetup(pkg, L"/S"), 3010u);
    EXPECT_TRUE(KeyExists(e.key));
    Uninstall(e);
}

// A setup that cannot do what it is told fails with 1603 and leaves nothing behind.
TEST(PackageSetup, FailsWithoutLeavingHalfAnInstallation) {
    const std::wstring unique = testenv::UniqueName(L"TpSetup");
    const std::wstring key = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + unique;
    struct Case {
        const char* what;
        std::wstring description;
        bool removePayload;
        bool blockTarget;
    } cases[] = {
        {"payload missing", Description(L"P", unique, key), true, false},
        {"program folder taken by a file", Description(L"P", unique, key), false, true},
        {"path leaves the install folder", Description(L"P", L"..\\" + unique, key), false, false},
        {"no path", Description(L"P", L"", key), false, false},
        {"another hive", Description(L"P", unique, L"HKEY_CURRENT_USER\\Software\\" + unique),
         false, false},
        {"no name", Description(L"", unique, key), false, false},
    };
    const std::wstring target = ProgramFiles32() + L"\\BRUX\\Tidepoint\\" + unique;
    const std::wstring installedKey = L"SOFTWARE\\BRUX\\" + unique + L"\\2.5";
    for (const auto& c : cases) {
        TempFolder dir(L"setup");
        const std::wstring pkg = MakePackage(dir, c.description);
        if (c.removePayload)
            RemoveTree(pkg + L"Payload");
        if (c.blockTarget) {
            // CreateDirectoryW makes one level at a time, hence two calls; that a folder may
            // already exist does not matter.
            CreateDirectoryW((ProgramFiles32() + L"\\BRUX").c_str(), nullptr);
            CreateDirectoryW((ProgramFiles32() + L"\\BRUX\\Tidepoint").c_str(), nullptr);
            // A file with the name of the program folder keeps that folder from being created.
            WriteText(target, "in the way");
        }
        EXPECT_EQ(RunSetup(pkg, L"/S"), 1603u) << c.what;
        EXPECT_FALSE(KeyExists(installedKey)) << c.what;
        // IsDir and not Exists, because in the blocked case the file put there by the test is
        // still in place.
        EXPECT_FALSE(IsDir(target)) << c.what;
        EXPECT_FALSE(Exists(ProgramFiles32() + L"\\BRUX\\" + unique)) << c.what;
        // The cases share one name, so what one leaves behind would be blamed on the next.
        RemoveTree(target);
        DeleteTree(L"SOFTWARE\\BRUX\\" + unique);
    }
}

// Without /S the setup asks first; cancelling installs nothing.
TEST(PackageSetup, AsksWithoutSilentSwitch) {
    TempFolder dir(L"setup");
    const std::wstring unique = testenv::UniqueName(L"TpSetup");
    const std::wstring pkg = MakePackage(
        dir, Description(L"BRUX Tidepoint Asked", unique, L"HKLM\\SOFTWARE\\BRUX\\" + unique));
    const Expected e = ExpectedFor(pkg + L"BruxSetup.ini");
    // RunSetup would wait for the exit while the box is still open, so the process is started
    // directly.
    Process p(pkg + L"PackageSetup.exe", L"");
    ASSERT_TRUE(p.started());
    HWND box = WaitForWindow(p.pid(), L"BRUX Tidepoint Asked Setup");
    ASSERT_NE(box, nullptr);
    // Posts what a press of Cancel would send. 1602 is the Windows Installer code for an
    // installation cancelled by the user.
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(p.Wait(), 1602u);
    EXPECT_FALSE(Exists(e.folder));
    EXPECT_FALSE(KeyExists(e.key));
}
