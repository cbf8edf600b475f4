// Whole install runs on throwaway kits: statuses, callbacks, INI files, registry, shortcut.
#include <gtest/gtest.h>
#include <thread>
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "tests/setup/SetupTestKit.h"
#include "tests/support/TestEnv.h"
#include <map>
#include <objbase.h>
#include <shlobj.h>

using setuptest::Description;
using setuptest::LinkCall;
using setuptest::Recorder;
using setuptest::TestKit;

namespace {
// Holds characters that a command line or environment expansion treats specially: a lone percent
// sign, an ampersand, parentheses, single quotes, a caret and spaces. A path under this folder
// that is not quoted or is expanded by mistake would show up in the command line the fake setup
// records.
const wchar_t* const HostileKit = L"Kit 100% a&b (x) 'q' ^c";
// Written without any 32-bit redirection in the path. The tests choose the registry view through
// the access flag handed to KeyInView, or by using ReadString32.
const std::wstring UninstallKey =
    std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
    LauncherProductCode;

// Derives every field from the name, so a test can work out the expected values itself.
// Package(L"Viewer", L"1.0") gives the folder "Viewer Dir", the program "Viewer.exe" and the key
// HKEY_LOCAL_MACHINE\SOFTWARE\BRUX\Viewer; the version as a subkey below that key is what marks
// the package as installed.
Description Package(const std::wstring& name, const std::wstring& version) {
    return {name,
            version,
            name + L" Dir",
            name + L".ico",
            name + L".exe",
            L"setup.exe /S",
            L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + name};
}

// Builds the text that steers the fake setup: the exit code it returns and the registry key it
// writes. Behaviour(3010) gives "Exit=3010" and an empty "Key=" line; a package with an empty key
// leaves no trace of being installed and so runs again in a second run.
std::wstring Behaviour(int exit, const std::wstring& key = L"") {
    return L"Exit=" + std::to_wstring(exit) + L"\r\nKey=" + key + L"\r\n";
}

std::wstring PublicDesktop() {
    wchar_t buf[MAX_PATH + 1] = {};
    SHGetSpecialFolderPathW(nullptr, buf, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE);
    return buf;
}

// Expands with the environment of the test process, so the expected text follows the machine's own
// TEMP folder instead of a fixed path.
std::wstring Expanded(const std::wstring& text) {
    wchar_t buf[4096] = {};
    ExpandEnvironmentStringsW(text.c_str(), buf, 4096);
    return buf;
}

// Turns a folder name into its row in the current Packages table. The tests look rows up this way
// instead of assuming that the table keeps the order in which packages were added. The answer is
// -1 for a package that is not listed, which must not be used to index Packages.
int IndexOf(const std::wstring& folder) {
    for (int i = 0; i < PackageCount; ++i)
        if (folder == Packages[i].FolderName)
            return i;
    return -1;
}

// Returns files and subfolders alike, in the order in which the system enumerates them and without
// sorting. The folder is given without a trailing separator, since the search pattern adds one. A
// folder that cannot be searched gives an empty list.
std::vector<std::wstring> EntriesOf(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        // The search also returns the folder itself and its parent under these two names, which
        // are not entries of the folder.
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

struct Shortcut {
    bool loaded = false;
    std::wstring path, folder, description;
};

// Loads the link file through the shell's COM object and copies its fields out. Any failing step
// leaves loaded false and the texts empty, so callers check loaded first. The interfaces are
// released from the inside out, and CoUninitialize must come after the last Release.
Shortcut ReadShortcut(const std::wstring& lnk) {
    Shortcut s;
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
                wchar_t buf[MAX_PATH * 2] = {};
                s.loaded = true;
                link->GetPath(buf, MAX_PATH * 2, nullptr, 0);
                s.path = buf;
                // Emptied before each further query, so that a getter that writes nothing yields
                // an empty text and not the value read before it.
                buf[0] = 0;
                link->GetWorkingDirectory(buf, MAX_PATH * 2);
                s.folder = buf;
                buf[0] = 0;
                link->GetDescription(buf, MAX_PATH * 2);
                s.description = buf;
            }
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return s;
}

// The launcher package in folder "Launcher": its program, its uninstaller and a Resource folder.
std::wstring AddLauncher(TestKit& k) {
    // Starts from the usual description and clears Path and the silent command. This package is
    // deployed by copying its folder, so it has no setup to run, and its files belong directly in
    // the install folder and not in a subfolder.
    Description launcher = Package(LauncherPackageName, L"3.1");
    launcher.Path = L"";
    launcher.ExecuteName = L"TidepointLauncher.exe";
    launcher.SilentInstallRun = L"";
    // The returned folder ends with a separator: callers append file names to it directly and cut
    // the last character where they need the bare folder.
    std::wstring dir = k.AddPackage(L"Launcher", launcher, L"yes", nullptr);
    // The launcher program is the fake setup too. Were a run to start it, it would leave a
    // received.txt behind, and FullRunOnAHostileFolderName checks that there is none.
    k.CopyFixture(L"tp_fake_setup.exe", L"Launcher\\TidepointLauncher.exe");
    k.CopyFixture(L"tp_fake_setup.exe", L"Launcher\\UninstallLauncher.exe");
    k.AddFolder(L"Launcher\\Resource");
    k.AddFile(L"Launcher\\Resource\\TidepointLauncher.ico", L"icon");
    return dir;
}

// The small kit of most run tests: several kinds of package in the hostile folder.
struct FullKit {
    TestKit k{HostileKit};
    std::wstring launcherDir;
    // Adds eight packages that between them cover success, an earlier installation, a refusal, a
    // failing exit code, a needed restart and a setup that cannot be started. Catalogue has to
    // come last, because it fills the table the run works from; seven rows result, as Refused is
    // marked "no".
    FullKit() {
        k.WriteInstallerIni(L"4.2");
        Description viewer = Package(L"Viewer", L"1.0");
        // Mixes a quoted argument containing a space with an environment variable. The quotes must
        // reach the setup unchanged, while %TEMP% must arrive expanded.
        viewer.SilentInstallRun = L"setup.exe /S /D=\"C:\\a b\" %TEMP%\\v.log";
        k.AddPackage(L"Viewer", viewer, L"yes",
                     Behaviour(0, L"SOFTWARE\\BRUX\\Viewer\\1.0").c_str());
        launcherDir = AddLauncher(k);
        k.AddPackage(L"Present", Package(L"Present", L"2.0"), L"yes", Behaviour(0).c_str());
        // The version key exists before the run, so Present counts as installed: its setup is not
        // started and its row gets no status, yet it still receives an entry in the launcher's INI
        // file.
        setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Present\\2.0");
        k.AddPackage(L"Refused", Package(L"Refused", L"1.0"), L"no", Behaviour(0).c_str());
        k.AddPackage(L"Broken", Package(L"Broken", L"1.0"), L"yes", Behaviour(1603).c_str());
        // 3010 is the Windows Installer code for success with a restart needed. The row therefore
        // ends as done and the package is recorded, unlike Broken with 1603, the code for a fatal
        // error.
        k.AddPackage(L"Restart", Package(L"Restart", L"1.0"), L"yes", Behaviour(3010).c_str());
        k.AddPackage(L"Missing", Package(L"Missing", L"1.0"), L"yes", nullptr);
        Description server = Package(ServerPackageName, L"5.0");
        // The server differs from the other packages: its registry path has no root key in front,
        // and its behaviour text names a folder instead of a key. That folder lies under
        // ProgramFilesFolder, not the 32-bit one, and its presence is what makes a second run
        // treat the server as installed.
        server.Version1RegistryPath = L"BRUX\\Server";
        server.ExecuteName = L"Server.exe";
        k.AddPackage(L"Server", server, L"yes",
                     (L"Folder=" + ProgramFilesFolder() + L"\\BRUX\\Server\r\n").c_str());
        k.Catalogue();
    }
    // Returns the command line the package's fake setup recorded. The text is empty when the setup
    // never ran, which is how the tests show that a package was skipped.
    std::wstring Received(const std::wstring& folder) const {
        return testenv::ReadUtf16(k.Folder() + folder + L"\\received.txt");
    }
};

class InstallRun : public ::testing::Test {
protected:
    // Runs ahead of each test as well as after it, so leftovers of an interrupted test cannot make
    // a package look installed or add to the INI files.
    void SetUp() override { setuptest::CleanMachineState(); }
    void TearDown() override { setuptest::CleanMachineState(); }
};

// What the window side must have seen for a run: per row, the status codes in order.
std::map<int, std::vector<int>> StatusesByRow(const std::vector<LinkCall>& calls) {
    // In a status call b is the row and a is the status code. A row without calls has no key in
    // the map; reading it with operator[] adds an empty list, which is just what the tests expect
    // for an untouched package.
    std::map<int, std::vector<int>> rows;
    for (const auto& c : setuptest::StatusCalls(calls))
        rows[c.b].push_back(c.a);
    return rows;
}
} // namespace

TEST_F(InstallRun, FullRunOnAHostileFolderName) {
    FullKit f;
    // Eight packages were added and one was refused, so seven rows remain. Both checks are
    // assertions because the rest of the test looks rows up in this table.
    ASSERT_EQ(PackageCount, 7);
    ASSERT_EQ(IndexOf(L"Refused"), -1);
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    const auto& calls = rec.Calls();

    // Every call arrived on the user-interface thread.
    for (const auto& c : calls)
        EXPECT_EQ(c.thread, rec.UiThreadId());

    // Rows: the installed one untouched, failures told as failures.
    std::map<std::wstring, std::vector<int>> expected = {
        {L"Viewer", {STATUS_INSTALLING, STATUS_DONE}},
        {L"Launcher", {STATUS_INSTALLING, STATUS_DONE}},
        {L"Present", {}},
        {L"Broken", {STATUS_INSTALLING, STATUS_FAILED}},
        {L"Restart", {STATUS_INSTALLING, STATUS_DONE}},
        {L"Missing", {STATUS_INSTALLING, STATUS_FAILED}},
        {L"Server", {STATUS_INSTALLING, STATUS_DONE}},
    };
    auto rows = StatusesByRow(calls);
    for (const auto& e : expected)
        EXPECT_EQ(rows[IndexOf(e.first)], e.second) << e.first;

    // Order: rows in table order, progress after each package, the end message last.
    std::vector<std::wstring> order;
    // The row may repeat but not go back, since one package shows two statuses, installing and
    // then its outcome. Progress starts at 0 and is raised before the comparison, so the calls
    // must carry exactly 1, 2, 3 and so on. Installed packages count too, which is why the total
    // reaches 7.
    int lastRow = -1, progress = 0;
    for (const auto& c : calls) {
        if (c.kind == LinkCall::Status) {
            EXPECT_GE(c.b, lastRow);
            lastRow = c.b;
        } else if (c.kind == LinkCall::Progress) {
            EXPECT_EQ(c.a, ++progress);
        }
    }
    EXPECT_EQ(progress, 7);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, LinkCall::MainFinished);
    // The count the launcher's INI file held when the end message arrived. Four packages have an
    // entry: Viewer, Present, Restart and Server. Broken and Missing failed, and the launcher does
    // not list itself.
    EXPECT_EQ(calls.back().countAtCall, L"4");

    // The worker waited for each call: when "Done" of a row was shown, its entry was not yet
    // written; when the progress was shown, neither.
    int entries = 0;
    // Replays the calls and keeps count of the entries that should exist at each one. If the first
    // row is Viewer, its two statuses and its progress call all see "<missing>", and the first
    // call of the next package sees "1". The counter is raised only after the progress call is
    // checked, because the entry is written after that call returns.
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto& c = calls[i];
        std::wstring now = entries ? std::to_wstring(entries) : L"<missing>";
        if (c.kind == LinkCall::Status || c.kind == LinkCall::Progress) {
            EXPECT_EQ(c.countAtCall, now) << i;
        }
        if (c.kind == LinkCall::Progress) {
            // Progress counts packages from 1, while table rows start at 0.
            int row = c.a - 1;
            const std::wstring folder = Packages[row].FolderName;
            if (folder == L"Viewer" || folder == L"Present" || folder == L"Restart" ||
                folder == L"Server")
                ++entries;
        }
    }

    // The setup got exactly its arguments, %TEMP% expanded; the others never ran.
    EXPECT_EQ(f.Received(L"Viewer"), L"\"" + f.k.Folder() +
                                         L"\\Viewer\\setup.exe\" /S /D=\"C:\\a b\" " +
                                         Expanded(L"%TEMP%") + L"\\v.log");
    EXPECT_EQ(f.Received(L"Restart"), L"\"" + f.k.Folder() + L"\\Restart\\setup.exe\" /S");
    EXPECT_EQ(f.Received(L"Present"), L"");
    EXPECT_EQ(f.Received(L"Refused"), L"");
    EXPECT_FALSE(testenv::IsFile(f.launcherDir + L"received.txt"));

    // One failed package decides the result of the run. Broken and Missing failed, and that
    // outranks the restart the Restart package asked for.
    EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);
}

// Compares everything an interactive run leaves on the machine with values worked out from the
// kit's descriptions: both INI files, the registry, the deployed files and the desktop link.
TEST_F(InstallRun, LauncherIniSetupInfoUninstallEntryAndShortcut) {
    FullKit f;
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    const std::wstring pf = ProgramFiles32Folder();
    const std::wstring install = pf + L"\\BRUX\\Tidepoint";

    // Launcher INI: the succeeded packages but the launcher, numbered in table order.
    std::vector<std::wstring> entryOrder;
    // The expected order is read from the table itself, so the test holds whatever order Catalogue
    // gives. Packages can still be read here because the run was interactive; after a silent run
    // it is null.
    for (int i = 0; i < PackageCount; ++i) {
        std::wstring n = Packages[i].FolderName;
        if (n == L"Viewer" || n == L"Present" || n == L"Restart" || n == L"Server")
            entryOrder.push_back(n);
    }
    const std::wstring ini = setuptest::LauncherIni();
    EXPECT_EQ(setuptest::SectionKeys(ini, L"TidepointLauncher"),
              std::vector<std::wstring>{L"Count"});
    EXPECT_EQ(setuptest::Ini(ini, L"TidepointLauncher", L"Count"), L"4");
    // Entries live in sections named "1" to "4", so the section is the list position plus one.
    for (size_t n = 0; n < entryOrder.size(); ++n) {
        std::wstring s = std::to_wstring(n + 1);
        const std::wstring& folder = entryOrder[n];
        bool server = folder == L"Server";
        std::wstring name = server ? ServerPackageName : folder;
        std::wstring version = server ? L"5.0" : folder == L"Present" ? L"2.0" : L"1.0";
        std::wstring regKey =
            server ? L"BRUX\\Server" : L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + name;
        std::wstring exe = server ? L"Server.exe" : name + L".exe";
        // The link joins the install folder, the package's Path and its program, for example
        // install\Viewer Dir\Viewer.exe. The server's link points into its own folder under
        // ProgramFilesFolder instead.
        std::wstring link = server ? ProgramFilesFolder() + L"\\BRUX\\Server\\Server.exe"
                                   : install + L"\\" + name + L" Dir\\" + exe;
        // SectionKeys keeps the order in the file, so this also fixes the order in which the keys
        // are written and shows that there are no additional ones.
        EXPECT_EQ(setuptest::SectionKeys(ini, s.c_str()),
                  (std::vector<std::wstring>{L"Name", L"ExecuteName", L"Version", L"RegKeyPath",
                                             L"Icon", L"Link"}));
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"Name"), name);
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"ExecuteName"), exe);
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"Version"), version);
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"RegKeyPath"), regKey);
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"Icon"), name + L".ico");
        EXPECT_EQ(setuptest::Ini(ini, s.c_str(), L"Link"), link);
    }
    // With four entries a fifth section must not exist. Its absence shows that neither a failed
    // package nor the launcher was recorded further on.
    EXPECT_EQ(setuptest::Ini(ini, L"5", L"Name"), L"<missing>");

    // Setup-info INI.
    const std::wstring info = setuptest::SetupInfoIni();
    // The expected list is the launcher's source folder in enumeration order, followed by the
    // setup-info file itself. The trailing separator is cut off because EntriesOf adds its own.
    std::vector<std::wstring> files = EntriesOf(f.launcherDir.substr(0, f.launcherDir.size() - 1));
    files.push_back(L"TidepointLauncherSetupInfo.ini");
    std::vector<std::wstring> listed;
    for (size_t i = 1; i <= files.size(); ++i)
        listed.push_back(setuptest::Ini(info, L"FileList", std::to_wstring(i).c_str()));
    EXPECT_EQ(listed, files);
    EXPECT_EQ(setuptest::Ini(info, L"FileList", L"Count"), std::to_wstring(files.size()));
    // Each versioned key stands directly before its parent key. Three belong to the launcher and
    // two to the installer, whose version 4.2 comes from the kit's installer INI file; together
    // they give the count of 5 that SecondRunOverTheFirst builds on.
    std::vector<std::wstring> regKeys = {L"SOFTWARE\\BRUX\\BRUX Tidepoint Launcher\\3.1",
                                         L"SOFTWARE\\BRUX\\BRUX Tidepoint Launcher", UninstallKey,
                                         L"SOFTWARE\\BRUX\\Tidepoint Installer\\4.2",
                                         L"SOFTWARE\\BRUX\\Tidepoint Installer"};
    EXPECT_EQ(setuptest::SectionKeys(info, L"RegKey").front(), L"Count");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"5");
    for (size_t i = 0; i < regKeys.size(); ++i)
        EXPECT_EQ(setuptest::Ini(info, L"RegKey", std::to_wstring(i + 1).c_str()), regKeys[i]);
    EXPECT_EQ(setuptest::Ini(info, L"GUID", L"Guid"), LauncherProductCode);
    // Both INI files were created Unicode.
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(ini), "\xFF\xFE"));
    // These two bytes are the little-endian UTF-16 byte order mark, by which the Windows profile
    // functions recognise a Unicode INI file.
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(info), "\xFF\xFE"));

    // Registry: the 32-bit view, nothing in the 64-bit one.
    for (const auto& key : regKeys) {
        EXPECT_TRUE(setuptest::KeyInView(key, KEY_WOW64_32KEY)) << key;
        // Only 64-bit Windows has two separate registry views. On a 32-bit system both flags reach
        // the same key, and the check for absence would fail.
        if (testenv::On64BitWindows()) {
            EXPECT_FALSE(setuptest::KeyInView(key, KEY_WOW64_64KEY)) << key;
        }
    }
    std::wstring uninstaller = pf + L"\\InstallShield Installation Information\\" +
                               LauncherProductCode + L"\\UninstallLauncher.exe";
    // The expected command uses fixed short path names. On 64-bit Windows the 32-bit program
    // folder is expected as PROGRA~2, on 32-bit Windows as PROGRA~1; neither is looked up on the
    // machine.
    std::wstring engine =
        testenv::On64BitWindows()
            ? L"RunDll32 C:\\PROGRA~2\\COMMON~1\\INSTAL~1\\engine\\6\\INTEL3~1\\Ctor.dll"
            : L"RunDll32 C:\\PROGRA~1\\COMMON~1\\INSTAL~1\\engine\\6\\INTEL3~1\\Ctor.dll";
    std::pair<const wchar_t*, std::wstring> values[] = {
        {L"DisplayName", LauncherPackageName},
        {L"DisplayVersion", L"3.1"},
        {L"UninstallString", engine + L",LaunchSetup \"" + uninstaller + L"\""},
        {L"InstallLocation", install},
        {L"Publisher", L"Bruxwell Computer Inc."},
        {L"DisplayIcon", install + L"\\Resource\\TidepointLauncher.ico"},
        {L"ExecuteName", L"TidepointLauncher.exe"},
    };
    for (const auto& v : values)
        EXPECT_EQ(setuptest::ReadString32(UninstallKey, v.first), v.second) << v.first;

    // Files: the launcher's folder deployed, its uninstaller moved to the engine's folder.
    EXPECT_TRUE(testenv::IsFile(install + L"\\TidepointLauncher.exe"));
    EXPECT_TRUE(testenv::IsFile(install + L"\\BruxSetup.ini"));
    EXPECT_TRUE(testenv::IsFile(install + L"\\Resource\\TidepointLauncher.ico"));
    // Together with the next check this shows a move and not a copy: the uninstaller is absent
    // from the install folder and present at the path that UninstallString names.
    EXPECT_FALSE(testenv::IsFile(install + L"\\UninstallLauncher.exe"));
    EXPECT_TRUE(testenv::IsFile(uninstaller));

    // The shortcut, read back through the shell link object.
    Shortcut s = ReadShortcut(PublicDesktop() + L"\\TidepointLauncher.lnk");
    ASSERT_TRUE(s.loaded);
    EXPECT_EQ(s.path, install + L"\\TidepointLauncher.exe");
    EXPECT_EQ(s.folder, install);
    EXPECT_EQ(s.description, L"TidepointLauncher");
}

// Runs the same kit twice and tells apart what a run rewrites, what it appends to and what it
// leaves alone. Marks are planted between the runs, and their fate shows which of these applies.
TEST_F(InstallRun, SecondRunOverTheFirst) {
    FullKit f;
    {
        Recorder rec;
        ASSERT_TRUE(rec.RunToEnd());
    }
    const std::wstring info = setuptest::SetupInfoIni();
    const std::wstring ini = setuptest::LauncherIni();
    // Marks that only survive when the files are not rewritten; an entry from an older run.
    WritePrivateProfileStringW(L"FileList", L"Mark", L"kept", info.c_str());
    // The entry has a number beyond the four this kit produces. The run must set Count back to 4,
    // yet leave section 9 in the file, so readers have to go by Count and not by the sections
    // present.
    WritePrivateProfileStringW(L"9", L"Name", L"Older", ini.c_str());
    WritePrivateProfileStringW(L"TidepointLauncher", L"Count", L"9", ini.c_str());
    // Something below the installer's tree that the end of every run removes.
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Tidepoint\\Sub\\Deeper");
    // Shares the beginning of its name with the removed Tidepoint key but is a separate key beside
    // it. It must survive, which shows that the removal does not match by prefix.
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Tidepoint Installer\\0.9");

    // The table is built anew before the second run starts.
    f.k.Catalogue();
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    auto rows = StatusesByRow(rec.Calls());
    // Installed now: Viewer (its setup wrote its key), the launcher (its product key), Server
    // (its folder). Restart wrote no key and runs again; the failures run again.
    for (const wchar_t* installed : {L"Viewer", L"Launcher", L"Present", L"Server"})
        EXPECT_TRUE(rows[IndexOf(installed)].empty()) << installed;
    EXPECT_EQ(rows[IndexOf(L"Restart")], (std::vector<int>{STATUS_INSTALLING, STATUS_DONE}));
    EXPECT_EQ(rows[IndexOf(L"Broken")], (std::vector<int>{STATUS_INSTALLING, STATUS_FAILED}));

    EXPECT_EQ(setuptest::Ini(info, L"FileList", L"Mark"), L"kept");
    // The first run listed five keys, and this one appends only the installer's two, as numbers 6
    // and 7. The launcher is already installed and not deployed again, so its three keys are not
    // added a second time.
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"7");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"6"), L"SOFTWARE\\BRUX\\Tidepoint Installer\\4.2");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"7"), L"SOFTWARE\\BRUX\\Tidepoint Installer");
    EXPECT_EQ(setuptest::Ini(ini, L"TidepointLauncher", L"Count"), L"4");
    EXPECT_EQ(setuptest::Ini(ini, L"9", L"Name"), L"Older");
    EXPECT_FALSE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\Tidepoint", KEY_WOW64_32KEY));
    EXPECT_TRUE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\Tidepoint Installer\\0.9", KEY_WOW64_32KEY));
    EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);
}

// Checks how the outcomes of single packages combine into one result. A failure outranks
// everything, another installation in progress (1618) outranks a restart, and a restart (3010 or
// 1641, both reported as 3010) outranks plain success. The position of a package in the run makes
// no difference: {3010, 1618, -1} still reports the installation in progress.
TEST_F(InstallRun, SilentCourseResults) {
    struct Case {
        const char* what;
        std::vector<int> exits; // -1: already installed
        int result;
    } cases[] = {
        {"all succeed, one was installed before", {0, -1}, 0},
        {"one needs a restart", {0, 3010, 1641}, 3010},
        {"one fails after a restart", {3010, 2}, RUN_FAILED},
        {"one finds another installation in progress", {0, 1618}, RUN_ALREADY_RUNNING},
        {"another installation, and a restart", {3010, 1618, -1}, RUN_ALREADY_RUNNING},
        {"another installation, and one fails otherwise", {1618, 1603}, RUN_FAILED},
    };
    for (const auto& c : cases) {
        setuptest::CleanMachineState();
        TestKit k(testenv::UniqueName(L"tp silent"));
        k.WriteInstallerIni(L"1.0");
        for (size_t i = 0; i < c.exits.size(); ++i) {
            std::wstring name = L"P" + std::to_wstring(i);
            // A package marked -1 still gets a valid setup that would exit with 0; only the
            // version key created below makes the run pass over it.
            k.AddPackage(name, Package(name, L"1.0"), L"yes",
                         Behaviour(c.exits[i] < 0 ? 0 : c.exits[i]).c_str());
            if (c.exits[i] < 0)
                setuptest::CreateKey32(L"SOFTWARE\\BRUX\\" + name + L"\\1.0");
        }
        k.Catalogue();
        SetupHelper::SetSilent(true);
        Recorder rec;
        ASSERT_TRUE(rec.RunToEnd()) << c.what;
        EXPECT_EQ(SetupHelper::RunResult(), c.result) << c.what;
        const auto& calls = rec.Calls();
        // Must hold before the next check, because size() is unsigned and size() - 2 would wrap
        // round to a huge index for a shorter list.
        ASSERT_GE(calls.size(), 2u) << c.what;
        // The layout goes first, then the engine's table, then the main window is closed.
        EXPECT_EQ(calls[calls.size() - 2].kind, LinkCall::Destroy) << c.what;
        EXPECT_EQ(calls.back().kind, LinkCall::MainClose) << c.what;
        EXPECT_EQ(Packages, nullptr) << c.what;
        // No launcher package: no shortcut.
        EXPECT_FALSE(testenv::IsFile(PublicDesktop() + L"\\TidepointLauncher.lnk")) << c.what;
        // A link named after an empty program name would be called just ".lnk", so that name is
        // checked as well.
        EXPECT_FALSE(testenv::IsFile(PublicDesktop() + L"\\.lnk")) << c.what;
    }
}

TEST_F(InstallRun, NonAsciiNamesSurviveInTheLauncherIni) {
    const std::wstring name = L"Zeichen \u00dcn\u00efc\u00f8d\u00e9 \u2603 \u65e5\u672c\u8a9e";
    // The folder name contains %windir% as literal text. Only the setup's arguments may be
    // expanded, so the recorded command line further down must still show the name unchanged.
    TestKit k(L"Kit \u00dcml\u00e4ut \u65e5\u672c %windir% x");
    k.WriteInstallerIni(L"1.0");
    Description d = Package(name, L"1.\u00e9");
    d.Path = L"Ordner \u00e4\u00f6\u00fc";
    d.Version1RegistryPath = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Unicode \u2603";
    k.AddPackage(L"Paket \u00df \u2603", d, L"yes", Behaviour(0).c_str());
    // An INI file that exists already is left as it is (not made Unicode).
    setuptest::CleanMachineState();
    // CreateFileW does not create missing folders, so the install folder has to exist before the
    // file is planted in it.
    SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
    HANDLE h = CreateFileW(setuptest::SetupInfoIni().c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    DWORD w = 0;
    // Twelve single-byte characters without a byte order mark or a terminating zero: 5 for the
    // section name, 3 for the key line and 2 for each of the two line ends.
    WriteFile(h, "[Old]\r\nA=1\r\n", 12, &w, nullptr);
    // The file was opened without sharing, so the run could not write to it while this handle
    // stayed open.
    CloseHandle(h);
    k.Catalogue();
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    const std::wstring ini = setuptest::LauncherIni();
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(ini), "\xFF\xFE"));
    EXPECT_EQ(setuptest::Ini(ini, L"1", L"Name"), name);
    EXPECT_EQ(setuptest::Ini(ini, L"1", L"Version"), L"1.\u00e9");
    EXPECT_EQ(setuptest::Ini(ini, L"1", L"RegKeyPath"), d.Version1RegistryPath);
    EXPECT_EQ(setuptest::Ini(ini, L"1", L"Link"),
              setuptest::InstallFolderPath() + L"\\" + d.Path + L"\\" + name + L".exe");
    EXPECT_EQ(testenv::ReadUtf16(k.Folder() + L"Paket \u00df \u2603\\received.txt"),
              L"\"" + k.Folder() + L"\\Paket \u00df \u2603\\setup.exe\" /S");
    // The file still begins with the planted section, so no byte order mark was put in front of
    // it, in contrast to the launcher's INI file, which the run created itself.
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(setuptest::SetupInfoIni()), "[Old]\r\n"));
    EXPECT_EQ(SetupHelper::RunResult(), 0);
}

TEST_F(InstallRun, StopRequestDuringASetupAndDuringThePause) {
    // During a setup: the worker ends at once, the setup goes on, nothing is recorded for it.
    {
        TestKit k(testenv::UniqueName(L"tp stop"));
        k.WriteInstallerIni(L"1.0");
        const std::wstring event = testenv::UniqueName(L"TpHold");
        // A manual-reset event that starts unset. It has a name so that the fake setup, a separate
        // process, can find it through its Hold line and stay running until the test sets it.
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
        for (const wchar_t* n : {L"A", L"B"})
            k.AddPackage(n, Package(n, L"1.0"), L"yes",
                         (L"Exit=0\r\nHold=" + event + L"\r\n").c_str());
        k.Catalogue();
        Recorder rec;
        // Started directly and not through RunToEnd, because the test has to act while the worker
        // is still waiting for the first setup.
        SetupHelper::StartInstall(PackageDone);
        const std::wstring first = k.Folder() + Packages[0].FolderName + L"\\received.txt";
        // Waits in steps of 25 ms, at most 400 times or about 10 seconds, until the first setup
        // has written its command line and is therefore known to be running.
        for (int i = 0; i < 400 && !testenv::IsFile(first); ++i)
            SetupHelper::WaitForWorker(25);
        ASSERT_TRUE(testenv::IsFile(first));
        SetupHelper::RequestStop();
        EXPECT_TRUE(SetupHelper::WaitForWorker(10000));
        // The setup still holds: the worker did not wait for it.
        EXPECT_EQ(WaitForSingleObject(release, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        std::vector<LinkCall> calls = rec.Calls();
        // The only call is the one that showed the first row as installing. No outcome, progress
        // or end message follows a stop that arrives during a setup.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].a, STATUS_INSTALLING);
        EXPECT_FALSE(testenv::IsFile(k.Folder() + Packages[1].FolderName + L"\\received.txt"));
        EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"TidepointLauncher", L"Count"),
                  L"<missing>");
        EXPECT_FALSE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\Tidepoint Installer", KEY_WOW64_32KEY));
        EXPECT_EQ(SetupHelper::RunResult(), RUN_CANCELLED);
        // Lets the held setup finish and gives it a moment to exit before the event handle is
        // closed and the kit goes out of scope.
        SetEvent(release);
        Sleep(300);
        CloseHandle(release);
    }
    // During the pause after a package: its entry is written, the next is not started.
    {
        setuptest::CleanMachineState();
        TestKit k(testenv::UniqueName(L"tp stop2"));
        k.WriteInstallerIni(L"1.0");
        for (const wchar_t* n : {L"A", L"B"})
            k.AddPackage(n, Package(n, L"1.0"), L"yes", Behaviour(0).c_str());
        k.Catalogue();
        Recorder rec;
        // The worker waits for each call to return, so a stop requested in here is already in
        // place when it moves on. It lands after the package has finished but before its entry is
        // written and the pause begins.
        rec.OnCall = [](const LinkCall& c) {
            if (c.kind == LinkCall::Progress)
                SetupHelper::RequestStop();
        };
        ASSERT_TRUE(rec.RunToEnd(10000));
        EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"TidepointLauncher", L"Count"), L"1");
        EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"1", L"Name"), Packages[0].Name);
        EXPECT_FALSE(testenv::IsFile(k.Folder() + Packages[1].FolderName + L"\\received.txt"));
        // The run stops without an end message, so the progress call stays the last one. RunToEnd
        // still returns true for a run that was cancelled.
        EXPECT_EQ(rec.Calls().back().kind, LinkCall::Progress);
        EXPECT_EQ(SetupHelper::RunResult(), RUN_CANCELLED);
    }
}

// A stop asked for anywhere before the end message cancels the run, also once every package is
// handled (the last one's bookkeeping, a launcher deployment that is the last package, the end's
// own steps); one asked for once the end message is on its way leaves the run finished.
TEST_F(InstallRun, AStopBeforeTheEndMessageCancelsTheRun) {
    struct Case {
        const char* what;
        bool launcherOnly;
        bool silent;
        LinkCall::Kind kind;
        int code; // the status shown on the last row, or the progress count; else unused
        int result;
    } cases[] = {
        {"the last row shown done", false, true, LinkCall::Status, STATUS_DONE, RUN_CANCELLED},
        {"the last package's progress", false, true, LinkCall::Progress, 2, RUN_CANCELLED},
        {"the last package's progress, interactive", false, false, LinkCall::Progress, 2,
         RUN_CANCELLED},
        {"the launcher deployment as the last package", true, true, LinkCall::Status,
         STATUS_INSTALLING, RUN_CANCELLED},
        {"the end's teardown of the layout", false, true, LinkCall::Destroy, 0, RUN_CANCELLED},
        {"the end message of the silent course", false, true, LinkCall::MainClose, 0,
         RUN_SUCCEEDED},
        {"the end message of the interactive course", false, false, LinkCall::MainFinished, 0,
         RUN_SUCCEEDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setuptest::CleanMachineState();
        TestKit k(testenv::UniqueName(L"tp stopend"));
        k.WriteInstallerIni(L"1.0");
        if (c.launcherOnly)
            AddLauncher(k);
        else
            for (const wchar_t* n : {L"A", L"B"})
                k.AddPackage(n, Package(n, L"1.0"), L"yes", Behaviour(0).c_str());
        k.Catalogue();
        SetupHelper::SetSilent(c.silent);
        // Read before the run starts, since a silent run gives up the package table at its end
        // while the callback still needs the number of the last row.
        const int last = PackageCount - 1;
        int stops = 0;
        Recorder rec;
        // Requests the stop at one exact moment. A status call must match both the code and the
        // last row, and a progress call the count; for two packages that is 2. After the first
        // match the callback does nothing more.
        rec.OnCall = [&](const LinkCall& call) {
            if (stops || call.kind != c.kind)
                return;
            if (call.kind == LinkCall::Status && (call.a != c.code || call.b != last))
                return;
            if (call.kind == LinkCall::Progress && call.a != c.code)
                return;
            ++stops;
            SetupHelper::RequestStop();
        };
        ASSERT_TRUE(rec.RunToEnd());
        // Guards the case itself: had the awaited call never come, the run would end without any
        // stop and its result would say nothing about stopping.
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(SetupHelper::RunResult(), c.result);
        bool endMessage = false;
        for (const auto& call : rec.Calls())
            endMessage |= call.kind == LinkCall::MainClose || call.kind == LinkCall::MainFinished;
        // The end message and the result must agree. A stop from inside the end message's own call
        // comes too late, so that call is recorded and the run counts as succeeded; every earlier
        // stop in the table suppresses the message.
        EXPECT_EQ(endMessage, c.result == RUN_SUCCEEDED);
        if (c.launcherOnly) {
            // The deployment is one step: begun, it is finished.
            EXPECT_TRUE(setuptest::KeyInView(UninstallKey, KEY_WOW64_32KEY));
            EXPECT_TRUE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\BRUX Tidepoint Launcher\\3.1",
                                             KEY_WOW64_32KEY));
        }
    }
    // Silent mode outlives the kit and the recorder, so it is switched off again for whatever runs
    // next in this process.
    SetupHelper::SetSilent(false);
}

// A start-up that failed around a run is the run's failure, decided where every result is.
TEST_F(InstallRun, AStartUpFailureIsAFailureOfTheRun) {
    TestKit k(testenv::UniqueName(L"tp startup"));
    k.WriteInstallerIni(L"1.0");
    k.AddPackage(L"A", Package(L"A", L"1.0"), L"yes", Behaviour(3010).c_str());
    k.Catalogue();
    SetupHelper::SetSilent(true);
    {
        Recorder rec;
        ASSERT_TRUE(rec.RunToEnd());
    }
    SetupHelper::SetSilent(false);
    EXPECT_EQ(SetupHelper::RunResult(), RUN_RESTART_REQUIRED);
    SetupHelper::NoteStartupFailure();
    EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);
}

// The pause between packages follows only a package whose setup ran in this run (failed ones
// included), never one found installed: the log tells each pause.
TEST_F(InstallRun, OnlyAPackageHandledInThisRunIsFollowedByThePause) {
    TestKit k(testenv::UniqueName(L"tp pause"));
    k.WriteInstallerIni(L"1.0");
    // The number is the setup's exit code, or -1 for a package that is already installed. Two
    // installed packages are added next to each other, and one before any setup runs.
    const std::vector<std::pair<const wchar_t*, int>> packages = {
        {L"Installed1", -1}, {L"Runs", 0}, {L"Installed2", -1}, {L"Installed3", -1}, {L"Fails", 2}};
    for (const auto& p : packages) {
        k.AddPackage(p.first, Package(p.first, L"1.0"), L"yes",
                     Behaviour(p.second < 0 ? 0 : p.second).c_str());
        if (p.second < 0)
            setuptest::CreateKey32(std::wstring(L"SOFTWARE\\BRUX\\") + p.first + L"\\1.0");
    }
    k.Catalogue();
    ASSERT_EQ(PackageCount, 5);
    std::vector<std::string> expected;
    for (int i = 0; i < PackageCount; ++i) {
        const std::wstring name = Packages[i].Name;
        if (name == L"Runs" || name == L"Fails")
            expected.push_back("pause of 1.000 s after package \"" +
                               std::string(name.begin(), name.end()) + "\"");
    }
    const std::wstring log = k.Folder() + L"pause.log";
    ASSERT_TRUE(Log::Open(log));
    {
        Recorder rec;
        ASSERT_TRUE(rec.RunToEnd());
    }
    // Closed before the file is read back, so that the log is complete.
    Log::Close();
    const std::vector<char> bytes = testenv::ReadBytes(log);
    std::vector<std::string> pauses;
    size_t at = 0;
    const std::string text(bytes.begin(), bytes.end());
    // Collects each pause message from its first word to the end of its line and then searches on
    // from there. If the last line has no line end, substr takes the rest of the text and the next
    // search from npos finds nothing, which ends the loop.
    while ((at = text.find("pause of ", at)) != std::string::npos) {
        size_t end = text.find("\r\n", at);
        pauses.push_back(text.substr(at, end - at));
        at = end;
    }
    EXPECT_EQ(pauses, expected) << text;
}

namespace {
int decoyMessages = 0;
// Counts the two messages that can end a run, the interactive finish and the silent close, and
// passes everything on to the default handling.
LRESULT CALLBACK DecoyProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INSTALL_FINISHED || m == WM_CLOSE)
        ++decoyMessages;
    return DefWindowProcW(w, m, wp, lp);
}
} // namespace

TEST_F(InstallRun, EndMessageGoesToTheHandedOverWindowOnly) {
    TestKit k(testenv::UniqueName(L"tp window"));
    k.WriteInstallerIni(L"1.0");
    k.AddPackage(L"A", Package(L"A", L"1.0"), L"yes", Behaviour(0).c_str());
    k.Catalogue();
    // A window with the main form's caption, as another instance would have.
    decoyMessages = 0;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DecoyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TpDecoy";
    RegisterClassW(&wc);
    HWND decoy = CreateWindowExW(0, L"TpDecoy", L"Install Tidepoint Software", WS_POPUP, 0, 0, 10,
                                 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(decoy, nullptr);
    // Proves that the trap is set: a search by caption finds the decoy. If the run looked its
    // window up that way, the end message would land here and raise the counter.
    ASSERT_EQ(FindWindowW(nullptr, L"Install Tidepoint Software"), decoy);
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    EXPECT_EQ(rec.Calls().back().kind, LinkCall::MainFinished);
    EXPECT_EQ(decoyMessages, 0);
    DestroyWindow(decoy);
}

TEST_F(InstallRun, NoShortcutToALauncherThatIsNotThere) {
    TestKit k(testenv::UniqueName(L"tp noshortcut"));
    k.WriteInstallerIni(L"1.0");
    Description launcher = Package(LauncherPackageName, L"3.1");
    // Names a program that is never copied into the kit. The package itself is still deployed and
    // shown as done; only the desktop link is left out.
    launcher.ExecuteName = L"NotShipped.exe";
    k.AddPackage(L"Launcher", launcher, L"yes", nullptr);
    k.CopyFixture(L"tp_fake_setup.exe", L"Launcher\\UninstallLauncher.exe");
    k.Catalogue();
    std::vector<std::wstring> before = EntriesOf(PublicDesktop());
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    EXPECT_EQ(StatusesByRow(rec.Calls())[0], (std::vector<int>{STATUS_INSTALLING, STATUS_DONE}));
    // Compares the whole desktop folder and not one file name, so a link under any unexpected name
    // would be noticed too.
    EXPECT_EQ(EntriesOf(PublicDesktop()), before);
}

// A launcher whose files do not arrive in the install folder is not deployed: failed, and no
// product key or Uninstall entry says otherwise; once the way is clear, the next run deploys it.
TEST_F(InstallRun, LauncherWhoseCopyFailsIsReportedFailed) {
    const std::wstring brux = ProgramFiles32Folder() + L"\\BRUX";
    struct Case {
        const char* what;
        std::wstring file; // a file where a folder of the install folder's path belongs
    } cases[] = {
        {"the install folder's name is taken by a file", setuptest::InstallFolderPath()},
        {"a folder above it is a file", brux},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setuptest::CleanMachineState();
        // Clears away a blocking file that an earlier, interrupted test may have left. If the path
        // is a folder, DeleteFileW fails and changes nothing.
        DeleteFileW(brux.c_str());
        TestKit k(testenv::UniqueName(L"tp copyfail"));
        k.WriteInstallerIni(L"1.0");
        AddLauncher(k);
        // Only the parent folders are created, so the blocking file can take the place of the last
        // one. In the first case it sits where the install folder belongs, in the second where
        // BRUX belongs, one level higher.
        SetupHelper::CreateDirectoryChain(ExtractFileDir(c.file));
        testenv::WriteUtf16(c.file, L"in the way");
        k.Catalogue();
        {
            Recorder rec;
            ASSERT_TRUE(rec.RunToEnd());
            EXPECT_EQ(StatusesByRow(rec.Calls())[0],
                      (std::vector<int>{STATUS_INSTALLING, STATUS_FAILED}));
        }
        // Checks the product's parent key and not just the 3.1 key below it, so a half-written
        // registration is noticed as well.
        EXPECT_FALSE(
            setuptest::KeyInView(L"SOFTWARE\\BRUX\\BRUX Tidepoint Launcher", KEY_WOW64_32KEY));
        EXPECT_FALSE(setuptest::KeyInView(UninstallKey, KEY_WOW64_32KEY));
        EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);

        // With the obstacle gone, the same kit is catalogued and run again. The failed attempt
        // must have left nothing behind that makes the launcher look installed, or its row would
        // stay untouched here.
        DeleteFileW(c.file.c_str());
        k.Catalogue();
        {
            Recorder rec;
            ASSERT_TRUE(rec.RunToEnd());
            EXPECT_EQ(StatusesByRow(rec.Calls())[0],
                      (std::vector<int>{STATUS_INSTALLING, STATUS_DONE}));
        }
        EXPECT_TRUE(
            setuptest::KeyInView(L"SOFTWARE\\BRUX\\BRUX Tidepoint Launcher\\3.1", KEY_WOW64_32KEY));
        EXPECT_TRUE(setuptest::KeyInView(UninstallKey, KEY_WOW64_32KEY));
        EXPECT_TRUE(testenv::IsFile(setuptest::InstallFolderPath() + L"\\TidepointLauncher.exe"));
        EXPECT_EQ(SetupHelper::RunResult(), RUN_SUCCEEDED);
    }
}

TEST_F(InstallRun, PackagesThatCannotBeRunOrRecordedAreFailed) {
    TestKit k(testenv::UniqueName(L"tp unusable"));
    k.WriteInstallerIni(L"1.0");
    struct Case {
        const wchar_t* folder;
        Description d;
        bool setupRuns;
    } cases[] = {
        // No ".exe" in any case: no command.
        {L"NoExe", Package(L"NoExe", L"1.0"), false},
        // No version: no installed-test key can be made.
        {L"NoVersion", Package(L"NoVersion", L""), false},
        // Runs, but its launcher entry would hold a cut value.
        {L"LongIcon", Package(L"LongIcon", L"1.0"), true},
        {L"Fine", Package(L"Fine", L"1.0"), true},
    };
    // These two changes address the cases by position, so the order of the table above must stay
    // in step with the indexes 0 and 2.
    cases[0].d.SilentInstallRun = L"setup.ex /S";
    cases[2].d.Icon = std::wstring(600, L'i');
    for (const auto& c : cases)
        k.AddPackage(c.folder, c.d, L"yes", Behaviour(0).c_str());
    k.Catalogue();
    // Unusable packages are still listed. They are found out during the run, which is why each of
    // them shows installing before it shows failed.
    ASSERT_EQ(PackageCount, 4);
    Recorder rec;
    ASSERT_TRUE(rec.RunToEnd());
    auto rows = StatusesByRow(rec.Calls());
    for (const auto& c : cases) {
        bool fine = std::wstring(c.folder) == L"Fine";
        EXPECT_EQ(rows[IndexOf(c.folder)],
                  (std::vector<int>{STATUS_INSTALLING, fine ? STATUS_DONE : STATUS_FAILED}))
            << c.folder;
        // Separates the two kinds of failure. LongIcon's setup did run and exit with 0, yet the
        // package counts as failed because it cannot be recorded; the first two never got as far
        // as a setup.
        EXPECT_EQ(testenv::IsFile(k.Folder() + c.folder + L"\\received.txt"), c.setupRuns)
            << c.folder;
    }
    EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"TidepointLauncher", L"Count"), L"1");
    EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"1", L"Name"), L"Fine");
    EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED);
    // The run still ended as a run does.
    EXPECT_EQ(rec.Calls().back().kind, LinkCall::MainFinished);
}

// Frees the package table in the middle of a run and overwrites memory of the same size. The run
// must still finish both packages correctly, so the worker has to live on its own copy of what it
// needs.
TEST_F(InstallRun, CatalogueReleasedDuringARunIsNotRead) {
    TestKit k(testenv::UniqueName(L"tp released"));
    k.WriteInstallerIni(L"1.0");
    const std::wstring event = testenv::UniqueName(L"TpHold");
    // Both setups wait on this one event. Because it resets only by hand, setting it once releases
    // the first setup and lets the second pass straight through.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    for (const wchar_t* n : {L"First Package", L"Second Package"})
        k.AddPackage(n, Package(n, L"1.0"), L"yes", (L"Exit=0\r\nHold=" + event + L"\r\n").c_str());
    k.Catalogue();
    // Copied as strings now, because the table they come from is gone by the time the INI file is
    // checked.
    std::vector<std::wstring> names = {Packages[0].Name, Packages[1].Name};
    Recorder rec;
    SetupHelper::StartInstall(PackageDone);
    const std::wstring first = k.Folder() + Packages[0].FolderName + L"\\received.txt";
    for (int i = 0; i < 400 && !testenv::IsFile(first); ++i)
        SetupHelper::WaitForWorker(25);
    ASSERT_TRUE(testenv::IsFile(first));
    // The table goes while the worker waits for the first setup; its memory is reused.
    SetupHelper::DestroyInstance();
    ASSERT_EQ(Packages, nullptr);
    // A block as large as a full table is likely to land in the memory just freed. Filling the
    // path fields with '#' makes any late read of the old table give a path that does not exist.
    std::vector<PackageInfo> reuse(MaxPackages);
    for (auto& r : reuse)
        wmemset(r.IniPath, L'#', 100);
    SetEvent(release);
    EXPECT_TRUE(SetupHelper::WaitForWorker(30000));
    CloseHandle(release);
    const std::wstring ini = setuptest::LauncherIni();
    EXPECT_EQ(setuptest::Ini(ini, L"TidepointLauncher", L"Count"), L"2");
    EXPECT_EQ(setuptest::Ini(ini, L"1", L"Name"), names[0]);
    EXPECT_EQ(setuptest::Ini(ini, L"2", L"Name"), names[1]);
    EXPECT_EQ(rec.Calls().back().kind, LinkCall::MainFinished);
}

// An exception that reaches the worker, thrown on its thread or carried back from the window's,
// fails its package; the run goes on, says so in the log and still ends with its end message.
TEST_F(InstallRun, AnExceptionFailsItsPackageAndTheRunStillEnds) {
    struct Case {
        const char* what;
        LinkCall::Kind kind;
        int code;
        bool silent;
    } cases[] = {
        {"row of the first package", LinkCall::Status, STATUS_INSTALLING, true},
        {"progress after the first package", LinkCall::Progress, 1, true},
        {"teardown of the layout at the end", LinkCall::Destroy, 0, true},
        {"row of the first package, interactive", LinkCall::Status, STATUS_INSTALLING, false},
    };
    for (const auto& c : cases) {
        setuptest::CleanMachineState();
        TestKit k(testenv::UniqueName(L"tp throw"));
        k.WriteInstallerIni(L"1.0");
        for (const wchar_t* name : {L"P0", L"P1"})
            k.AddPackage(name, Package(name, L"1.0"), L"yes",
                         Behaviour(0, std::wstring(L"SOFTWARE\\BRUX\\") + name + L"\\1.0").c_str());
        k.Catalogue();
        SetupHelper::SetSilent(c.silent);
        const std::wstring log = k.Folder() + L"run.log";
        ASSERT_TRUE(Log::Open(log));
        int thrown = 0;
        {
            Recorder rec;
            rec.OnCall = [&](const LinkCall& call) {
                // Throws once, at the first matching call. The code is compared for status calls
                // only; the first progress call is the one after the first package in any case,
                // and a teardown call carries no code.
                if (thrown == 0 && call.kind == c.kind &&
                    (c.kind != LinkCall::Status || call.a == c.code)) {
                    ++thrown;
                    throw Exception(L"no skin for the row");
                }
            };
            ASSERT_TRUE(rec.RunToEnd()) << c.what;
            Log::Close();
            EXPECT_EQ(thrown, 1) << c.what;
            EXPECT_EQ(SetupHelper::RunResult(), RUN_FAILED) << c.what;
            // Exactly one end message is expected. Throwing during the teardown at the end must
            // neither swallow it nor cause it to be sent twice.
            int ends = 0;
            for (const auto& call : rec.Calls())
                if (call.kind == LinkCall::MainClose || call.kind == LinkCall::MainFinished)
                    ++ends;
            EXPECT_EQ(ends, 1) << c.what;
            ASSERT_FALSE(rec.Calls().empty());
            EXPECT_EQ(rec.Calls().back().kind,
                      c.silent ? LinkCall::MainClose : LinkCall::MainFinished)
                << c.what;
        }
        // The other package was still installed.
        EXPECT_TRUE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\P1\\1.0", KEY_WOW64_32KEY)) << c.what;
        const std::vector<char> bytes = testenv::ReadBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("exception \"no skin for the row\""), std::string::npos)
            << c.what << "\n"
            << text;
    }
}

// The description file is read once per package: the entry written is the one the check before
// it built, on the same thread and for the same package; otherwise the file is read anew.
TEST_F(InstallRun, TheLauncherEntryWrittenIsTheOneCheckedJustBefore) {
    struct Case {
        const char* what;
        int checkedOn; // 0: no check, 1: this thread, 2: another thread
        const wchar_t* checkedPackage;
        bool expectChecked;
    } cases[] = {
        {"checked just before", 1, L"Viewer", true},
        {"not checked", 0, L"", false},
        {"another package checked", 1, L"Editor", false},
        {"checked on another thread", 2, L"Viewer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setuptest::CleanMachineState();
        // No run takes place here to create the install folder, and the launcher's INI file is
        // written into it.
        SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
        TestKit k(L"Checked entry kit");
        k.WriteInstallerIni(L"1.0");
        Description viewer = Package(L"Viewer", L"1.0");
        k.AddPackage(L"Viewer", viewer, L"yes", nullptr);
        k.AddPackage(L"Editor", Package(L"Editor", L"1.0"), L"yes", nullptr);
        // A third package, never reported: the run does not reach its end here.
        k.AddPackage(L"Player", Package(L"Player", L"1.0"), L"yes", nullptr);
        k.Catalogue();
        ASSERT_EQ(PackageCount, 3);
        // Discards what earlier reports left behind, so that the numbering of entries starts at 1
        // in each case.
        ResetPackageDone();
        const int viewerIndex = IndexOf(L"Viewer");
        // For the case without a check the name is empty and the index becomes -1; neither branch
        // below then uses it.
        const int checkedIndex = IndexOf(c.checkedPackage);
        if (c.checkedOn == 1) {
            EXPECT_TRUE(LauncherEntryUsable(Packages[checkedIndex].IniPath));
        } else if (c.checkedOn == 2) {
            const wchar_t* ini = Packages[checkedIndex].IniPath;
            bool usable = false;
            // Joined at once, so the check has finished before the result is read and before the
            // file changes. Only the thread differs from the first case.
            std::thread([&] { usable = LauncherEntryUsable(ini); }).join();
            EXPECT_TRUE(usable);
        }
        // The description changes between the check and the report.
        viewer.ExecuteName = L"Changed.exe";
        k.AddFile(L"Viewer\\BruxSetup.ini", viewer.Text());
        PackageDone(Packages[viewerIndex].IniPath, PACKAGE_SUCCEEDED);
        EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"1", L"ExecuteName"),
                  c.expectChecked ? L"Viewer.exe" : L"Changed.exe");
        // Taken once: a second report of the same package reads the file.
        PackageDone(Packages[viewerIndex].IniPath, PACKAGE_SUCCEEDED);
        // The second report is numbered 2 although it names the same package, because entries are
        // numbered by successful report. Two reports out of three packages also keep the end of
        // the run from being reached.
        EXPECT_EQ(setuptest::Ini(setuptest::LauncherIni(), L"2", L"ExecuteName"), L"Changed.exe");
        // Frees the table and resets its count, so the next case starts from an empty catalogue.
        SetupHelper::DestroyInstance();
        PackageCount = 0;
    }
    setuptest::CleanMachineState();
}
