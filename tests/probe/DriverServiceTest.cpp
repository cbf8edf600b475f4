// InstallDriverService: the kit's driver copied into the real drivers folder and registered,
// demand start, never started, once; nothing for a missing or unsound description.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "tests/probe/ProbeFixture.h"
#include "tests/support/TestEnv.h"

using namespace probetest;

namespace {

std::wstring WindowsDir() {
    // GetSystemWindowsDirectoryW gives the shared Windows folder even in a terminal server
    // session, where GetWindowsDirectoryW may answer with a folder of the user's own.
    wchar_t buf[MAX_PATH];
    GetSystemWindowsDirectoryW(buf, MAX_PATH);
    return buf;
}

// The real drivers folder as this 32-bit process reaches it.
std::wstring RealDriversFolder() {
    // A 32-bit process on 64-bit Windows is sent to SysWOW64 when it opens System32, so it needs
    // the Sysnative alias to reach the real folder. The alias does not exist on 32-bit Windows,
    // hence the choice.
    return WindowsDir() +
           (testenv::On64BitWindows() ? L"\\Sysnative\\drivers\\" : L"\\System32\\drivers\\");
}

// The folder 32-bit programs see when they write to System32 on 64-bit Windows.
std::wstring RedirectedDriversFolder() {
    return WindowsDir() + L"\\SysWOW64\\drivers\\";
}

// The defaults stand for a service that was not found or not read. A state of 0 is no valid
// service state (SERVICE_STOPPED is 1), so a failed status query cannot pass for a stopped
// service.
struct ServiceConfig {
    bool exists = false;
    DWORD type = 0, start = 0, state = 0;
    std::wstring image, display;
};

// Reads everything through handles of its own and closes them before returning, because an open
// handle would keep a service marked for deletion from going away.
ServiceConfig QueryService(const std::wstring& name) {
    ServiceConfig c;
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!scm)
        return c;
    SC_HANDLE s = OpenServiceW(scm, name.c_str(), SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS);
    if (s) {
        c.exists = true;
        DWORD need = 0;
        // This call is expected to fail: with no buffer it only reports in need how many bytes the
        // configuration takes.
        QueryServiceConfigW(s, nullptr, 0, &need);
        std::vector<BYTE> buf(need + 16);
        // The strings of the structure lie in the same buffer behind it and are reached by
        // pointers, so they are copied into c before buf is freed.
        auto cfg = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buf.data());
        if (QueryServiceConfigW(s, cfg, static_cast<DWORD>(buf.size()), &need)) {
            c.type = cfg->dwServiceType;
            c.start = cfg->dwStartType;
            c.image = cfg->lpBinaryPathName ? cfg->lpBinaryPathName : L"";
            c.display = cfg->lpDisplayName ? cfg->lpDisplayName : L"";
        }
        SERVICE_STATUS st{};
        if (QueryServiceStatus(s, &st))
            c.state = st.dwCurrentState;
        CloseServiceHandle(s);
    }
    CloseServiceHandle(scm);
    return c;
}

// DeleteService only marks the service; it disappears once it is stopped and its last handle is
// closed. A name that is not registered simply gives no handle, so the call can be made before and
// after each case.
void DeleteServiceNamed(const std::wstring& name) {
    SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!scm)
        return;
    SC_HANDLE s = OpenServiceW(scm, name.c_str(), DELETE);
    if (s) {
        DeleteService(s);
        CloseServiceHandle(s);
    }
    CloseServiceHandle(scm);
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

// The system may keep a Win32 path in its NT form.
std::wstring WithoutNtPrefix(const std::wstring& p) {
    return p.compare(0, 4, L"\\??\\") == 0 ? p.substr(4) : p;
}

// A kit folder with the probe library, a description file and a driver; removes the service
// and the driver copy it may have caused.
class DriverKit : public ::testing::Test {
protected:
    // Starts each test with neither the service nor its driver copy present, then puts the driver
    // into the kit's Driver folder. No description file is written here; each test writes the one
    // it needs.
    void SetUp() override {
        service = testenv::UniqueName(L"TpTestDrv");
        // The file name derives from the service name once, here. A test that later changes
        // service still looks for, and cleans up, the same file.
        fileName = Lower(service) + L".sys";
        DeleteServiceNamed(service);
        DeleteFileW((RealDriversFolder() + fileName).c_str());
        CreateDirectoryW((kit.path() + L"Driver").c_str(), nullptr);
        driver = ReadBytes(DriverImage());
        // With an empty image the byte comparisons in the tests would prove nothing. A failure
        // here skips the test body, but TearDown still runs.
        ASSERT_FALSE(driver.empty());
        WriteBytes(kit.path() + L"Driver\\" + fileName, driver);
    }
    void TearDown() override {
        DeleteServiceNamed(service);
        DeleteFileW((RealDriversFolder() + fileName).c_str());
    }
    // Display names are unique among services too: each test takes its own.
    std::wstring Display() const { return L"Tidepoint Test Driver \u00dc\u4e2d " + service; }
    void WriteIni(const std::wstring& section, const std::wstring& driverFile) {
        WriteIni(section, driverFile, Display());
    }
    // Only the section name, driver file and display name vary. The service name comes from the
    // member service, so a test changes that member to try another one.
    void WriteIni(const std::wstring& section, const std::wstring& driverFile,
                  const std::wstring& display) {
        WriteUtf16(kit.path() + L"BruxSetup.ini",
                   L"[Software]\r\nname=Tidepoint Installer\r\nversion=1.0.0\r\n[" + section +
                       L"]\r\nServiceName=" + service + L"\r\nDisplayName=" + display +
                       L"\r\nDriverFile=" + driverFile + L"\r\n");
    }
    // Loads a fresh copy of the library for each call and unloads it on return, so a second
    // Install can know of the first only through the system and the files. A failed assertion here
    // leaves only this method, not the test that called it.
    void Install() {
        LoadedProbe probe(kit.path());
        ASSERT_TRUE(probe.loaded());
        probe.InstallDriverService(kit.path());
    }
    // Spelled with system32, not Sysnative: the system loads the driver by this path, and the
    // alias exists only for 32-bit programs. Lower case, so callers must lower the other side too.
    std::wstring ExpectedImagePath() const {
        return Lower(WindowsDir() + L"\\system32\\drivers\\" + fileName);
    }

    // Being a member, the folder exists before SetUp and outlives TearDown.
    TempFolder kit{L"drvkit"};
    std::wstring service, fileName;
    std::vector<char> driver;
};

} // namespace

TEST_F(DriverKit, RegistersTheCopyInTheRealDriversFolder) {
    WriteIni(L"DriverService", L"Driver\\" + fileName);
    Install();
    ServiceConfig c = QueryService(service);
    ASSERT_TRUE(c.exists);
    EXPECT_EQ(c.type, static_cast<DWORD>(SERVICE_KERNEL_DRIVER));
    EXPECT_EQ(c.start, static_cast<DWORD>(SERVICE_DEMAND_START));
    // Registration must not start the driver, so the state right after it is still stopped.
    EXPECT_EQ(c.state, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(Lower(WithoutNtPrefix(c.image)), ExpectedImagePath()) << Narrow(c.image);
    EXPECT_EQ(c.display, Display());
    EXPECT_EQ(ReadBytes(RealDriversFolder() + fileName), driver);
    // A copy made through the plain System32 path would have landed in SysWOW64, where the
    // registered path does not lead. On 32-bit Windows there is no such redirection to check.
    if (testenv::On64BitWindows()) {
        EXPECT_FALSE(Exists(RedirectedDriversFolder() + fileName)) << "copied into SysWOW64";
    }
    // The image registered is never the one in the kit, which anyone may replace.
    EXPECT_EQ(Lower(c.image).find(Lower(kit.path())), std::wstring::npos);
}

TEST_F(DriverKit, SecondCallChangesNothing) {
    WriteIni(L"DriverService", L"Driver\\" + fileName);
    Install();
    ServiceConfig first = QueryService(service);
    ASSERT_TRUE(first.exists);

    // A changed kit: other display name, other driver bytes.
    WriteIni(L"DriverService", L"Driver\\" + fileName, L"Changed Name " + service);
    // One byte more than the installed driver is enough to tell a renewed copy from the first one.
    std::vector<char> changed = driver;
    changed.push_back('x');
    WriteBytes(kit.path() + L"Driver\\" + fileName, changed);
    Install();

    // Both the service's settings and the file must still be those of the first call, although the
    // kit now describes something else under the same service name.
    ServiceConfig second = QueryService(service);
    EXPECT_EQ(second.display, first.display);
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(second.type, first.type);
    EXPECT_EQ(second.start, first.start);
    EXPECT_EQ(second.state, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(ReadBytes(RealDriversFolder() + fileName), driver);
}

TEST_F(DriverKit, ForwardSlashesAndTopLevelFilesAreAccepted) {
    // SetUp placed the driver only under Driver, so the form without a folder needs a second copy
    // at the top of the kit.
    WriteBytes(kit.path() + fileName, driver);
    for (const std::wstring& f : {fileName, L"Driver/" + fileName}) {
        WriteIni(L"DriverService", f);
        Install();
        ServiceConfig c = QueryService(service);
        EXPECT_TRUE(c.exists) << Narrow(f);
        EXPECT_EQ(Lower(WithoutNtPrefix(c.image)), ExpectedImagePath());
        // Without this the second form would find the service and the file of the first, and its
        // checks would pass even if it had been refused.
        DeleteServiceNamed(service);
        DeleteFileW((RealDriversFolder() + fileName).c_str());
    }
}

// Descriptions that must not lead to a service or a file in the drivers folder.
TEST_F(DriverKit, NothingHappensWithoutASoundDescription) {
    // A usable driver really lies outside the kit, so the absolute path is refused for where it
    // points and not because the file is missing.
    TempFolder outside(L"drvoutside");
    WriteBytes(outside.path() + fileName, driver);
    // The path ends in a backslash, so the search starts one character before it to find the
    // separator in front of the last folder. For "C:\T\drv1\" (10 characters) it starts at index
    // 8, finds index 4 and yields "drv1\".
    const std::wstring outsideName =
        outside.path().substr(outside.path().rfind(L'\\', outside.path().size() - 2) + 1);
    struct Case {
        const char* what;
        std::wstring section, file;
    } cases[] = {
        {"other section", L"Drivers", L"Driver\\" + fileName},
        {"missing driver file", L"DriverService", L"Driver\\missing.sys"},
        {"folder instead of a file", L"DriverService", L"Driver"},
        {"climbs out of the kit", L"DriverService", L"..\\" + outsideName + fileName},
        {"dot component", L"DriverService", L".\\Driver\\" + fileName},
        {"absolute path", L"DriverService", outside.path() + fileName},
        {"rooted path", L"DriverService", L"\\" + fileName},
        {"empty driver file", L"DriverService", L""},
    };
    for (const auto& c : cases) {
        WriteIni(c.section, c.file);
        Install();
        EXPECT_FALSE(QueryService(service).exists) << c.what;
        EXPECT_FALSE(Exists(RealDriversFolder() + fileName)) << c.what;
        // Clears what a failed case left behind, so that one wrong answer is not reported again
        // for the cases after it.
        DeleteServiceNamed(service);
        DeleteFileW((RealDriversFolder() + fileName).c_str());
    }
    // No description file at all.
    DeleteFileW((kit.path() + L"BruxSetup.ini").c_str());
    Install();
    EXPECT_FALSE(QueryService(service).exists);
}

TEST_F(DriverKit, ServiceNamesTheSystemWouldMisreadAreRefused) {
    const std::wstring good = service;
    for (const std::wstring& bad : {good + L"\\x", good + L"/x"}) {
        // WriteIni takes the name from this member. The good name is put back right after the
        // call, before the check, so that TearDown works on the usual one. Slashes of either kind
        // are not allowed in service names.
        service = bad;
        WriteIni(L"DriverService", L"Driver\\" + fileName);
        Install();
        service = good;
        EXPECT_FALSE(Exists(RealDriversFolder() + fileName)) << Narrow(bad);
    }
}

TEST_F(DriverKit, AnotherDriverFileOfTheSameNameIsNeverReplaced) {
    std::vector<char> foreign = {'M', 'Z', 'f', 'o', 'r', 'e', 'i', 'g', 'n'};
    // The file in the drivers folder has the right name but other bytes than the kit's driver. It
    // must survive, and no service may be registered that would load it.
    WriteBytes(RealDriversFolder() + fileName, foreign);
    WriteIni(L"DriverService", L"Driver\\" + fileName);
    Install();
    EXPECT_FALSE(QueryService(service).exists);
    EXPECT_EQ(ReadBytes(RealDriversFolder() + fileName), foreign);
}

TEST_F(DriverKit, OurOwnEarlierCopyIsReusedForANewService) {
    // Here the bytes match the kit's driver, the opposite of the foreign file above, so the file
    // is no obstacle and the service is registered on it.
    WriteBytes(RealDriversFolder() + fileName, driver);
    WriteIni(L"DriverService", L"Driver\\" + fileName);
    Install();
    ServiceConfig c = QueryService(service);
    EXPECT_TRUE(c.exists);
    EXPECT_EQ(ReadBytes(RealDriversFolder() + fileName), driver);
}

// What the installer logs: the outcome of the last call, done or the failed step's error.
TEST_F(DriverKit, ResultTellsWhatWasDoneOrWhichStepFailed) {
    using ResultFn = unsigned long(__cdecl*)(wchar_t*, int);
    // One loaded copy serves the whole test, unlike Install, because the outcome is asked of the
    // same copy that made the call.
    LoadedProbe probe(kit.path());
    ASSERT_TRUE(probe.loaded());
    auto result = reinterpret_cast<ResultFn>(probe.Export("InstallDriverServiceResult"));
    ASSERT_NE(result, nullptr);
    auto outcome = [&](std::wstring* text) {
        wchar_t buffer[520] = {};
        unsigned long error = result(buffer, 520);
        *text = buffer;
        return error;
    };
    std::vector<char> foreign = {'M', 'Z', 'x'};
    // The order of the cases matters: "registered" leaves its service and file in place, and
    // "registered before" depends on finding them. The loop therefore cleans up nothing but the
    // foreign file.
    struct Case {
        const char* what;
        std::wstring section, file;
        bool foreignInTheWay;
        unsigned long error;
        std::wstring textStart;
    } cases[] = {
        {"no description", L"Other", L"Driver\\" + fileName, false, 0, L"none configured"},
        {"missing driver file", L"DriverService", L"Driver\\missing.sys", false,
         ERROR_FILE_NOT_FOUND, L"driver file " + kit.path() + L"Driver\\missing.sys"},
        {"climbs out of the kit", L"DriverService", L"..\\x.sys", false, ERROR_BAD_PATHNAME,
         L"driver file \"..\\x.sys\""},
        {"another file in the way", L"DriverService", L"Driver\\" + fileName, true,
         ERROR_FILE_EXISTS, L"another file "},
        {"registered", L"DriverService", L"Driver\\" + fileName, false, 0,
         L"service " + service + L" registered for "},
        {"registered before", L"DriverService", L"Driver\\" + fileName, false, 0,
         L"service " + service + L" exists already"},
    };
    for (const auto& c : cases) {
        WriteIni(c.section, c.file);
        if (c.foreignInTheWay)
            WriteBytes(RealDriversFolder() + fileName, foreign);
        probe.InstallDriverService(kit.path());
        // Removed at once, or the next case would fail on the same foreign file instead of
        // registering the service.
        if (c.foreignInTheWay)
            DeleteFileW((RealDriversFolder() + fileName).c_str());
        std::wstring text;
        EXPECT_EQ(outcome(&text), c.error) << c.what;
        // Only the start of the text is compared, as the texts may go on after it with details the
        // table does not hold.
        EXPECT_EQ(text.compare(0, c.textStart.size(), c.textStart), 0)
            << c.what << ": " << Narrow(text);
    }
    // A short buffer gets the text cut, always ended.
    wchar_t small[8];
    // The filler shows a missing end mark: "service" takes 7 characters and the terminator the
    // eighth. The text is that of the last case above, whose error was 0.
    wmemset(small, L'#', 8);
    EXPECT_EQ(result(small, 8), 0u);
    EXPECT_EQ(std::wstring(small), L"service");
}
