#include "setup/EndOfRun.h"
#include "setup/EngineState.h"
#include "setup/Folders.h"
#include "setup/IniFile.h"
#include "setup/LayoutLink.h"
#include "setup/SetupHelper.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include <atomic>

namespace {
// Set when the end of the current run has begun.
std::atomic<bool> runEnded{false};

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

// Runs one end-of-run step; an exception in it is logged, the run counts as failed and the end
// goes on with the next step.
template <class Step> void EndStep(const wchar_t* name, Step step) {
    try {
        step();
    } catch (...) {
        Log::Write(std::wstring(L"end of run: ") + name + L" failed, " +
                   engine_state::CurrentExceptionText());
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
    const bool silent = SetupHelper::Silent();
    if (silent) {
        EndStep(L"teardown of the window's layout", [] { LayoutLink::DestroyInstance(); });
        EndStep(L"teardown of the setup engine", [] { SetupHelper::DestroyInstance(); });
        if (StoppedAt(L"closing the main window"))
            return;
    }
    engine_state::NoteRunFinished();
    Log::Write(L"run finished: result " + std::to_wstring(SetupHelper::RunResult()) +
               (silent ? L", closing the main window" : L", asking about a restart"));
    if (window)
        SendMessageW(window, silent ? WM_CLOSE : WM_INSTALL_FINISHED, 0, 0);
}
} // namespace

void ResetEndOfRun() {
    runEnded = false;
}

bool RunEnded() {
    return runEnded.load();
}

void EndRunOnce() {
    if (!runEnded.exchange(true))
        EndRun();
}
