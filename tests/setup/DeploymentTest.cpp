// Registry removal, setup-info records, the installed test and starting setups.
#include <gtest/gtest.h>
#include "setup/IniFile.h"
#include "setup/InstalledState.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "platform/Log.h"
#include "tests/setup/SetupTestKit.h"
#include "tests/support/TestEnv.h"
#include <aclapi.h>

using setuptest::Description;
using setuptest::TestKit;

namespace {
// These tests work on the real registry and the real install folders. The state is cleaned before
// each test as well as after it, so that remains of a run that was broken off cannot decide the
// next result.
class Deployment : public ::testing::Test {
protected:
    void SetUp() override { setuptest::CleanMachineState(); }
    void TearDown() override { setuptest::CleanMachineState(); }
};

// On 64-bit Windows the same path names two different keys, one in each view. This asks for the
// 32-bit one.
bool Key32(const std::wstring& key) {
    return setuptest::KeyInView(key, KEY_WOW64_32KEY);
}

PackageInfo Record(const std::wstring& name, const std::wstring& version,
                   const std::wstring& path) {
    // wstring::copy writes no terminator, so the zeroed record is what ends each text. The length
    // passed is the text's own, so callers must keep every text shorter than its field.
    PackageInfo r = {};
    name.copy(r.Name, name.size());
    version.copy(r.Version, version.size());
    path.copy(r.Version1RegistryPath, path.size());
    return r;
}

// Denies everyone every access to a key, so that it can be neither opened nor removed.
bool LockKey(const std::wstring& key) {
    HKEY h = nullptr;
    // WRITE_DAC is enough to replace the access list, and asking for no more lets UnlockKey open
    // the key again later: an owner keeps that right even when the list denies everything.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC | KEY_WOW64_32KEY, &h) != 0)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSW deny = {};
    deny.grfAccessPermissions = GENERIC_ALL | KEY_ALL_ACCESS | DELETE;
    deny.grfAccessMode = DENY_ACCESS;
    // The denial applies to this key alone and is not passed on to the keys below it.
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    deny.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL acl = nullptr;
    // The second call runs only if the list was built. Setting a null list would do the opposite
    // of locking, as a key without a list is open to everyone.
    bool ok = SetEntriesInAclW(1, &deny, nullptr, &acl) == ERROR_SUCCESS &&
              SetSecurityInfo(h, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                              nullptr) == ERROR_SUCCESS;
    // The list and the SID are released only now, since the calls above still read them.
    LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(h);
    return ok;
}

void UnlockKey(const std::wstring& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, WRITE_DAC | KEY_WOW64_32KEY, &h) != 0)
        return;
    // A null list denies nobody, and the unprotected flag lets the parent's entries be inherited
    // again. A test that locked a key has to call this before it looks at that key again.
    SetSecurityInfo(h, SE_REGISTRY_KEY,
                    DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                    nullptr, nullptr, nullptr);
    RegCloseKey(h);
}
} // namespace

TEST_F(Deployment, DeleteKeyTreeRemovesTheWholeTreeAndNothingElse) {
    // "Delta" begins with the same letters as "Del", so a removal that compared only the beginning
    // of the text would take it too.
    for (const wchar_t* k :
         {L"SOFTWARE\\BRUX\\Del\\a\\b\\c", L"SOFTWARE\\BRUX\\Del\\a\\d", L"SOFTWARE\\BRUX\\Del\\e",
          L"SOFTWARE\\BRUX\\Delta", L"SOFTWARE\\BRUX\\Keep"})
        setuptest::CreateKey32(k);
    SetupHelper::DeleteKeyTree(L"SOFTWARE\\BRUX\\Del");
    EXPECT_FALSE(Key32(L"SOFTWARE\\BRUX\\Del"));
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Delta"));
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Keep"));
    // A key that does not exist: nothing happens.
    SetupHelper::DeleteKeyTree(L"SOFTWARE\\BRUX\\Del");
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Keep"));
    if (testenv::On64BitWindows()) {
        EXPECT_FALSE(setuptest::KeyInView(L"SOFTWARE\\BRUX\\Keep", KEY_WOW64_64KEY));
    }
}

TEST_F(Deployment, DeleteKeyTreeNeverRunsOnACutOrMalformedKey) {
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Keep");
    // If the trailing separator were simply dropped, or the long key cut after "SOFTWARE\BRUX",
    // the removal would take the parent of Keep. The last key is 14 + 520 = 534 characters long.
    const std::wstring bad[] = {L"", L"SOFTWARE\\BRUX\\", L"SOFTWARE\\\\BRUX", L"\\SOFTWARE\\BRUX",
                                L"SOFTWARE\\BRUX\\" + std::wstring(520, L'k')};
    for (const auto& key : bad) {
        SetupHelper::DeleteKeyTree(key);
        EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Keep")) << key.substr(0, 40);
    }
}

TEST_F(Deployment, DeleteKeyTreeEndsAtASubkeyItCannotRemove) {
    // "Locked" comes before "Zed", so the removal meets the obstacle first. A loop that keeps
    // asking for the first subkey until none is left would never finish here.
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Stuck\\Locked\\Inner");
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Stuck\\Zed");
    ASSERT_TRUE(LockKey(L"SOFTWARE\\BRUX\\Stuck\\Locked"));
    SetupHelper::DeleteKeyTree(L"SOFTWARE\\BRUX\\Stuck");
    // Ended (this line is reached) and left the rest as it was.
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Stuck"));
    UnlockKey(L"SOFTWARE\\BRUX\\Stuck\\Locked");
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Stuck\\Locked\\Inner"));
}

TEST_F(Deployment, ProductKeyReplacesOlderVersionsAndRefusesBadNames) {
    TestKit k(testenv::UniqueName(L"tp product"));
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Keep");
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\L\\0.9\\Sub");
    // Made first, because registering also writes the setup-info records that are read back below.
    SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
    k.AddPackage(L"L", {L"L", L"1.0", L"", L"", L"", L"", L""}, L"", nullptr);
    EXPECT_TRUE(SetupHelper::RegisterProductKey(k.Folder() + L"L"));
    EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\L\\1.0"));
    // The old version has a subkey of its own, and Windows deletes no key that still has one, so
    // the whole tree below it had to go first.
    EXPECT_FALSE(Key32(L"SOFTWARE\\BRUX\\L\\0.9"));
    // The version's key is recorded first and the product key above it second, so a child comes
    // before its parent in the list.
    EXPECT_EQ(setuptest::Ini(setuptest::SetupInfoIni(), L"RegKey", L"1"),
              L"SOFTWARE\\BRUX\\L\\1.0");
    EXPECT_EQ(setuptest::Ini(setuptest::SetupInfoIni(), L"RegKey", L"2"), L"SOFTWARE\\BRUX\\L");
    // An empty name would make the removal take all of SOFTWARE\BRUX.
    struct Case {
        const wchar_t* name;
        const wchar_t* version;
    } bad[] = {{L"", L"1.0"}, {L"A\\B", L"1.0"}, {L"M", L""}, {L"M", L"1\\2"}};
    for (const auto& b : bad) {
        // The same folder is used in every round, so each bad description replaces the one before
        // it.
        k.AddPackage(L"Bad", {b.name, b.version, L"", L"", L"", L"", L""}, L"", nullptr);
        EXPECT_FALSE(SetupHelper::RegisterProductKey(k.Folder() + L"Bad")) << b.name << b.version;
        EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\Keep"));
        EXPECT_TRUE(Key32(L"SOFTWARE\\BRUX\\L\\1.0"));
    }
    // Still the two records of the good registration: a refused one must leave no trace in the
    // list either.
    EXPECT_EQ(setuptest::Ini(setuptest::SetupInfoIni(), L"RegKey", L"Count"), L"2");
}

TEST_F(Deployment, SetupInfoRecords) {
    TestKit k(testenv::UniqueName(L"tp info"));
    SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
    const std::wstring info = setuptest::SetupInfoIni();
    // Keys appended to a new file: "Count" comes first.
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\X");
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\Y");
    EXPECT_EQ(setuptest::SectionKeys(info, L"RegKey"),
              (std::vector<std::wstring>{L"Count", L"1", L"2"}));
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"2"), L"SOFTWARE\\Y");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"2");
    // The file has to begin with the UTF-16 mark, since the profile functions write Unicode only
    // into a file that already has it; otherwise names outside the code page would be lost.
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(info), "\xFF\xFE"));
    // A count that is no number counts as 0.
    WritePrivateProfileStringW(L"RegKey", L"Count", L"many", info.c_str());
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\Z");
    // With "many" read as 0 the next number is 1, so the first record is overwritten and the count
    // becomes 1.
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"1"), L"SOFTWARE\\Z");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"1");
    SetupHelper::WriteSetupInfo(SETUPINFO_GUID, LauncherProductCode);
    EXPECT_EQ(setuptest::Ini(info, L"GUID", L"Guid"), LauncherProductCode);

    // The file list starts the file afresh, from the launcher folder.
    k.AddPackage(L"Launcher", {LauncherPackageName, L"1", L"", L"", L"", L"", L""}, L"yes",
                 nullptr);
    for (const wchar_t* f : {L"A.exe", L"UninstallLauncher.exe"})
        k.AddFile(std::wstring(L"Launcher\\") + f, L"x");
    k.AddFolder(L"Launcher\\Resource");
    // The launcher folder is looked up through the catalogue and the kit folder, so this has to
    // come before the file list is written.
    k.Catalogue();
    SetupHelper::WriteSetupInfo(SETUPINFO_FILELIST);
    // The list is expected in enumeration order, folders included, so it is built here in the same
    // way and not written out by hand.
    std::vector<std::wstring> expected;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((k.Folder() + L"Launcher\\*.*").c_str(), &fd);
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            expected.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    ASSERT_EQ(expected.size(),
              5u); // BruxSetup.ini, IsSupported.dll, A.exe, the uninstaller, Resource
    // The setup-info file is not in the launcher folder, yet it is listed too, as the last entry:
    // five found plus this one make six.
    expected.push_back(L"TidepointLauncherSetupInfo.ini");
    std::vector<std::wstring> keys;
    for (size_t i = 1; i <= expected.size(); ++i)
        keys.push_back(std::to_wstring(i));
    // In this section the count follows the entries, whereas in RegKey it comes first.
    keys.push_back(L"Count");
    EXPECT_EQ(setuptest::SectionKeys(info, L"FileList"), keys);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(setuptest::Ini(info, L"FileList", keys[i].c_str()), expected[i]);
    EXPECT_EQ(setuptest::Ini(info, L"FileList", L"Count"), L"6");
    // Starting afresh also drops the key records, so the file list has to be written before any
    // key is recorded.
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"<missing>");
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(info), "\xFF\xFE"));
}

// A Count read from the file is never raised past the largest number: the record is not
// written (record 1 is never overwritten) and the log says why.
TEST_F(Deployment, SetupInfoCountThatCannotGrowWritesNothing) {
    SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
    const std::wstring info = setuptest::SetupInfoIni();
    struct Case {
        const wchar_t* count;
        const wchar_t* record; // the key the new record goes to; null: none is written
        const wchar_t* countAfter;
    } cases[] = {
        {L"2147483646", L"2147483647", L"2147483647"},
        {L"2147483647", nullptr, L"2147483647"},
        {L"2147483648", nullptr, L"2147483648"},
        {L"4294967297", nullptr, L"4294967297"},
        {L"99999999999999999999", nullptr, L"99999999999999999999"},
        {L"7abc", L"8", L"8"},
        {L"-3", L"1", L"1"},
        // Digits that are not ASCII are no number, as the text "many" is none.
        {L"\uFF15", L"1", L"1"},
    };
    for (const Case& c : cases) {
        const std::string what(c.count, c.count + wcslen(c.count));
        DeleteFileW(info.c_str());
        EnsureUnicodeIniFile(info); // keeps the digits that are not ASCII as they are
        WritePrivateProfileStringW(L"RegKey", L"1", L"SOFTWARE\\First", info.c_str());
        WritePrivateProfileStringW(L"RegKey", L"Count", c.count, info.c_str());
        const std::wstring log = setuptest::InstallFolderPath() + L"\\count.log";
        ASSERT_TRUE(Log::Open(log));
        SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\New");
        Log::Close();
        std::vector<std::wstring> keys = {L"1", L"Count"};
        if (c.record && wcscmp(c.record, L"1"))
            keys.push_back(c.record);
        EXPECT_EQ(setuptest::SectionKeys(info, L"RegKey"), keys) << what;
        EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"1"),
                  c.record && !wcscmp(c.record, L"1") ? L"SOFTWARE\\New" : L"SOFTWARE\\First")
            << what;
        if (c.record) {
            EXPECT_EQ(setuptest::Ini(info, L"RegKey", c.record), L"SOFTWARE\\New") << what;
        }
        EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), c.countAfter) << what;
        const std::vector<char> bytes = testenv::ReadBytes(log);
        const std::string text(bytes.begin(), bytes.end());
        const bool refused = text.find("failed at raising [RegKey] Count " + what +
                                       ", which cannot grow") != std::string::npos;
        EXPECT_EQ(refused, c.record == nullptr) << what << "\n" << text;
    }
}

TEST_F(Deployment, InstalledTests) {
    const std::wstring native = ProgramFilesFolder();
    // For the server this field is a folder below the native program folder and not a registry
    // path, as the steps below show.
    PackageInfo server = Record(ServerPackageName, L"5.0", L"BRUX\\Server");
    PackageInfo viewer = Record(L"Viewer", L"1.0", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer");
    EXPECT_EQ(PackageInstalledState(server), InstalledState::NotInstalled);
    EXPECT_EQ(PackageInstalledState(viewer), InstalledState::NotInstalled);
    // A registry key does not make the server installed; its folder does.
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Server\\5.0");
    EXPECT_EQ(PackageInstalledState(server), InstalledState::NotInstalled);
    SetupHelper::CreateDirectoryChain(native + L"\\BRUX\\Server");
    EXPECT_EQ(PackageInstalledState(server), InstalledState::Installed);
    // An ordinary package is installed by its key in the 32-bit view only.
    if (testenv::On64BitWindows()) {
        HKEY h = nullptr;
        // The right key, but in the 64-bit view, where the test for an ordinary package must not
        // find it.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\BRUX\\Viewer\\1.0", 0, nullptr, 0,
                        KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &h, nullptr);
        RegCloseKey(h);
        EXPECT_EQ(PackageInstalledState(viewer), InstalledState::NotInstalled);
    }
    setuptest::CreateKey32(L"SOFTWARE\\BRUX\\Viewer\\1.0");
    EXPECT_EQ(PackageInstalledState(viewer), InstalledState::Installed);
    // The product key alone is not the version's key.
    PackageInfo other = Record(L"Viewer", L"2.0", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer");
    EXPECT_EQ(PackageInstalledState(other), InstalledState::NotInstalled);
    // Fields that cannot make a key: neither installed nor not, the run reports them failed.
    const PackageInfo unusable[] = {
        Record(L"Viewer", L"", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer"),
        Record(L"Viewer", L"x\\1.0", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX"),
        Record(L"Viewer", L"1.0", L"HKEY_LOCAL_MACHINE"),
        Record(L"Viewer", L"1.0", L"HKLM\\SOFTWARE\\" + std::wstring(505, L'v')),
        Record(ServerPackageName, L"5.0", L""),
    };
    // A separate third state keeps a broken description from passing as "not installed". The rows
    // have an empty version, a version with a separator, a bare root, a component of 505
    // characters and a server without a folder.
    for (const auto& r : unusable)
        EXPECT_EQ(PackageInstalledState(r), InstalledState::Unusable) << r.Version1RegistryPath;
}

// The window's teardown asks for a stop after the run has ended; a later command outside any
// run is not cut short by it.
TEST_F(Deployment, StopRequestOutsideARunLeavesLaterCommandsAlone) {
    SetupHelper::RequestStop();
    TestKit k(testenv::UniqueName(L"tp stop"));
    std::wstring dir =
        k.AddPackage(L"P", {L"P", L"1", L"", L"", L"", L"", L""}, L"", L"Exit=7\r\n");
    CommandOutcome o = SetupHelper::RunCommand(L"/c \"" + dir + L"setup.exe\" /S");
    EXPECT_TRUE(o.Started);
    EXPECT_FALSE(o.Abandoned);
    // The setup was told to exit with 7, so getting 7 back shows that the command ran to its end
    // and was waited for.
    EXPECT_EQ(o.ExitCode, 7u);
}

TEST_F(Deployment, SetupsStartWithExactlyTheirArgumentsUnderAnyFolderName) {
    // These names hold characters that a command interpreter treats as its own, such as "&", "^",
    // "%" and "!", and some outside the usual code pages. Each of them has to reach the setup
    // unchanged.
    const wchar_t* folders[] = {L"Kit 100% a&b (x) 'q' ^c", L"Kit %windir% x",
                                L"\u00dcml\u00e4ut \u2603 \u65e5\u672c",
                                L"semi;colon,comma=eq !bang!"};
    for (const wchar_t* name : folders) {
        TestKit k(name);
        std::wstring dir =
            k.AddPackage(L"P", {L"P", L"1", L"", L"", L"", L"", L""}, L"", L"Exit=7\r\n");
        const std::wstring setup = dir + L"setup.exe";
        // "%TEMP%" in the arguments is to be replaced by its value, while "%windir%" in a folder
        // name must stay as it is. The single "%" in "50%" names no variable and stays too.
        CommandOutcome o =
            SetupHelper::RunCommand(L"/c \"" + setup + L"\" /S \"quoted arg\" %TEMP% 50%");
        EXPECT_TRUE(o.Started) << name;
        EXPECT_FALSE(o.Abandoned);
        EXPECT_EQ(o.ExitCode, 7u) << name;
        wchar_t temp[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
        // The setup writes down the command line it received, so the comparison covers the quotes
        // and the spacing as well as the words.
        EXPECT_EQ(testenv::ReadUtf16(dir + L"received.txt"),
                  L"\"" + setup + L"\" /S \"quoted arg\" " + temp + L" 50%")
            << name;
    }
    // Nothing to start: reported as not started.
    for (const std::wstring& bad :
         {std::wstring(L"/c \"C:\\no such folder\\setup.exe\" /S"), std::wstring(L"setup.exe /S"),
          std::wstring(L"/c \"\" /S"), std::wstring(L"")}) {
        // In turn: a program that does not exist, a command without the "/c" prefix, an empty
        // program name and an empty command.
        CommandOutcome o = SetupHelper::RunCommand(bad);
        EXPECT_FALSE(o.Started) << bad;
    }
}
