#include "setup/PackageDone.h"
#include "setup/IniFile.h"
#include "setup/LayoutLink.h"
#include "setup/SetupHelper.h"
#include "platform/SysUtils.h"
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {
int DoneCount = 0;
int NextEntryNumber = 1;

struct LauncherEntry {
    std::wstring Name, ExecuteName, Version, RegKeyPath, Icon, Link;
};

// Reads the entry from the package's description file; false when a value filled its buffer or
// the link does not fit.
bool BuildEntry(const std::wstring& ini, LauncherEntry& e) {
    std::wstring path;
    if (!ReadIniValue(ini, L"Software", L"name", e.Name) ||
        !ReadIniValue(ini, L"LauncherInfo", L"ExecuteName", e.ExecuteName) ||
        !ReadIniValue(ini, L"Software", L"version", e.Version) ||
        !ReadIniValue(ini, L"InstallInfo", L"Version1RegistryPath", e.RegKeyPath) ||
        !ReadIniValue(ini, L"LauncherInfo", L"Icon", e.Icon) ||
        !ReadIniValue(ini, L"LauncherInfo", L"Path", path))
        return false;
    if (e.Name == ServerPackageName) {
        std::wstring programFiles = ProgramFilesFolder();
        return !programFiles.empty() &&
               FormatBounded(e.Link, L"%s\\%s\\%s", {programFiles, e.RegKeyPath, e.ExecuteName});
    }
    std::wstring programFiles = ProgramFiles32Folder();
    return !programFiles.empty() &&
           FormatBounded(e.Link, L"%s\\%s\\%s\\%s",
                         {programFiles, InstallSubfolder, path, e.ExecuteName});
}

std::wstring LauncherIniPath() {
    std::wstring programFiles = ProgramFiles32Folder();
    std::wstring path;
    if (programFiles.empty() ||
        !FormatBounded(path, L"%s\\%s\\TidepointLauncher.ini", {programFiles, InstallSubfolder}))
        return std::wstring();
    return path;
}

void WriteEntry(const LauncherEntry& e) {
    std::wstring ini = LauncherIniPath();
    if (ini.empty())
        return;
    std::wstring section = DecimalText(NextEntryNumber++);
    WriteIniValue(ini, L"TidepointLauncher", L"Count", section);
    WriteIniValue(ini, section.c_str(), L"Name", e.Name);
    WriteIniValue(ini, section.c_str(), L"ExecuteName", e.ExecuteName);
    WriteIniValue(ini, section.c_str(), L"Version", e.Version);
    WriteIniValue(ini, section.c_str(), L"RegKeyPath", e.RegKeyPath);
    WriteIniValue(ini, section.c_str(), L"Icon", e.Icon);
    WriteIniValue(ini, section.c_str(), L"Link", e.Link);
}

// The deployed launcher program, or empty when there is none to point a shortcut to.
std::wstring LauncherProgram() {
    std::wstring launcher = SetupHelper::FindLauncherFolder();
    std::wstring ini, executeName, target;
    std::wstring programFiles = ProgramFiles32Folder();
    if (launcher.empty() || programFiles.empty() ||
        !FormatBounded(ini, L"%s\\%s\\BruxSetup.ini",
                       {SetupHelper::ExecutableFolder(), launcher}) ||
        !ReadIniValue(ini, L"LauncherInfo", L"ExecuteName", executeName) || executeName.empty() ||
        !FormatBounded(target, L"%s\\%s\\%s", {programFiles, InstallSubfolder, executeName}) ||
        !FileExists(target))
        return std::wstring();
    return target;
}

// Each step first makes sure no stop was asked for meanwhile: a stopped run is not finished.
void EndRun() {
    if (SetupHelper::StopRequested())
        return;
    SetupHelper::RegisterInstaller();
    if (SetupHelper::StopRequested())
        return;
    std::wstring target = LauncherProgram();
    if (!target.empty())
        SetupHelper::CreateShortcut(target);
    if (SetupHelper::StopRequested())
        return;
    HWND window = SetupHelper::MainWindow();
    if (window && !IsWindow(window))
        window = nullptr;
    if (SetupHelper::Silent()) {
        LayoutLink::DestroyInstance();
        SetupHelper::DestroyInstance();
        if (window && !SetupHelper::StopRequested())
            SendMessageW(window, WM_CLOSE, 0, 0);
    } else if (window) {
        SendMessageW(window, WM_INSTALL_FINISHED, 0, 0);
    }
}

template <class T> struct ComRelease {
    T* p = nullptr;
    ~ComRelease() {
        if (p)
            p->Release();
    }
};
} // namespace

void ResetPackageDone() {
    DoneCount = 0;
    NextEntryNumber = 1;
}

bool LauncherEntryUsable(const wchar_t* IniPath) {
    std::wstring name;
    if (!ReadIniValue(IniPath, L"Software", L"name", name))
        return false;
    if (name == LauncherPackageName)
        return true;
    LauncherEntry e;
    return BuildEntry(IniPath, e);
}

void PackageDone(const wchar_t* IniPath, int flag) {
    ++DoneCount;
    LayoutLink::UpdateProgress(DoneCount);
    std::wstring name;
    ReadIniValue(IniPath, L"Software", L"name", name);
    LauncherEntry entry;
    if (flag == PACKAGE_SUCCEEDED && name != LauncherPackageName && BuildEntry(IniPath, entry))
        WriteEntry(entry);
    // A stopped run is not finished: nothing more is started.
    if (DoneCount != PackageCount || SetupHelper::StopRequested())
        return;
    EndRun();
}

bool SetupHelper::CreateShortcut(const std::wstring& target) {
    wchar_t desktop[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE))
        return false;
    HRESULT init = CoInitialize(nullptr);
    bool saved = false;
    {
        ComRelease<IShellLinkW> link;
        ComRelease<IPersistFile> file;
        wchar_t name[PATH_BUFFER_UNITS] = {};
        std::wstring lnk;
        const std::wstring folder = ExtractFileDir(target);
        if (target.size() <= MAX_TEXT_LENGTH) {
            std::wstring fileName = PathFindFileNameW(target.c_str());
            fileName.copy(name, fileName.size());
            PathRemoveExtensionW(name);
        }
        if (name[0] && FormatBounded(lnk, L"%s\\%s.lnk", {desktop, name}) &&
            SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, reinterpret_cast<void**>(&link.p))) &&
            SUCCEEDED(
                link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) {
            link.p->SetPath(target.c_str());
            link.p->SetWorkingDirectory(folder.c_str());
            link.p->SetDescription(name);
            saved = SUCCEEDED(file.p->Save(lnk.c_str(), TRUE));
        }
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return saved;
}
