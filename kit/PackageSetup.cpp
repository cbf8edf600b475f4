// PackageSetup.exe: the demo packages' unattended setup. It reads the BruxSetup.ini beside it,
// copies the package's payload to its program folder and records the installation.
//   PackageSetup.exe [/S]     /S: no questions, no messages
// Exit codes: 0 (or [PackageSetup] ExitCode after success), 1602 cancelled, 1603 failed.
// [PackageSetup] of the description file:
//   Payload      folder beside the setup whose contents are installed
//   Destination  InstallFolder: <Program Files>\BRUX\Tidepoint\<[LauncherInfo] Path>, and the
//                key [InstallInfo] Version1RegistryPath\<version> in the 32-bit registry view;
//                NativeProgramFiles: <native Program Files>\<Version1RegistryPath>, no key
//   ExitCode     exit code after a successful installation (3010: restart needed), default 0
#include "kit/KitCommon.h"

#include <string>
#include <vector>

namespace {

constexpr int kCancelled = 1602;
constexpr int kFailed = 1603;

struct Package {
    std::wstring name, version, payload, target, key;
    int successCode = 0;
};

// HKEY_LOCAL_MACHINE\a\b -> a\b\<version>; "" when the path names another hive or nothing.
std::wstring InstalledKey(const std::wstring& registryPath, const std::wstring& version) {
    std::vector<std::wstring> parts;
    for (const auto& p : kit::SplitPath(registryPath))
        if (!p.empty())
            parts.push_back(p);
    if (parts.size() < 2 || version.empty() || version.find(L'\\') != std::wstring::npos ||
        !(kit::SameText(parts[0], L"HKEY_LOCAL_MACHINE") || kit::SameText(parts[0], L"HKLM")))
        return std::wstring();
    std::wstring key;
    for (size_t i = 1; i < parts.size(); ++i)
        key += parts[i] + L"\\";
    return key + version;
}

// Everything the description file says; false when it cannot be installed as described.
bool Describe(const std::wstring& folder, Package* p, std::wstring* why) {
    const std::wstring ini = folder + L"BruxSetup.ini";
    p->name = kit::ReadIni(ini, L"Software", L"name");
    p->version = kit::ReadIni(ini, L"Software", L"version");
    const std::wstring payload = kit::ReadIni(ini, L"PackageSetup", L"Payload");
    const std::wstring destination = kit::ReadIni(ini, L"PackageSetup", L"Destination");
    const std::wstring path = kit::ReadIni(ini, L"LauncherInfo", L"Path");
    const std::wstring registryPath = kit::ReadIni(ini, L"InstallInfo", L"Version1RegistryPath");
    p->successCode = kit::ReadIniInt(ini, L"PackageSetup", L"ExitCode");
    if (p->name.empty() || !kit::IsRelativeBelow(payload)) {
        *why = L"The package description is incomplete.";
        return false;
    }
    p->payload = folder + payload;
    if (kit::SameText(destination, L"NativeProgramFiles")) {
        // The folder itself is the installed test here.
        const std::wstring root = kit::NativeProgramFilesFolder();
        if (root.empty() || !kit::IsRelativeBelow(registryPath)) {
            *why = L"The program folder is not known.";
            return false;
        }
        p->target = root + L"\\" + registryPath;
    } else {
        const std::wstring root = kit::ProgramFilesFolder32();
        p->key = InstalledKey(registryPath, p->version);
        if (root.empty() || !kit::IsRelativeBelow(path) || p->key.empty()) {
            *why = L"The program folder or the registry key is not known.";
            return false;
        }
        p->target = root + L"\\BRUX\\Tidepoint\\" + path;
    }
    return true;
}

bool CreateFolderChain(const std::wstring& folder) {
    if (kit::IsDirectory(folder))
        return true;
    const std::wstring parent = kit::FolderOf(folder);
    if (!parent.empty() && parent != folder && !CreateFolderChain(parent))
        return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Copies the tree, remembering every file and folder it created, for undoing.
bool CopyTree(const std::wstring& from, const std::wstring& to, std::vector<std::wstring>* made) {
    if (!kit::IsDirectory(to)) {
        if (!CreateDirectoryW(to.c_str(), nullptr))
            return false;
        made->push_back(to);
    }
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW((from + L"\\*").c_str(), &fd));
    if (!find)
        return false;
    do {
        const std::wstring n = fd.cFileName;
        if (n == L"." || n == L"..")
            continue;
        const std::wstring src = from + L"\\" + n, dst = to + L"\\" + n;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!CopyTree(src, dst, made))
                return false;
        } else {
            bool existed = GetFileAttributesW(dst.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (!CopyFileW(src.c_str(), dst.c_str(), FALSE))
                return false;
            if (!existed)
                made->push_back(dst);
        }
    } while (FindNextFileW(find.get(), &fd));
    return GetLastError() == ERROR_NO_MORE_FILES;
}

void Undo(const std::vector<std::wstring>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (!DeleteFileW(it->c_str()))
            RemoveDirectoryW(it->c_str());
}

bool WriteInstalledKey(const std::wstring& key) {
    RegKey k;
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_WRITE | KEY_WOW64_32KEY, nullptr, k.put(), nullptr) == ERROR_SUCCESS;
}

bool Install(const Package& p, std::wstring* why) {
    if (!kit::IsDirectory(p.payload)) {
        *why = L"The package's files are missing.";
        return false;
    }
    std::vector<std::wstring> made;
    const std::wstring parent = kit::FolderOf(p.target);
    if (!CreateFolderChain(parent) || !CopyTree(p.payload, p.target, &made)) {
        Undo(made);
        *why = L"The files could not be copied to " + p.target + L".";
        return false;
    }
    if (!p.key.empty() && !WriteInstalledKey(p.key)) {
        Undo(made);
        *why = L"The installation could not be recorded in the registry.";
        return false;
    }
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    bool silent = false;
    for (const auto& a : kit::Arguments())
        silent = silent || kit::SameText(a, L"/S");

    Package p;
    std::wstring why;
    const bool described = Describe(kit::ProgramFolder(), &p, &why);
    const std::wstring title = (p.name.empty() ? std::wstring(L"Tidepoint") : p.name) + L" Setup";
    if (!described) {
        if (!silent)
            MessageBoxW(nullptr, why.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
        return kFailed;
    }
    if (!silent) {
        const std::wstring ask = L"Install " + p.name + L" " + p.version + L"?";
        if (MessageBoxW(nullptr, ask.c_str(), title.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return kCancelled;
    }
    if (!Install(p, &why)) {
        if (!silent)
            MessageBoxW(nullptr, why.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
        return kFailed;
    }
    if (!silent) {
        const std::wstring done = p.name + L" " + p.version + L" has been installed.";
        MessageBoxW(nullptr, done.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return p.successCode;
}
