/*
 * Wraps the Win32 calls the tests need to set up a state on the machine, run a program and look at
 * what it left behind. Failure is not thrown: it comes back as an empty string, false, null or a
 * special exit code, or is dropped by the registry writers, so a test has to check the state it
 * relies on. For window tests, a Process supplies the pid for WaitForWindow; both wait functions
 * fill a Search and hand it to Poll, which runs Visit over the top-level windows until one matches
 * or the time is up.
 */
#include "tests/kit/KitFixture.h"

#include "tests/support/TestEnv.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace kittest {

std::wstring Kit() {
    return testenv::KitDir();
}

// CSIDL_PROGRAM_FILES follows the bitness of the calling process, so on 64-bit Windows the 32-bit
// folder comes from a 32-bit build. The zeroed buffer makes a failed call return "".
std::wstring ProgramFiles32() {
    wchar_t buf[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, buf, CSIDL_PROGRAM_FILES, FALSE);
    return buf;
}

// On 64-bit Windows a 32-bit process sees its own folder in PROGRAMFILES, so the native one has to
// come from ProgramW6432.
std::wstring NativeProgramFiles() {
    return testenv::EnvVar(testenv::On64BitWindows() ? L"ProgramW6432" : L"PROGRAMFILES");
}

std::wstring CommonDesktop() {
    wchar_t buf[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, buf, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE);
    return buf;
}

bool IsDir(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a directory.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CopyFolder(const std::wstring& from, const std::wstring& to) {
    // Only the last level is created, so the parent of the target must exist. The result is
    // ignored, which lets a copy go into an existing folder, where files of the same name are
    // overwritten.
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        std::wstring n = fd.cFileName;
        if (n == L"." || n == L"..")
            continue;
        // The copy stands left of "&& ok" so that it still runs after an earlier failure; one bad
        // file makes the result false but the rest is copied.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyFolder(from + L"\\" + n, to + L"\\" + n) && ok;
        else
            ok = CopyFileW((from + L"\\" + n).c_str(), (to + L"\\" + n).c_str(), FALSE) && ok;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return ok;
}

std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[1024] = {};
    // A missing file, section or key gives "", just like an empty value. Values are cut at 1023
    // characters.
    GetPrivateProfileStringW(section, key, L"", buf, 1024, file.c_str());
    return buf;
}

bool KeyExists(const std::wstring& key, REGSAM view) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

void CreateKey(const std::wstring& key, REGSAM view) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr,
                        &k, nullptr) == ERROR_SUCCESS)
        RegCloseKey(k);
}

// Creates the key if needed and, unlike CreateKey, has no choice of view: it writes to the 32-bit
// one.
void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                        nullptr, &k, nullptr) != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminator: "2.5" is 4 characters, so 8 bytes.
    RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
}

// The key must not be empty, since an empty name opens HKLM itself.
void DeleteTree(const std::wstring& key, REGSAM view) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | view, &k) !=
        ERROR_SUCCESS)
        return;
    // With a null subkey this removes the contents but not the key, which RegDeleteKeyExW then
    // deletes; that call refuses a key that still has subkeys, so the order matters.
    RegDeleteTreeW(k, nullptr);
    RegCloseKey(k);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
}

bool MakeShortcut(const std::wstring& lnk, const std::wstring& target) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    bool ok = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        link->SetPath(target.c_str());
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            ok = SUCCEEDED(file->Save(lnk.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    CoUninitialize();
    return ok;
}

Process::Process(const std::wstring& exe, const std::wstring& args) {
    // The quotes keep a path with spaces in one piece: C:\a b\x.exe with /S becomes "C:\a b\x.exe"
    // /S. CreateProcessW may write to this buffer, so it must be a modifiable string.
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    if (!CreateProcessW(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &info_))
        info_ = PROCESS_INFORMATION{};
}

Process::~Process() {
    if (!info_.hProcess)
        return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 1);
        // Termination is asynchronous; the wait lets the process be gone before the caller removes
        // its folder.
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
}

// A program that was not started gives 0xFFFFFFFF. STILL_ACTIVE is 259, so a program that exits
// with 259 looks like one that ran out of time.
DWORD Process::Wait(DWORD ms) {
    if (!info_.hProcess)
        return static_cast<DWORD>(-1);
    WaitForSingleObject(info_.hProcess, ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

namespace {

struct Search {
    // When 0, Visit goes by exe instead of pid.
    DWORD pid;
    std::wstring exe;
    std::wstring title;
    HWND found;
};

std::wstring ProgramOf(DWORD pid) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p)
        return std::wstring();
    wchar_t buf[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    std::wstring out;
    if (QueryFullProcessImageNameW(p, 0, buf, &size))
        out.assign(buf, size);
    CloseHandle(p);
    return out;
}

// Returns TRUE to go on to the next window and FALSE to stop at a match. The title is compared
// first, so a process is opened just for windows that already have the right one.
BOOL CALLBACK Visit(HWND w, LPARAM lp) {
    auto s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t title[512] = {};
    if (!IsWindowVisible(w) || !GetWindowTextW(w, title, 512) || s->title != title)
        return TRUE;
    if (s->pid ? pid == s->pid
               : CompareStringOrdinal(ProgramOf(pid).c_str(), -1, s->exe.c_str(), -1, TRUE) ==
                     CSTR_EQUAL) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// Looks once before sleeping, so ms = 0 still gives one look. With ms = 120 it looks at 0, 50, 100
// and 150. Only the sleeps are counted, so the real time can be longer.
HWND Poll(Search s, DWORD ms) {
    for (DWORD waited = 0;; waited += 50) {
        s.found = nullptr;
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
        if (s.found || waited >= ms)
            return s.found;
        Sleep(50);
    }
}

} // namespace

HWND WaitForWindow(DWORD pid, const std::wstring& title, DWORD ms) {
    return Poll(Search{pid, L"", title, nullptr}, ms);
}

HWND WaitForWindowOfProgram(const std::wstring& exe, const std::wstring& title, DWORD ms) {
    return Poll(Search{0, exe, title, nullptr}, ms);
}

// GetWindowTextW can't read a control of another process, hence the message. A hung window costs
// at most about 5 seconds and gives "".
std::wstring WindowText(HWND w) {
    wchar_t buf[512] = {};
    // Across processes, WM_GETTEXT is carried over by the system.
    SendMessageTimeoutW(w, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return buf;
}

} // namespace kittest
