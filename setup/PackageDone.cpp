#include "setup/PackageDone.h"
#include "setup/EngineState.h"
#include "setup/IniFile.h"
#include "setup/LayoutLink.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "platform/StepResult.h"
#include <atomic>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {
int DoneCount = 0;
int NextEntryNumber = 1;
// Set when the end of the current run has begun.
std::atomic<bool> runEnded{false};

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
    StepResult results[] = {WriteIniStep(ini, L"TidepointLauncher", L"Count", section),
                            WriteIniStep(ini, section.c_str(), L"Name", e.Name),
                            WriteIniStep(ini, section.c_str(), L"ExecuteName", e.ExecuteName),
                            WriteIniStep(ini, section.c_str(), L"Version", e.Version),
                            WriteIniStep(ini, section.c_str(), L"RegKeyPath", e.RegKeyPath),
                            WriteIniStep(ini, section.c_str(), L"Icon", e.Icon),
                            WriteIniStep(ini, section.c_str(), L"Link", e.Link)};
    StepResult result;
    for (const StepResult& r : results)
        if (result && !r)
            result = r;
    LogStep(L"launcher settings file " + ini + L": entry " + section + L" \"" + e.Name +
                L"\", link " + e.Link,
            result);
    return result;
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

std::wstring ExceptionText() {
    try {
        throw;
    } catch (const Exception& e) {
        return L"exception \"" + e.Message() + L"\"";
    } catch (const std::exception& e) {
        return L"exception \"" + std::wstring(e.what(), e.what() + strlen(e.what())) + L"\"";
    } catch (...) {
        return L"an exception of unknown type";
    }
}

// Runs one end-of-run step; an exception in it is logged, the run counts as failed and the end
// goes on with the next step.
template <class Step> void EndStep(const wchar_t* name, Step step) {
    try {
        step();
    } catch (...) {
        Log::Write(std::wstring(L"end of run: ") + name + L" failed, " + ExceptionText());
        engine_state::NoteFailure();
    }
}

// True, and logged, when a stop was asked for: a stopped run is not finished.
bool StoppedAt(const wchar_t* step) {
    if (!SetupHelper::StopRequested())
        return false;
    Log::Write(std::wstring(L"end of run: stop requested, ") + step + L" skipped");
    return true;
}

// Each step first makes sure no stop was asked for meanwhile.
void EndRun() {
    if (StoppedAt(L"the end of the run"))
        return;
    Log::Write(L"end of run");
    EndStep(L"installer registration", [] { SetupHelper::RegisterInstaller(); });
    if (StoppedAt(L"the desktop shortcut and the end message"))
        return;
    EndStep(L"desktop shortcut", [] {
        std::wstring target = LauncherProgram();
        if (!target.empty())
            SetupHelper::CreateShortcut(target);
        else
            Log::Write(
                L"desktop shortcut: none, the launcher program is not in the install folder");
    });
    if (StoppedAt(L"the end message"))
        return;
    HWND window = SetupHelper::MainWindow();
    if (window && !IsWindow(window))
        window = nullptr;
    if (SetupHelper::Silent()) {
        EndStep(L"teardown of the window's layout", [] { LayoutLink::DestroyInstance(); });
        EndStep(L"teardown of the setup engine", [] { SetupHelper::DestroyInstance(); });
        if (StoppedAt(L"closing the main window"))
            return;
        Log::Write(L"run finished: result " + std::to_wstring(SetupHelper::RunResult()) +
                   L", closing the main window");
        if (window)
            SendMessageW(window, WM_CLOSE, 0, 0);
    } else if (window) {
        Log::Write(L"run finished: result " + std::to_wstring(SetupHelper::RunResult()) +
                   L", asking about a restart");
        SendMessageW(window, WM_INSTALL_FINISHED, 0, 0);
    }
}
} // namespace

void ResetPackageDone() {
    DoneCount = 0;
    NextEntryNumber = 1;
    runEnded = false;
}

bool RunEnded() {
    return runEnded.load();
}

void EndRunOnce() {
    if (!runEnded.exchange(true))
        EndRun();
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
    EndRunOnce();
}
