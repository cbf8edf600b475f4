/*
 * Decides whether a package counts as installed by looking for one trace of it: a folder for the
 * server package, a registry key for any other. PackageInstalledState picks the trace, has the
 * matching builder turn the record's fields into a path, and then asks whether that path exists. A
 * builder answers with an empty string when the fields are no use, and the caller turns that into
 * Unusable, so a bad record is not mistaken for a missing package.
 */
#include "setup/InstalledState.h"
#include "setup/Folders.h"
#include "setup/RegistryChain.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"

namespace {
// A text that reaches MAX_TEXT_LENGTH units counts as cut, because its end may be lost.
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
    // The format puts nothing between the parts, so base must bring its own trailing separator:
    // "SOFTWARE\A\" and "1.2" give "SOFTWARE\A\1.2".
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
    const std::wstring what = L"installed test of \"" + std::wstring(package.Name) + L"\": ";
    if (!Complete(package.Name)) {
        Log::Write(what + L"unusable, the name is cut");
        return InstalledState::Unusable;
    }
    // The match is exact, case included. The server package's Version plays no part in its test.
    if (!wcscmp(package.Name, ServerPackageName)) {
        std::wstring folder = ServerTestFolder(package.Version1RegistryPath);
        if (folder.empty()) {
            Log::Write(what + L"unusable, no folder can be built from Version1RegistryPath \"" +
                       package.Version1RegistryPath + L"\"");
            return InstalledState::Unusable;
        }
        const bool present = DirectoryExists(folder);
        Log::Write(what + L"folder " + folder +
                   (present ? L" exists: installed" : L" is missing: not installed"));
        return present ? InstalledState::Installed : InstalledState::NotInstalled;
    }
    std::wstring key = InstalledTestKey(package.Version1RegistryPath, package.Version);
    if (key.empty()) {
        Log::Write(what + L"unusable, no key can be built from Version1RegistryPath \"" +
                   package.Version1RegistryPath + L"\" and version \"" + package.Version + L"\"");
        return InstalledState::Unusable;
    }
    // The version is part of the key, so a different version under the same path does not count as
    // installed.
    const bool present = KeyExists(key);
    Log::Write(what + L"key HKLM\\" + key + L" (32-bit view)" +
               (present ? L" exists: installed" : L" is missing: not installed"));
    return present ? InstalledState::Installed : InstalledState::NotInstalled;
}
