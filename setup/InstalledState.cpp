#include "setup/InstalledState.h"
#include "setup/RegistryChain.h"
#include <shlwapi.h>

namespace {
bool Complete(const wchar_t* field) {
    return wcslen(field) < MAX_TEXT_LENGTH;
}
} // namespace

std::wstring InstalledTestKey(const std::wstring& version1RegistryPath,
                              const std::wstring& version) {
    if (version1RegistryPath.size() >= MAX_TEXT_LENGTH || !IsKeyComponent(version))
        return std::wstring();
    std::wstring base = SetupHelper::NormalizeKeyPath(version1RegistryPath);
    std::wstring key;
    if (base.empty() || !FormatBounded(key, L"%s%s", {base, version}) || !IsWellFormedKey(key))
        return std::wstring();
    return key;
}

std::wstring ServerTestFolder(const std::wstring& version1RegistryPath) {
    std::wstring programFiles = ProgramFilesFolder();
    std::wstring folder;
    if (programFiles.empty() || version1RegistryPath.empty() ||
        version1RegistryPath.size() >= MAX_TEXT_LENGTH ||
        !FormatBounded(folder, L"%s\\%s", {programFiles, version1RegistryPath}))
        return std::wstring();
    return folder;
}

InstalledState PackageInstalledState(const PackageInfo& package) {
    if (!Complete(package.Name))
        return InstalledState::Unusable;
    if (!wcscmp(package.Name, ServerPackageName)) {
        std::wstring folder = ServerTestFolder(package.Version1RegistryPath);
        if (folder.empty())
            return InstalledState::Unusable;
        return PathIsDirectoryW(folder.c_str()) != FALSE ? InstalledState::Installed
                                                         : InstalledState::NotInstalled;
    }
    std::wstring key = InstalledTestKey(package.Version1RegistryPath, package.Version);
    if (key.empty())
        return InstalledState::Unusable;
    return KeyExists(key) ? InstalledState::Installed : InstalledState::NotInstalled;
}
