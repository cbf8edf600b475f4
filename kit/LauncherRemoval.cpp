/*
 * Undoes a launcher installation from the lists in its setup-info INI. The constructor loads
 * everything into memory, because Run may delete the INI itself. Run then closes the launcher,
 * removes the shortcut while the registry still names its program, and goes on to files, keys, the
 * INI and the folder. Each name or key is checked before it is used, and a refused or failed item
 * is noted in the result while the remaining work continues.
 */
#include "kit/LauncherRemoval.h"

#include "kit/KitCommon.h"

#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace kit {
namespace {

constexpr int kMaxEntries = 10000;
constexpr size_t kMaxKey = 519;
// Applies to each process in turn, so three launchers that do not close can take 15 seconds.
constexpr DWORD kCloseWaitMs = 5000;
// Has to equal the window title set in kit/TidepointLauncher.cpp, since CollectLauncher compares
// the whole text.
const wchar_t kLauncherTitle[] = L"BRUX Tidepoint Launcher";
const wchar_t kUninstallRoot[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Accepts a single file or folder name to be joined to a folder: separators, colons, wildcards and
// the two dot names are refused.
bool IsPlainName(const std::wstring& n) {
    return !n.empty() && n != L"." && n != L".." &&
           n.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
}

// Demands at least one component below SOFTWARE, so "SOFTWARE" alone is refused and
// "Software\BRUX" passes. The "/" test is needed because SplitPath treats it as a separator,
// whereas the registry takes it as part of a name.
bool IsSoftwareKey(const std::wstring& key) {
    if (key.empty() || key.size() > kMaxKey)
        return false;
    auto parts = SplitPath(key);
    if (parts.size() < 2 || !SameText(parts[0], L"SOFTWARE") ||
        key.find(L'/') != std::wstring::npos)
        return false;
    for (const auto& p : parts)
        if (p.empty())
            return false;
    return true;
}

std::vector<std::wstring> ReadList(const std::wstring& ini, const wchar_t* section) {
    std::vector<std::wstring> out;
    int count = ReadIniInt(ini, section, L"Count");
    if (count > kMaxEntries)
        count = kMaxEntries;
    // A number without a value is kept as an empty string, which RemoveFiles and RemoveKeys later
    // refuse, so a gap in the list makes Run return false.
    for (int i = 1; i <= count; ++i)
        out.push_back(ReadIni(ini, section, std::to_wstring(i).c_str()));
    return out;
}

// Deletes a file, or a folder with everything in it; a link is removed, never followed.
bool RemovePath(const std::wstring& path) {
    DWORD attr = GetFileAttributesW(path.c_str());
    // Something already gone counts as removed, which lets a removal be repeated.
    if (attr == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
    // DeleteFileW refuses read-only files.
    if (attr & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attr & ~FILE_ATTRIBUTE_READONLY);
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileW(path.c_str()) != 0;
    bool ok = true;
    // The contents of a junction or directory link belong to its target, so they are not listed;
    // RemoveDirectoryW then takes away just the link.
    if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW fd;
        UniqueFind find(FindFirstFileW((path + L"\\*").c_str(), &fd));
        if (find) {
            do {
                const std::wstring n = fd.cFileName;
                // The call stands before "&& ok" so that one failure does not stop the siblings
                // from being tried.
                if (n != L"." && n != L"..")
                    ok = RemovePath(path + L"\\" + n) && ok;
            } while (FindNextFileW(find.get(), &fd));
        }
    }
    return RemoveDirectoryW(path.c_str()) && ok;
}

enum class KeyResult { Deleted, Missing, Kept, Failed };

// Deletes a key of the 32-bit view (the installer's view) unless it still has subkeys.
KeyResult DeleteLeafKey(const std::wstring& key) {
    RegKey k;
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, k.put());
    if (r == ERROR_FILE_NOT_FOUND)
        return KeyResult::Missing;
    if (r != ERROR_SUCCESS)
        return KeyResult::Failed;
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return KeyResult::Failed;
    k.reset();
    // Counting subkeys first tells a key that may go in a later pass (Kept) from one that cannot
    // be deleted (Failed).
    if (subkeys > 0)
        return KeyResult::Kept;
    return RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0) == ERROR_SUCCESS
               ? KeyResult::Deleted
               : KeyResult::Failed;
}

std::wstring ReadRegString(const std::wstring& key, const wchar_t* name) {
    RegKey k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, k.put()) !=
        ERROR_SUCCESS)
        return std::wstring();
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(k.get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ || bytes > 65536)
        return std::wstring();
    // Registry strings need not end in a null, so one extra element makes room for it: 10 bytes
    // give 6 elements, and index 5 is set to 0.
    std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1);
    if (RegQueryValueExW(k.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()),
                         &bytes) != ERROR_SUCCESS)
        return std::wstring();
    buf[bytes / sizeof(wchar_t)] = 0;
    return buf.data();
}

// The program a shortcut starts, or "" when it cannot be read.
std::wstring ShortcutTarget(const std::wstring& lnk) {
    // Declared before the interface pointers so that it is destroyed after them.
    ComApartment com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put()))))
        return std::wstring();
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
        FAILED(file->Load(lnk.c_str(), STGM_READ)))
        return std::wstring();
    wchar_t target[MAX_PATH] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)))
        return std::wstring();
    return target;
}

struct LauncherSearch {
    std::wstring folder;
    std::vector<UniqueHandle> processes;
};

// Posts WM_CLOSE to launcher windows whose program lies in the folder; keeps their processes.
BOOL CALLBACK CollectLauncher(HWND w, LPARAM lp) {
    auto s = reinterpret_cast<LauncherSearch*>(lp);
    wchar_t title[64] = {};
    GetWindowTextW(w, title, 64);
    if (std::wstring(title) != kLauncherTitle)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Opened before WM_CLOSE is posted, so the handle still stands for this process if it exits at
    // once.
    UniqueHandle p(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!p)
        return TRUE;
    wchar_t image[MAX_PATH * 2] = {};
    // Buffer capacity on the way in, length of the path on the way out.
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(p.get(), 0, image, &size) &&
        SameText(FolderOf(std::wstring(image, size)), s->folder)) {
        PostMessageW(w, WM_CLOSE, 0, 0);
        s->processes.push_back(std::move(p));
    }
    return TRUE;
}

} // namespace

std::wstring DefaultSetupInfoPath() {
    const std::wstring pf = ProgramFilesFolder32();
    return pf.empty() ? std::wstring() : pf + L"\\BRUX\\Tidepoint\\TidepointLauncherSetupInfo.ini";
}

LauncherRemoval::LauncherRemoval(const std::wstring& setupInfoIni) : ini_(setupInfoIni) {
    DWORD attr = GetFileAttributesW(ini_.c_str());
    // An empty path, a missing file and a folder all leave the object not found, and Run then
    // returns false without touching anything.
    found_ = !ini_.empty() && attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
    if (!found_)
        return;
    folder_ = FolderOf(ini_);
    files_ = ReadList(ini_, L"FileList");
    keys_ = ReadList(ini_, L"RegKey");
    guid_ = ReadIni(ini_, L"GUID", L"Guid");
}

bool LauncherRemoval::Run() {
    // An INI path without a separator has no folder part; RemoveFiles relies on this check when it
    // cuts the file name out of ini_.
    if (!found_ || folder_.empty())
        return false;
    ok_ = true;
    CloseRunningLauncher();
    // The shortcut first: the Uninstall entry names the launcher program it points to.
    RemoveShortcut();
    bool removeIniLast = false;
    // RemoveFiles only reports that the INI is listed. The INI is deleted after the keys, and
    // stays if FileList does not name it.
    ok_ = RemoveFiles(&removeIniLast) && ok_;
    ok_ = RemoveKeys() && ok_;
    if (removeIniLast && !DeleteFileW(ini_.c_str()))
        ok_ = false;
    RemoveDirectoryW(folder_.c_str()); // only when nothing unlisted is left in it
    return ok_;
}

void LauncherRemoval::CloseRunningLauncher() {
    LauncherSearch search{folder_, {}};
    EnumWindows(CollectLauncher, reinterpret_cast<LPARAM>(&search));
    // A timeout is not reported here.
    for (const UniqueHandle& p : search.processes)
        WaitForSingleObject(p.get(), kCloseWaitMs);
}

void LauncherRemoval::RemoveShortcut() {
    if (!IsPlainName(guid_))
        return;
    const std::wstring program = ReadRegString(kUninstallRoot + guid_, L"ExecuteName");
    const std::wstring desktop = CommonDesktopFolder();
    if (!IsPlainName(program) || desktop.empty())
        return;
    const size_t dot = program.find_last_of(L'.');
    // "Launcher.exe" becomes "Launcher.lnk"; only the text after the last dot is replaced.
    const std::wstring lnk =
        desktop + L"\\" + (dot == std::wstring::npos ? program : program.substr(0, dot)) + L".lnk";
    if (GetFileAttributesW(lnk.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    // A shortcut of the same name that leads elsewhere is not ours.
    const std::wstring target = ShortcutTarget(lnk);
    // An unreadable shortcut has an empty target, which never matches because folder_ is not empty
    // here. Leaving it in place is no failure.
    if (!SameText(FolderOf(target), folder_))
        return;
    if (!DeleteFileW(lnk.c_str()))
        ok_ = false;
}

bool LauncherRemoval::RemoveFiles(bool* removeIniLast) {
    bool ok = true;
    const std::wstring self = ini_.substr(folder_.size() + 1);
    for (const auto& name : files_) {
        if (!IsPlainName(name)) {
            ok = false;
            continue;
        }
        if (SameText(name, self)) {
            *removeIniLast = true;
            continue;
        }
        ok = RemovePath(folder_ + L"\\" + name) && ok;
    }
    return ok;
}

bool LauncherRemoval::RemoveKeys() {
    bool ok = true;
    std::vector<std::wstring> keys = keys_;
    if (IsPlainName(guid_))
        keys.push_back(kUninstallRoot + guid_);
    std::vector<std::wstring> pending;
    for (const auto& key : keys) {
        // The Uninstall entry added above passes through the same check as the listed keys.
        if (IsSoftwareKey(key))
            pending.push_back(key);
        else
            ok = false;
    }
    // Repeated while it helps, so a parent listed before its child still goes.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<std::wstring> kept;
        for (const auto& key : pending) {
            switch (DeleteLeafKey(key)) {
            case KeyResult::Deleted:
                progress = true;
                break;
            // Not progress, as nothing changed; a key listed twice ends up here the second time.
            case KeyResult::Missing:
                break;
            case KeyResult::Kept:
                kept.push_back(key);
                break;
            case KeyResult::Failed:
                ok = false;
                break;
            }
        }
        pending.swap(kept);
    }
    return ok;
}

} // namespace kit
