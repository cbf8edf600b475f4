/*
 * Builds throwaway package folders on disk, clears the registry keys and files a run leaves
 * behind, and records the calls the engine makes to its window side. The LayoutLink functions are
 * defined here: each fills a LinkCall and passes it to Send, which hands it to the current
 * Recorder through its UiThread. Finish and close messages reach the same Record through a
 * message-only window. Both routes find the recorder through one pointer, so a second live
 * Recorder would take over the calls of the first. CleanMachineState also clears the engine's main
 * window, so it belongs before a Recorder is made.
 */
#include "tests/setup/SetupTestKit.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include "tests/support/TestEnv.h"
#include "platform/UiThread.h"
#include <shlobj.h>

namespace setuptest {

std::wstring FixtureDir() {
    return testenv::FromUnixPath(TP_SETUP_FIXTURES_UNIX) + L"\\";
}

std::wstring TempRoot() {
    wchar_t buf[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buf);
    std::wstring t = buf;
    if (t.empty() || t.back() != L'\\')
        t += L'\\';
    return t;
}

std::wstring Description::Text() const {
    // Every key is written even when its field is empty, so an unset Icon gives "Icon=" and reads
    // back as empty, not as absent.
    return L"[Software]\r\nname=" + Name + L"\r\nversion=" + Version +
           L"\r\n[LauncherInfo]\r\nPath=" + Path + L"\r\nIcon=" + Icon + L"\r\nExecuteName=" +
           ExecuteName + L"\r\n[InstallInfo]\r\nSilentInstallRun=" + SilentInstallRun +
           L"\r\nVersion1RegistryPath=" + Version1RegistryPath + L"\r\n";
}

TestKit::TestKit(const std::wstring& name) : folder_(TempRoot() + name + L"\\") {
    // Clears what an aborted run with the same name left behind. Two live kits must therefore not
    // share a name, or the second wipes the first.
    testenv::RemoveTree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
}

TestKit::~TestKit() {
    testenv::RemoveTree(folder_);
}

std::wstring TestKit::AddPackage(const std::wstring& folder, const Description& d,
                                 const wchar_t* probe, const wchar_t* behaviour) {
    std::wstring dir = folder_ + folder + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    testenv::WriteUtf16(dir + L"BruxSetup.ini", d.Text());
    // Null and "" both leave the package without a probe; "no" copies tp_probe_no.dll in as
    // IsSupported.dll.
    if (probe && *probe)
        CopyFileW((FixtureDir() + L"tp_probe_" + probe + L".dll").c_str(),
                  (dir + L"IsSupported.dll").c_str(), FALSE);
    // Unlike the probe, an empty string counts here: "" still gives a setup.exe, with a
    // behaviour.ini holding just the [Setup] header. Only null leaves both out.
    if (behaviour) {
        CopyFileW((FixtureDir() + L"tp_fake_setup.exe").c_str(), (dir + L"setup.exe").c_str(),
                  FALSE);
        testenv::WriteUtf16(dir + L"behaviour.ini", std::wstring(L"[Setup]\r\n") + behaviour);
    }
    return dir;
}

void TestKit::AddFile(const std::wstring& relative, const std::wstring& text) {
    // The parent folder must already exist, since writing a file creates no folders; call
    // AddFolder first for a nested path.
    testenv::WriteUtf16(folder_ + relative, text);
}

void TestKit::AddFolder(const std::wstring& relative) {
    CreateDirectoryW((folder_ + relative).c_str(), nullptr);
}

void TestKit::CopyFixture(const std::wstring& fixture, const std::wstring& relative) {
    CopyFileW((FixtureDir() + fixture).c_str(), (folder_ + relative).c_str(), FALSE);
}

void TestKit::WriteInstallerIni(const std::wstring& version) {
    testenv::WriteUtf16(folder_ + L"BruxSetup.ini",
                        L"[Software]\r\nname=Tidepoint Installer\r\nversion=" + version + L"\r\n");
}

void TestKit::Catalogue() const {
    // FindPackages takes no folder, so the executable folder has to be set before it.
    SetupHelper::SetExecutableFolder(folder_);
    SetupHelper::Instance()->FindPackages();
}

namespace {
void DeleteTreeInView(const wchar_t* parent, const wchar_t* name, REGSAM view) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent, 0, KEY_ALL_ACCESS | view, &h) != 0)
        return;
    RegDeleteTreeW(h, name);
    // RegDeleteKeyExW refuses a key that has subkeys, so the tree is emptied first. A missing key
    // makes both calls fail harmlessly.
    RegDeleteKeyExW(h, name, view, 0);
    RegCloseKey(h);
}

std::wstring PublicDesktop() {
    wchar_t buf[MAX_PATH + 1] = {};
    SHGetSpecialFolderPathW(nullptr, buf, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE);
    return buf;
}
} // namespace

void CleanMachineState() {
    // 64-bit Windows keeps separate 32-bit and 64-bit copies of these keys, so both are cleared.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        DeleteTreeInView(L"SOFTWARE", L"BRUX", view);
        DeleteTreeInView(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                         LauncherProductCode, view);
    }
    std::wstring pf = ProgramFiles32Folder();
    testenv::RemoveTree(pf + L"\\BRUX");
    testenv::RemoveTree(pf + L"\\InstallShield Installation Information\\" + LauncherProductCode);
    std::wstring native = ProgramFilesFolder();
    // With an empty folder the path would become "\BRUX", at the root of the current drive.
    if (!native.empty())
        testenv::RemoveTree(native + L"\\BRUX");
    DeleteFileW((PublicDesktop() + L"\\TidepointLauncher.lnk").c_str());
    DeleteFileW((PublicDesktop() + L"\\Launcher.lnk").c_str());
    SetupHelper::SetMainWindow(nullptr);
    SetupHelper::SetSilent(false);
}

bool KeyInView(const std::wstring& key, REGSAM view) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &h) != 0)
        return false;
    RegCloseKey(h);
    return true;
}

void CreateKey32(const std::wstring& key) {
    HKEY h = nullptr;
    // Opens the key if it already exists and keeps its values.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &h, nullptr) == 0)
        RegCloseKey(h);
}

std::wstring ReadString32(const std::wstring& key, const wchar_t* value) {
    wchar_t buf[2048] = {};
    DWORD size = sizeof buf;
    DWORD type = 0;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &h) != 0)
        return L"<no key>";
    // Size goes in as 4096 bytes and comes back as the bytes stored. "abc" with its null is 8
    // bytes, so buf[3] is checked and passes; without it, 6 bytes, buf[2] is 'c' and the marker is
    // returned. A value too long for the buffer reports "<no value>".
    LONG r = RegQueryValueExW(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    if (r != 0)
        return L"<no value>";
    if (type != REG_SZ)
        return L"<not REG_SZ>";
    // Stored with its terminating null.
    if (size < sizeof(wchar_t) || buf[size / sizeof(wchar_t) - 1] != L'\0')
        return L"<no terminating null>";
    return std::wstring(buf);
}

std::wstring InstallFolderPath() {
    return ProgramFiles32Folder() + L"\\BRUX\\Tidepoint";
}
std::wstring LauncherIni() {
    return InstallFolderPath() + L"\\TidepointLauncher.ini";
}
std::wstring SetupInfoIni() {
    return InstallFolderPath() + L"\\TidepointLauncherSetupInfo.ini";
}

std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[2048] = {};
    // The default tells an absent key, section or file from a key that is present but empty.
    GetPrivateProfileStringW(section, key, L"<missing>", buf, 2048, file.c_str());
    return buf;
}

std::vector<std::wstring> SectionKeys(const std::wstring& file, const wchar_t* section) {
    std::vector<wchar_t> buf(32768);
    DWORD n = GetPrivateProfileStringW(section, nullptr, L"", buf.data(),
                                       static_cast<DWORD>(buf.size()), file.c_str());
    std::vector<std::wstring> keys;
    // A null key name returns all key names, each ending in a null. For "Path" and "Icon", i goes
    // 0, 5, 10 and stops at n = 10.
    for (DWORD i = 0; i < n;) {
        std::wstring k(&buf[i]);
        if (k.empty())
            break;
        keys.push_back(k);
        i += static_cast<DWORD>(k.size()) + 1;
    }
    return keys;
}

namespace {
Recorder* current = nullptr;

LRESULT CALLBACK MainProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (current && (msg == WM_INSTALL_FINISHED || msg == WM_CLOSE)) {
        LinkCall call;
        call.kind = msg == WM_CLOSE ? LinkCall::MainClose : LinkCall::MainFinished;
        call.thread = GetCurrentThreadId();
        call.countAtCall = Ini(LauncherIni(), L"TidepointLauncher", L"Count");
        current->Record(call);
        // WM_CLOSE is not passed on, because DefWindowProcW would destroy the window while the
        // recorder still needs it.
        return 0;
    }
    return DefWindowProcW(wnd, msg, wp, lp);
}

HWND MakeWindow(const wchar_t* cls, WNDPROC proc, const wchar_t* caption) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    // Fails for the second recorder in a process, which does no harm: the class from the first is
    // still registered.
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, caption, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Carried onto the recorder's thread through the platform's synchronous call; dropped when
// no recorder is there, as the window's calls are after its teardown.
void Send(LinkCall call) {
    Recorder* r = current;
    if (!r)
        return;
    // Capturing call by reference relies on Call returning only after the lambda has run. Thread
    // and count are filled in inside it, so they describe the moment of handling.
    r->Ui().Call([r, &call] {
        call.thread = GetCurrentThreadId();
        call.countAtCall = Ini(LauncherIni(), L"TidepointLauncher", L"Count");
        r->Record(call);
    });
}
} // namespace

// Construct and destroy on the same thread: its id is kept as the user-interface thread, and
// DestroyWindow works only on the thread that created the window.
Recorder::Recorder() : uiThread_(new UiThread()), ui_(GetCurrentThreadId()) {
    main_ = MakeWindow(L"TpTestMain", MainProc, L"Install Tidepoint Software");
    current = this;
    SetupHelper::SetMainWindow(main_);
}

Recorder::~Recorder() {
    // The worker is stopped and waited for, up to 30 seconds, while current is still set, so its
    // last calls are still recorded. The window is destroyed only after the engine has been told
    // to forget it.
    SetupHelper::RequestStop();
    SetupHelper::WaitForWorker(30000);
    current = nullptr;
    SetupHelper::SetMainWindow(nullptr);
    DestroyWindow(main_);
}

Recorder* Recorder::Current() {
    return current;
}
void Recorder::Record(LinkCall call) {
    // Stored before OnCall runs, so the callback already finds this call in Calls().
    calls_.push_back(call);
    if (OnCall)
        OnCall(call);
}

bool Recorder::RunToEnd(DWORD timeoutMs) {
    // Set OnCall before this, as calls may arrive once the worker starts.
    SetupHelper::StartInstall(PackageDone);
    return SetupHelper::WaitForWorker(timeoutMs);
}

std::vector<LinkCall> StatusCalls(const std::vector<LinkCall>& calls) {
    std::vector<LinkCall> r;
    for (const auto& c : calls)
        if (c.kind == LinkCall::Status)
            r.push_back(c);
    return r;
}

} // namespace setuptest

// The window side of the engine, as the tests see it.
namespace LayoutLink {
// LinkCall gives kind no default, so each of these functions must set it. Status uses a for the
// code and b for the index; Progress uses only a, and Destroy leaves both at 0.
void UpdateStatus(int code, int index) {
    setuptest::LinkCall c;
    c.kind = setuptest::LinkCall::Status;
    c.a = code;
    c.b = index;
    setuptest::Send(c);
}
void UpdateProgress(int done) {
    setuptest::LinkCall c;
    c.kind = setuptest::LinkCall::Progress;
    c.a = done;
    setuptest::Send(c);
}
void DestroyInstance() {
    setuptest::LinkCall c;
    c.kind = setuptest::LinkCall::Destroy;
    setuptest::Send(c);
}
} // namespace LayoutLink
