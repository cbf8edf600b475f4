// Package catalogue, key paths, folder chains and the platform checks.
#include <gtest/gtest.h>
#include <algorithm>
#include "setup/InstalledState.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "tests/setup/SetupTestKit.h"
#include "tests/support/TestEnv.h"

using setuptest::Description;
using setuptest::TestKit;

namespace {
// Fills a whole description from one name: Plain(L"Good") gets version 1.0, path "Good", program
// "Good.exe" and a registry path ending in \BRUX\Good. The name also lands in Path, so a test that
// wants the two to differ has to set Path itself afterwards.
Description Plain(const std::wstring& name, const std::wstring& run = L"setup.exe /S") {
    return {name,
            L"1.0",
            name,
            L"icon.ico",
            name + L".exe",
            run,
            L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + name};
}

// Folder names in the order the system enumerates them.
std::vector<std::wstring> Enumerated(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    // The pattern is glued straight onto the folder, so the argument has to end in a separator.
    // The names are left unsorted because the tests compare this very order with the order of the
    // catalogue.
    HANDLE h = FindFirstFileW((folder + L"*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already filled in the first entry, so the body runs once before the next
    // one is asked for.
    do {
        // "." and ".." carry the directory attribute too and would otherwise be counted as package
        // folders. Plain files are skipped here.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(fd.cFileName, L".") &&
            wcscmp(fd.cFileName, L".."))
            names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// Copies the names out of the global table, so a list taken after one Catalogue() call can still
// be compared after the table has been built again.
std::vector<std::wstring> CataloguedFolders() {
    std::vector<std::wstring> r;
    for (int i = 0; i < PackageCount; ++i)
        r.push_back(Packages[i].FolderName);
    return r;
}
} // namespace

// The first component is dropped as the root, runs of separators become one, and what remains ends
// in exactly one: "A\\B\C\" with a doubled first separator gives "B\C\". A path that is only a
// root, such as "SOFTWARE", leaves nothing.
TEST(KeyPath, NormalizeKeyPath) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer", L"SOFTWARE\\BRUX\\Viewer\\"},
        {L"A\\\\B\\C\\", L"B\\C\\"},
        {L"\\\\HKLM\\\\SOFTWARE\\\\", L"SOFTWARE\\"},
        {L"SOFTWARE", L""},
        {L"", L""},
        {L"\\\\\\", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupHelper::NormalizeKeyPath(c.in), c.out) << c.in;
    // Too long to have been read whole, or a component no key can have: nothing is made of it.
    EXPECT_EQ(SetupHelper::NormalizeKeyPath(L"HKLM\\" + std::wstring(515, L'a')), L"");
    // This and the next check pin the limit for a single component: 260 characters give an empty
    // result, 259 pass and come back with a separator added.
    EXPECT_EQ(SetupHelper::NormalizeKeyPath(L"HKLM\\" + std::wstring(260, L'a')), L"");
    EXPECT_EQ(SetupHelper::NormalizeKeyPath(L"HKLM\\" + std::wstring(259, L'a')),
              std::wstring(259, L'a') + L"\\");
}

TEST(KeyPath, InstalledTestKeyHasOneSeparatorBeforeTheVersion) {
    EXPECT_EQ(InstalledTestKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer", L"1.0"),
              L"SOFTWARE\\BRUX\\Viewer\\1.0");
    // A doubled separator after the root and one at the end must not change the key, since a
    // package description may be written either way.
    EXPECT_EQ(InstalledTestKey(L"HKEY_LOCAL_MACHINE\\\\SOFTWARE\\BRUX\\Viewer\\", L"1.0"),
              L"SOFTWARE\\BRUX\\Viewer\\1.0");
    // No key at all rather than a wrong one.
    const wchar_t* unusable[][2] = {
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer", L""},
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer", L"1.0\\..\\2.0"},
        {L"HKEY_LOCAL_MACHINE", L"1.0"},
        {L"", L"1.0"},
    };
    // An empty version would leave just the product's own key, which says nothing about a version,
    // and a version holding separators would lead to a different key. A bare root or an empty path
    // has no key below it to test.
    for (const auto& u : unusable)
        EXPECT_EQ(InstalledTestKey(u[0], u[1]), L"") << u[0] << L" / " << u[1];
    // The whole text is 14 + 505 = 519 characters, but the 505 form one component, well above the
    // 255 a registry key name may have.
    EXPECT_EQ(InstalledTestKey(L"HKLM\\SOFTWARE\\" + std::wstring(505, L'x'), L"1.0"), L"");
}

TEST(Bounded, FormatBoundedDetectsWhatWouldNotFit) {
    // The old text shows that a success replaces the output instead of adding to it.
    std::wstring out = L"old";
    EXPECT_TRUE(FormatBounded(out, L"%s\\%s 100%%", {L"a", L"b"}));
    EXPECT_EQ(out, L"a\\b 100%");
    EXPECT_TRUE(FormatBounded(out, L"%s", {std::wstring(519, L'x')}));
    EXPECT_EQ(out.size(), 519u);
    // 519 characters fit, as just shown; the added separator makes 520. The output is then emptied
    // and not left cut, so a caller that overlooks the false result holds no half path.
    EXPECT_FALSE(FormatBounded(out, L"%s\\", {std::wstring(519, L'x')}));
    EXPECT_EQ(out, L"");
    // The number of "%s" has to match the number of arguments in both directions: one too few
    // fails, and so does one too many.
    EXPECT_FALSE(FormatBounded(out, L"%s\\%s", {L"only one"}));
    EXPECT_FALSE(FormatBounded(out, L"%s", {L"a", L"b"}));
    // Percent signs in arguments are text, not formats.
    EXPECT_TRUE(FormatBounded(out, L"%s", {L"100%s%d"}));
    EXPECT_EQ(out, L"100%s%d");
}

TEST(Bounded, KeyComponentsAndWellFormedKeys) {
    EXPECT_TRUE(IsKeyComponent(L"BRUX Tidepoint Launcher"));
    EXPECT_FALSE(IsKeyComponent(L""));
    EXPECT_FALSE(IsKeyComponent(L"a\\b"));
    // One character more than the 255 that Windows allows in a key name.
    EXPECT_FALSE(IsKeyComponent(std::wstring(256, L'k')));
    EXPECT_TRUE(IsWellFormedKey(L"SOFTWARE\\BRUX\\X"));
    // Apart from the empty key, each of these has an empty component: after the last separator,
    // before the first, or between two in a row.
    for (const wchar_t* bad : {L"", L"SOFTWARE\\BRUX\\", L"\\SOFTWARE", L"SOFTWARE\\\\BRUX"})
        EXPECT_FALSE(IsWellFormedKey(bad)) << bad;
}

TEST(PlatformChecks, ArchitecturesThatCountAs64Bit) {
    struct Case {
        WORD arch;
        bool is64;
    } cases[] = {{PROCESSOR_ARCHITECTURE_INTEL, false}, {PROCESSOR_ARCHITECTURE_AMD64, true},
                 {PROCESSOR_ARCHITECTURE_IA64, true},   {12 /* ARM64 */, false},
                 {PROCESSOR_ARCHITECTURE_ARM, false},   {PROCESSOR_ARCHITECTURE_UNKNOWN, false}};
    // Of the architectures listed, AMD64 and IA64 are the ones that count. ARM64 gives false, so
    // code that relies on this answer treats such a machine like a 32-bit one.
    for (const auto& c : cases)
        EXPECT_EQ(Is64BitArchitecture(c.arch), c.is64) << c.arch;
}

TEST(PlatformChecks, WindowsKindAndProgramFilesFolders) {
    bool on64 = testenv::On64BitWindows();
    EXPECT_EQ(SetupHelper::Is64BitWindows(), on64);
    // In a 32-bit process on 64-bit Windows PROGRAMFILES names the x86 folder, so the native one
    // has to be read from ProgramW6432. On 32-bit Windows PROGRAMFILES is already the right one.
    EXPECT_EQ(ProgramFilesFolder(), testenv::EnvVar(on64 ? L"ProgramW6432" : L"PROGRAMFILES"));
    EXPECT_FALSE(ProgramFilesFolder().empty());
    // The expected text is fixed, drive letter included, and is not read from the environment like
    // the native folder above.
    EXPECT_EQ(ProgramFiles32Folder(), on64 ? L"C:\\Program Files (x86)" : L"C:\\Program Files");
    EXPECT_EQ(InstallFolder(), ProgramFiles32Folder() + L"\\BRUX\\Tidepoint");
    if (on64) {
        EXPECT_EQ(ProgramFilesFolder(), L"C:\\Program Files");
    }
}

TEST(PlatformChecks, DriverServiceStepHandsOverTheFolderWithItsSeparator) {
    TestKit k(testenv::UniqueName(L"tp driver"));
    SetupHelper::SetExecutableFolder(k.Folder());
    // Only "IsSupported": loaded, nothing more happens.
    k.CopyFixture(L"tp_probe_yes.dll", L"IsSupported.dll");
    SetupHelper::InstallDriverService();
    EXPECT_FALSE(testenv::IsFile(k.Folder() + L"driver-arg.txt"));
    // A library with the export is called with the folder, final "\" included.
    TestKit d(testenv::UniqueName(L"tp driver2"));
    SetupHelper::SetExecutableFolder(d.Folder());
    d.CopyFixture(L"tp_probe_driver.dll", L"IsSupported.dll");
    SetupHelper::InstallDriverService();
    // The file is read as UTF-16 next, two bytes to a unit, so an odd size would mean that a
    // character was cut in half.
    EXPECT_EQ(testenv::ReadBytes(d.Folder() + L"driver-arg.txt").size() % 2, 0u);
    EXPECT_EQ(testenv::ReadUtf16(d.Folder() + L"driver-arg.txt"), d.Folder());
    // No library in the folder: the one still loaded from the other folder is not called.
    DeleteFileW((d.Folder() + L"driver-arg.txt").c_str());
    TestKit e(testenv::UniqueName(L"tp driver3"));
    SetupHelper::SetExecutableFolder(e.Folder());
    SetupHelper::InstallDriverService();
    // Both folders are looked at, because a library called by mistake could leave its file in the
    // folder it came from or in the one it was handed. The earlier file was deleted first, so one
    // found here would be new.
    EXPECT_FALSE(testenv::IsFile(d.Folder() + L"driver-arg.txt"));
    EXPECT_FALSE(testenv::IsFile(e.Folder() + L"driver-arg.txt"));
}

TEST(Catalogue, EmptyFolderGivesNoPackages) {
    TestKit k(testenv::UniqueName(L"tp empty"));
    // The description lies in the kit folder itself. Packages are subfolders, so this one must not
    // be taken for a package.
    k.AddFile(L"BruxSetup.ini", L"[Software]\r\nname=not a package folder\r\n");
    k.Catalogue();
    EXPECT_EQ(PackageCount, 0);
    // An empty catalogue still has a table. A null table is the state after DestroyInstance, so
    // the two can be told apart.
    EXPECT_NE(Packages, nullptr);
}

TEST(Catalogue, OnlyFoldersWithDescriptionAndAgreeingProbe) {
    TestKit k(testenv::UniqueName(L"tp probes"));
    k.AddPackage(L"Good", Plain(L"Good"), L"yes", nullptr);
    k.AddPackage(L"NoProbe", Plain(L"NoProbe"), L"", nullptr);
    k.AddPackage(L"Refused", Plain(L"Refused"), L"no", nullptr);
    k.AddPackage(L"HighByte", Plain(L"HighByte"), L"highbyte", nullptr);
    k.AddPackage(L"NoExport", Plain(L"NoExport"), L"noexport", nullptr);
    // A probe without a description file is never loaded.
    k.AddFolder(L"DllOnly");
    k.CopyFixture(L"tp_probe_yes.dll", L"DllOnly\\IsSupported.dll");
    k.Catalogue();
    // Stops the test here on a wrong count, since the next line reads the first record.
    ASSERT_EQ(PackageCount, 1);
    EXPECT_STREQ(Packages[0].FolderName, L"Good");
    // Every probe has the same file name, so only the full path tells which one is loaded. The
    // check after this one shows that an accepted probe stays loaded, so a null here means never
    // loaded and not loaded and released.
    EXPECT_EQ(GetModuleHandleW((k.Folder() + L"DllOnly\\IsSupported.dll").c_str()), nullptr);
    EXPECT_NE(GetModuleHandleW((k.Folder() + L"Good\\IsSupported.dll").c_str()), nullptr);
}

TEST(Catalogue, RecordFieldsAndCommand) {
    TestKit k(testenv::UniqueName(L"tp fields"));
    Description d{L"Viewer",
                  L"2.5",
                  L"ViewerDir",
                  L"viewer.ico",
                  L"Viewer.exe",
                  L"setup.exe /S",
                  L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer"};
    k.AddPackage(L"Viewer", d, L"yes", nullptr);
    Description twice = d;
    twice.Name = L"Twice";
    // A second ".exe" inside the arguments: the closing quote belongs after "sub\setup.exe", and
    // "/log=a.exe.log" has to stay outside it.
    twice.SilentInstallRun = L"sub\\setup.exe /log=a.exe.log";
    k.AddPackage(L"Twice", twice, L"yes", nullptr);
    Description upper = d;
    upper.Name = L"Upper";
    upper.SilentInstallRun = L"PACKAGESETUP.EXE /S";
    k.AddPackage(L"Upper", upper, L"yes", nullptr);
    Description mixed = d;
    mixed.Name = L"Mixed";
    mixed.SilentInstallRun = L"Tools\\Setup.Exe /quiet /log=x.EXE";
    k.AddPackage(L"Mixed", mixed, L"yes", nullptr);
    Description noExe = d;
    noExe.Name = L"NoExe";
    // Near misses: ".ex" followed by a blank, and ".ex e" with a blank inside, must not be taken
    // for ".exe".
    noExe.SilentInstallRun = L"setup.ex /S .ex e";
    k.AddPackage(L"NoExe", noExe, L"yes", nullptr);
    k.Catalogue();
    ASSERT_EQ(PackageCount, 5);
    // The records come in enumeration order, so each is recognised by its folder name and not by
    // its index.
    for (int i = 0; i < PackageCount; ++i) {
        const PackageInfo& r = Packages[i];
        std::wstring f = r.FolderName;
        // Folder() already ends in a separator and another one is added, so the stored path holds
        // two in a row. Windows accepts that in a path, but the comparison is exact and has to
        // spell it out; the same goes for the commands below.
        EXPECT_EQ(std::wstring(r.IniPath), k.Folder() + L"\\" + f + L"\\BruxSetup.ini");
        EXPECT_STREQ(r.Version, L"2.5");
        EXPECT_STREQ(r.ExecuteName, L"Viewer.exe");
        EXPECT_STREQ(r.Icon, L"viewer.ico");
        EXPECT_STREQ(r.LauncherPath, L"ViewerDir");
        EXPECT_STREQ(r.Version1RegistryPath, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer");
        std::wstring expected;
        if (f == L"Viewer")
            expected = L"/c \"" + k.Folder() + L"\\Viewer\\setup.exe\" /S";
        else if (f == L"Twice")
            expected = L"/c \"" + k.Folder() + L"\\Twice\\sub\\setup.exe\" /log=a.exe.log";
        // ".exe" is found in any case; only the first gets the closing quote.
        else if (f == L"Upper")
            expected = L"/c \"" + k.Folder() + L"\\Upper\\PACKAGESETUP.EXE\" /S";
        else if (f == L"Mixed")
            expected = L"/c \"" + k.Folder() + L"\\Mixed\\Tools\\Setup.Exe\" /quiet /log=x.EXE";
        // No ".exe" at all: kept, but without a command (reported failed at run time).
        EXPECT_EQ(std::wstring(r.Command), expected) << f;
        EXPECT_STREQ(r.Name, f.c_str());
    }
}

TEST(Catalogue, LongValuesAndCommandsThatDoNotFit) {
    TestKit k(testenv::UniqueName(L"tp long"));
    Description d = Plain(L"Long");
    d.Icon = std::wstring(600, L'i');
    d.SilentInstallRun = L"setup.exe " + std::wstring(600, L'a');
    k.AddPackage(L"Long", d, L"yes", nullptr);
    Description nearly = Plain(L"Nearly");
    // Fits as a value, but not as a command once the kit folder is put in front.
    nearly.SilentInstallRun = L"setup.exe /" + std::wstring(500, L'b');
    // The run line is 11 + 500 = 511 characters. The "/c" prefix, the quotes, the separators and
    // "Nearly" bring it to 524 even before the kit folder is counted.
    k.AddPackage(L"Nearly", nearly, L"yes", nullptr);
    k.Catalogue();
    ASSERT_EQ(PackageCount, 2);
    for (int i = 0; i < 2; ++i) {
        const PackageInfo& r = Packages[i];
        if (!wcscmp(r.FolderName, L"Long")) {
            // A display value that is too long is cut to 519 characters and kept.
            EXPECT_EQ(std::wstring(r.Icon), std::wstring(519, L'i'));
        }
        // A command is treated differently from a value: it is emptied, not cut, since a shortened
        // one would start the setup with other arguments. The package itself stays in the
        // catalogue.
        EXPECT_STREQ(r.Command, L"") << r.FolderName;
    }
}

TEST(Catalogue, EnumerationOrderAndTenRecordsAtMost) {
    TestKit k(testenv::UniqueName(L"tp order"));
    for (const wchar_t* n :
         {L"M", L"b", L"Z", L"a", L"K", L"c", L"Y", L"d", L"X", L"e", L"W", L"f"})
        k.AddPackage(n, Plain(n), L"yes", nullptr);
    // Refused by its probe: never counted, never left out.
    k.AddPackage(L"Refused", Plain(L"Refused"), L"no", nullptr);
    k.Catalogue();
    // The file system decides the order, so the expected lists are taken from a real enumeration.
    // The refused folder is in it too and has to be removed before the positions can be compared.
    std::vector<std::wstring> all = Enumerated(k.Folder());
    all.erase(std::find(all.begin(), all.end(), L"Refused"));
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(PackageCount, 10);
    EXPECT_EQ(CataloguedFolders(), std::vector<std::wstring>(all.begin(), all.begin() + 10));
    // Twelve accepted packages less the ten kept leave the last two, in the same order.
    EXPECT_EQ(SetupHelper::LeftOutFolders(),
              std::vector<std::wstring>(all.begin() + 10, all.end()));

    // Ten or fewer: none left out.
    TestKit ten(testenv::UniqueName(L"tp ten"));
    for (int i = 0; i < 10; ++i)
        ten.AddPackage(L"P" + std::to_wstring(i), Plain(L"P" + std::to_wstring(i)), L"yes",
                       nullptr);
    ten.Catalogue();
    EXPECT_EQ(PackageCount, 10);
    // The kit before this one left two folders out, so the list also has to be emptied by each new
    // catalogue.
    EXPECT_TRUE(SetupHelper::LeftOutFolders().empty());
}

// The launcher package is never the one left out: coming after the tenth, it takes the last
// place and the tenth package goes instead. Named in its name or only in [LauncherInfo] Path.
TEST(Catalogue, LauncherIsKeptWhenThereIsNoRoomForAll) {
    for (bool byPath : {false, true}) {
        SCOPED_TRACE(byPath ? "by Path" : "by name");
        TestKit k(testenv::UniqueName(L"tp late launcher"));
        for (int i = 0; i < 14; ++i)
            k.AddPackage(L"P" + std::to_wstring(i), Plain(L"P" + std::to_wstring(i)), L"yes",
                         nullptr);
        k.Catalogue();
        // A first pass without a launcher confirms that the plain rule holds, so any change in the
        // second pass comes from the launcher alone.
        const std::vector<std::wstring> order = CataloguedFolders();
        std::vector<std::wstring> all = Enumerated(k.Folder());
        ASSERT_EQ(order, std::vector<std::wstring>(all.begin(), all.begin() + 10));
        // A launcher in the place of a package that came after the tenth.
        const std::wstring late = all[12];
        // Plain puts the name into Path as well, so in the first round both fields name the
        // launcher; in the second only Path does.
        Description l = Plain(byPath ? L"Other name" : LauncherPackageName);
        if (byPath)
            l.Path = LauncherPackageName;
        // Written into a folder that already exists, so its description is replaced and the number
        // of folders stays at 14.
        k.AddPackage(late, l, L"yes", nullptr);
        k.Catalogue();
        all = Enumerated(k.Folder());
        ASSERT_EQ(all.size(), 14u);
        std::vector<std::wstring> expected(all.begin(), all.begin() + 9);
        expected.push_back(late);
        EXPECT_EQ(CataloguedFolders(), expected);
        EXPECT_EQ(SetupHelper::FindLauncherFolder(), late);
        std::vector<std::wstring> left;
        // Starts at index 9, the package that lost its place: with the launcher at index 12, the
        // folders left out are those at 9, 10, 11 and 13.
        for (size_t i = 9; i < all.size(); ++i)
            if (all[i] != late)
                left.push_back(all[i]);
        EXPECT_EQ(SetupHelper::LeftOutFolders(), left);
    }
}

TEST(Catalogue, FindLauncherFolder) {
    // Named in [LauncherInfo] Path only: found by the search (its probe refuses this computer,
    // so the catalogue does not hold it).
    {
        TestKit k(testenv::UniqueName(L"tp lsearch"));
        Description l = Plain(L"Other");
        l.Path = LauncherPackageName;
        k.AddPackage(L"PathOnly", l, L"no", nullptr);
        k.AddPackage(L"Viewer", Plain(L"Viewer"), L"yes", nullptr);
        k.Catalogue();
        // The catalogue holds just Viewer, which does not match, so the answer has to come from
        // reading the descriptions in the folders.
        EXPECT_EQ(SetupHelper::FindLauncherFolder(), L"PathOnly");
    }
    // Two matching folders, none catalogued: the first enumerated wins.
    {
        TestKit k(testenv::UniqueName(L"tp ltwo"));
        k.AddPackage(L"L1", Plain(LauncherPackageName), L"no", nullptr);
        k.AddPackage(L"L2", Plain(LauncherPackageName), L"no", nullptr);
        k.Catalogue();
        EXPECT_EQ(SetupHelper::FindLauncherFolder(), Enumerated(k.Folder()).front());
    }
    // A catalogued launcher wins over a stale folder that comes first.
    {
        TestKit k(testenv::UniqueName(L"tp lcat"));
        k.AddPackage(L"A Stale", Plain(LauncherPackageName), L"no", nullptr);
        k.AddPackage(L"B Launcher", Plain(LauncherPackageName), L"yes", nullptr);
        k.Catalogue();
        // Without this order the next check would prove nothing, as a plain search would find the
        // right folder first anyway.
        ASSERT_EQ(Enumerated(k.Folder()).front(), L"A Stale");
        EXPECT_EQ(SetupHelper::FindLauncherFolder(), L"B Launcher");
    }
    // None at all.
    {
        TestKit k(testenv::UniqueName(L"tp lnone"));
        k.AddPackage(L"Viewer", Plain(L"Viewer"), L"yes", nullptr);
        k.Catalogue();
        EXPECT_EQ(SetupHelper::FindLauncherFolder(), L"");
    }
}

TEST(Catalogue, DestroyInstanceReleasesTheTableAndKeepsTheCount) {
    TestKit k(testenv::UniqueName(L"tp destroy"));
    k.AddPackage(L"Viewer", Plain(L"Viewer"), L"yes", nullptr);
    k.Catalogue();
    SetupHelper* first = SetupHelper::Instance();
    EXPECT_EQ(first, SetupHelper::Instance());
    SetupHelper::DestroyInstance();
    EXPECT_EQ(Packages, nullptr);
    // The count outlives the table, so a loop up to PackageCount is not valid after this call
    // until a catalogue has been built again.
    EXPECT_EQ(PackageCount, 1);
    EXPECT_NE(SetupHelper::Instance(), nullptr);
}

TEST(Folders, CreateDirectoryChain) {
    std::wstring root = setuptest::TempRoot() + testenv::UniqueName(L"tp chain");
    // None of these folders exists yet, the root included, and the doubled separator must not
    // produce a level with an empty name.
    std::wstring deep = root + L"\\a b\\\\c\\d";
    EXPECT_TRUE(SetupHelper::CreateDirectoryChain(deep + L"\\"));
    EXPECT_TRUE(testenv::IsFolder(root + L"\\a b\\c\\d"));
    // Again: every folder exists, nothing fails.
    EXPECT_TRUE(SetupHelper::CreateDirectoryChain(deep));
    // Longer than a folder path may be: nothing is created.
    std::wstring tooLong = root + L"\\long\\" + std::wstring(260, L'x');
    EXPECT_FALSE(SetupHelper::CreateDirectoryChain(tooLong));
    // The parent "long" is short enough to be created, so its absence shows that the length is
    // checked before the first folder is made.
    EXPECT_FALSE(testenv::IsFolder(root + L"\\long"));
    // This folder is not held by a TestKit, so the test removes it itself.
    testenv::RemoveTree(root);
}
