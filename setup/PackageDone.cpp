#include "setup/PackageDone.h"
#include "setup/EndOfRun.h"
#include "setup/EngineState.h"
#include "setup/IniFile.h"
#include "setup/LayoutLink.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/StepResult.h"
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <mutex>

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

StepResult WriteEntry(const LauncherEntry& e) {
    std::wstring ini = LauncherIniPath();
    if (ini.empty())
        return StepResult::Failed(L"path of the launcher settings file", ERROR_BUFFER_OVERFLOW);
    std::wstring section = DecimalText(NextEntryNumber++);
    // Every value is written even after one failed, as before; the first failure is told.
    std::vector<StepResult> results = {WriteIniStep(ini, L"TidepointLauncher", L"Count", section)};
    for (StepResult& r : WriteIniKeys(ini, section.c_str(),
                                      {{L"Name", e.Name},
                                       {L"ExecuteName", e.ExecuteName},
                                       {L"Version", e.Version},
                                       {L"RegKeyPath", e.RegKeyPath},
                                       {L"Icon", e.Icon},
                                       {L"Link", e.Link}}))
        results.push_back(std::move(r));
    StepResult result;
    for (const StepResult& r : results)
        if (result && !r)
            result = r;
    LogStep(L"launcher settings file " + ini + L": entry " + section + L" \"" + e.Name +
                L"\", link " + e.Link,
            result);
    return result;
}

// What LauncherEntryUsable read last, taken by the PackageDone call for the same package on the
// same thread that follows it: the run reads each description file once.
struct CheckedEntry {
    std::wstring iniPath;
    DWORD thread = 0;
    std::wstring name;
    bool built = false; // BuildEntry succeeded
    LauncherEntry entry;
};
std::mutex checkedLock;
CheckedEntry checked;

// The name as read and whether the entry was built, from the check of this package just before,
// or read now (the entry only when wanted).
bool NameAndEntry(const wchar_t* IniPath, bool wanted, std::wstring& name, LauncherEntry& entry) {
    {
        std::lock_guard<std::mutex> hold(checkedLock);
        if (checked.thread == GetCurrentThreadId() && checked.iniPath == IniPath) {
            name = std::move(checked.name);
            entry = std::move(checked.entry);
            const bool built = checked.built;
            checked = CheckedEntry();
            return built;
        }
    }
    ReadIniValue(IniPath, L"Software", L"name", name);
    return wanted && name != LauncherPackageName && BuildEntry(IniPath, entry);
}

} // namespace

void ResetPackageDone() {
    DoneCount = 0;
    NextEntryNumber = 1;
    std::lock_guard<std::mutex> hold(checkedLock);
    checked = CheckedEntry();
}

bool LauncherEntryUsable(const wchar_t* IniPath) {
    CheckedEntry c;
    c.iniPath = IniPath;
    c.thread = GetCurrentThreadId();
    const bool complete = ReadIniValue(IniPath, L"Software", L"name", c.name);
    // A cut name builds no entry: BuildEntry reads it cut again.
    c.built = complete && c.name != LauncherPackageName && BuildEntry(IniPath, c.entry);
    const bool usable = complete && (c.name == LauncherPackageName || c.built);
    std::lock_guard<std::mutex> hold(checkedLock);
    checked = std::move(c);
    return usable;
}

void PackageDone(const wchar_t* IniPath, int flag) {
    ++DoneCount;
    LayoutLink::UpdateProgress(DoneCount);
    std::wstring name;
    LauncherEntry entry;
    const bool built = NameAndEntry(IniPath, flag == PACKAGE_SUCCEEDED, name, entry);
    if (flag == PACKAGE_SUCCEEDED && name != LauncherPackageName && built)
        WriteEntry(entry);
    // A stopped run is not finished: nothing more is started.
    if (DoneCount != PackageCount || SetupHelper::StopRequested())
        return;
    EndRunOnce();
}
