#include "setup/SetupHelper.h"
#include "setup/IniFile.h"
#include "setup/RegistryChain.h"
#include <shellapi.h>
#include <vector>

namespace {
const wchar_t* const SetupInfoFileName = L"TidepointLauncherSetupInfo.ini";
const wchar_t* const UninstallKeyBase = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring SetupInfoPath() {
    std::wstring programFiles = ProgramFiles32Folder();
    std::wstring path;
    if (programFiles.empty() ||
        !FormatBounded(path, L"%s\\%s\\%s", {programFiles, InstallSubfolder, SetupInfoFileName}))
        return std::wstring();
    return path;
}

// A double-null-terminated path list of one item.
std::vector<wchar_t> PathList(const std::wstring& path) {
    std::vector<wchar_t> list(path.begin(), path.end());
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

bool SetStringValue(HKEY key, const wchar_t* name, const std::wstring& value) {
    DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          bytes) == ERROR_SUCCESS;
}

// Removes key and its subkeys; false when something could not be removed (the rest stays).
bool DeleteTree(const std::wstring& key) {
    if (!IsWellFormedKey(key))
        return false;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | ENGINE_REGISTRY_VIEW,
                      &h) != ERROR_SUCCESS)
        return true;
    RegKey open(h);
    std::wstring previous;
    while (true) {
        wchar_t name[256] = {};
        DWORD length = 256;
        LONG r = RegEnumKeyExW(h, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS)
            break;
        std::wstring sub;
        // A subkey that is still first after its removal could not be removed.
        if (previous == name || !FormatBounded(sub, L"%s\\%s", {key, name}) || !DeleteTree(sub))
            return false;
        previous = name;
    }
    open = RegKey();
    return RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), ENGINE_REGISTRY_VIEW, 0) ==
           ERROR_SUCCESS;
}
} // namespace

void SetupHelper::DeleteKeyTree(const std::wstring& key) {
    DeleteTree(key);
}

void SetupHelper::WriteSetupInfo(int mode, const std::wstring& value) {
    std::wstring ini = SetupInfoPath();
    if (ini.empty())
        return;
    if (mode == SETUPINFO_FILELIST) {
        DeleteFileW(ini.c_str());
        std::wstring pattern;
        std::wstring launcher = FindLauncherFolder();
        if (launcher.empty() ||
            !FormatBounded(pattern, L"%s\\%s\\*.*", {ExecutableFolder(), launcher}))
            return;
        int number = 0;
        WIN32_FIND_DATAW fd;
        HANDLE find = FindFirstFileW(pattern.c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L".."))
                    continue;
                WriteIniValue(ini, L"FileList", DecimalText(++number).c_str(), fd.cFileName);
            } while (FindNextFileW(find, &fd));
            FindClose(find);
        }
        WriteIniValue(ini, L"FileList", DecimalText(++number).c_str(), SetupInfoFileName);
        WriteIniValue(ini, L"FileList", L"Count", DecimalText(number));
    } else if (mode == SETUPINFO_REGKEY) {
        wchar_t buffer[PATH_BUFFER_UNITS] = {};
        EnsureUnicodeIniFile(ini);
        GetPrivateProfileStringW(L"RegKey", L"Count", L"0", buffer, PATH_BUFFER_UNITS, ini.c_str());
        const std::wstring countText = buffer;
        int count = _wtoi(buffer);
        if (count < 0)
            count = 0;
        if (count == 0)
            WriteIniValue(ini, L"RegKey", L"Count", countText);
        WriteIniValue(ini, L"RegKey", DecimalText(count + 1).c_str(), value);
        WriteIniValue(ini, L"RegKey", L"Count", DecimalText(count + 1));
    } else if (mode == SETUPINFO_GUID) {
        WriteIniValue(ini, L"GUID", L"Guid", value);
    }
}

bool SetupHelper::RegisterProductKey(const std::wstring& sourceFolder) {
    std::wstring ini, name, version, productKey, versionKey;
    if (!FormatBounded(ini, L"%s\\BruxSetup.ini", {sourceFolder}) ||
        !ReadIniValue(ini, L"Software", L"name", name) ||
        !ReadIniValue(ini, L"Software", L"version", version) || !IsKeyComponent(name) ||
        !IsKeyComponent(version) || !FormatBounded(productKey, L"SOFTWARE\\BRUX\\%s", {name}) ||
        !FormatBounded(versionKey, L"SOFTWARE\\BRUX\\%s\\%s", {name, version}))
        return false;
    DeleteKeyTree(productKey);
    KeyChain chain;
    if (!chain.Open({L"BRUX", name, version}))
        return false;
    WriteSetupInfo(SETUPINFO_REGKEY, versionKey);
    WriteSetupInfo(SETUPINFO_REGKEY, productKey);
    return true;
}

bool SetupHelper::CopyLauncherFiles(const std::wstring& sourceFolder) {
    std::wstring install = InstallFolder();
    std::wstring from;
    if (install.empty() || !FormatBounded(from, L"%s\\*", {sourceFolder}))
        return false;
    CreateDirectoryChain(install);
    std::vector<wchar_t> fromList = PathList(from);
    std::vector<wchar_t> toList = PathList(install);
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_COPY;
    op.pFrom = fromList.data();
    op.pTo = toList.data();
    // No question, no progress, no error box: nobody may be there to answer one.
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
    if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted)
        return false;
    WriteSetupInfo(SETUPINFO_FILELIST);
    return RegisterProductKey(sourceFolder);
}

bool SetupHelper::RegisterUninstall() {
    std::wstring launcher = FindLauncherFolder();
    std::wstring exeFolder = ExecutableFolder();
    std::wstring programFiles = ProgramFiles32Folder();
    std::wstring ini, name, version, executeName;
    if (launcher.empty() || programFiles.empty() ||
        !FormatBounded(ini, L"%s\\%s\\BruxSetup.ini", {exeFolder, launcher}) ||
        !ReadIniValue(ini, L"Software", L"Name", name) ||
        !ReadIniValue(ini, L"Software", L"version", version) ||
        !ReadIniValue(ini, L"LauncherInfo", L"ExecuteName", executeName))
        return false;
    std::wstring install = InstallFolder();
    std::wstring command, uninstallerFolder, uninstallerSource, uninstallerTarget, installCopy,
        icon, uninstallKey;
    const wchar_t* engine = Is64BitWindows() ? EngineCommand64 : EngineCommand32;
    if (install.empty() ||
        !FormatBounded(command,
                       L"%s,LaunchSetup \"%s\\InstallShield Installation Information\\%s\\%s\"",
                       {engine, programFiles, LauncherProductCode, UninstallerFileName}) ||
        !FormatBounded(uninstallerFolder, L"%s\\InstallShield Installation Information\\%s",
                       {programFiles, LauncherProductCode}) ||
        !FormatBounded(uninstallerSource, L"%s\\%s\\%s",
                       {exeFolder, launcher, UninstallerFileName}) ||
        !FormatBounded(uninstallerTarget, L"%s\\%s", {uninstallerFolder, UninstallerFileName}) ||
        !FormatBounded(installCopy, L"%s\\%s\\%s",
                       {programFiles, InstallSubfolder, UninstallerFileName}) ||
        !FormatBounded(icon, L"%s\\%s\\Resource\\TidepointLauncher.ico",
                       {programFiles, InstallSubfolder}) ||
        !FormatBounded(uninstallKey, L"%s\\%s", {UninstallKeyBase, LauncherProductCode}))
        return false;
    WriteSetupInfo(SETUPINFO_GUID, LauncherProductCode);
    CreateDirectoryChain(uninstallerFolder);
    // The install folder's copy goes only once the uninstaller lies where its command points.
    if (!CopyFileW(uninstallerSource.c_str(), uninstallerTarget.c_str(), FALSE))
        return false;
    DeleteFileW(installCopy.c_str());
    bool whole = false;
    {
        KeyChain chain;
        if (!chain.Open(
                {L"Microsoft", L"Windows", L"CurrentVersion", L"Uninstall", LauncherProductCode}))
            return false;
        WriteSetupInfo(SETUPINFO_REGKEY, uninstallKey);
        HKEY key = chain.Last();
        whole = SetStringValue(key, L"DisplayName", name) &&
                SetStringValue(key, L"DisplayVersion", version) &&
                SetStringValue(key, L"UninstallString", command) &&
                SetStringValue(key, L"InstallLocation", install) &&
                SetStringValue(key, L"Publisher", PublisherName) &&
                SetStringValue(key, L"DisplayIcon", icon) &&
                SetStringValue(key, L"ExecuteName", executeName);
    }
    // An entry that lacks values is no entry: it goes again.
    if (!whole)
        DeleteKeyTree(uninstallKey);
    return whole;
}

bool SetupHelper::DeployLauncher(const std::wstring& sourceFolder) {
    if (CopyLauncherFiles(sourceFolder) && RegisterUninstall())
        return true;
    // The product key says "installed": it stays only for a deployment that is whole, so the
    // next run deploys again.
    std::wstring ini, name, productKey;
    if (FormatBounded(ini, L"%s\\BruxSetup.ini", {sourceFolder}) &&
        ReadIniValue(ini, L"Software", L"name", name) && IsKeyComponent(name) &&
        FormatBounded(productKey, L"SOFTWARE\\BRUX\\%s", {name}))
        DeleteKeyTree(productKey);
    return false;
}

bool SetupHelper::RegisterInstaller() {
    std::wstring ini, version, versionKey;
    DeleteKeyTree(L"SOFTWARE\\BRUX\\Tidepoint");
    if (!FormatBounded(ini, L"%s\\BruxSetup.ini", {ExecutableFolder()}) ||
        !ReadIniValue(ini, L"Software", L"version", version) || !IsKeyComponent(version) ||
        !FormatBounded(versionKey, L"SOFTWARE\\BRUX\\Tidepoint Installer\\%s", {version}))
        return false;
    KeyChain chain;
    if (!chain.Open({L"BRUX", L"Tidepoint Installer", version}))
        return false;
    WriteSetupInfo(SETUPINFO_REGKEY, versionKey);
    WriteSetupInfo(SETUPINFO_REGKEY, L"SOFTWARE\\BRUX\\Tidepoint Installer");
    return true;
}
