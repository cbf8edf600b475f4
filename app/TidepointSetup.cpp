// Program entry of the installer.
#include <windows.h>

#include "app/DisplayScale.h"
#include "app/CheckCourse.h"
#include "app/CommandLine.h"
#include "app/DistributionCheck.h"
#include "app/DllSearch.h"
#include "app/LibraryFailureMessage.h"
#include "app/Layout.h"
#include "app/RunLog.h"
#include "app/SingleInstance.h"
#include "app/StartupAhead.h"
#include "app/TfrmInstallTidepoint.h"
#include "app/TfrmWarning.h"
#include "app/Usage.h"
#include "imaging/SkinPrefetch.h"
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TApplication.h"
#include "setup/SetupHelper.h"

namespace {
// The main window's skins decoded ahead while the window is built, and the steps that need no
// window run ahead beside it; both are over once the forms are built, or when start-up ends
// early. The prompt, built after the first paint, decodes its own skins then: held decoded
// from the start, they would add their pixels to the memory the first paint needs.
struct StartupWork {
    explicit StartupWork(bool silent) {
        // The silent course shows nothing, so it loads no skin.
        size_t mainWindow = 0;
        if (!silent) {
            const std::vector<std::wstring> files = Layout::SkinFiles();
            mainWindow = files.size();
            // For the scale the window will open at: the system's, that of the main monitor.
            const int dpi = DisplayScale::SystemDpi();
            SkinPrefetch::Start(
                files, SkinPrefetch::StartupWorkers(dpi, SkinPrefetch::UsableProcessors()), dpi);
        }
        StartupAhead::Start(mainWindow);
    }
    ~StartupWork() { Finish(); }
    static void Finish() {
        StartupAhead::Finish();
        SkinPrefetch::Finish();
    }
};
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    RestrictDllSearch();
    const CommandLine commandLine = ParseCommandLine(GetCommandLineW());
    using Course = CommandLine::CourseKind;
    switch (commandLine.Course) {
    case Course::ProbeChild:
        // A probe library of the distribution check, alone in this process.
        return RunProbeChild(commandLine.InternalArguments);
    case Course::LibraryFailureMessage:
        // The window course's word on a library that ended the installer.
        return RunLibraryFailureMessage(commandLine.InternalArguments);
    case Course::Help:
        return ShowUsage();
    case Course::Invalid:
        return RefuseCommandLine(commandLine);
    case Course::Check:
        // The check installs nothing, so it needs no turn of its own.
        return RunCheckCourse(commandLine);
    case Course::Interactive:
    case Course::Silent:
        break;
    }
    const bool silent = commandLine.Course == Course::Silent;
    SetupHelper::SetSilent(silent);
    // One installer per machine: a second one changes nothing, not even a log.
    SingleInstance running;
    if (!running.Held())
        return DeferToRunningInstaller(silent);
    StartRunLog(commandLine.LogFile);
    int deferred = 0;
    if (!BeginTurn(running, silent, deferred))
        return deferred;
    InstallCrashLine(silent);
    StartupWork work(silent);
    // The silent course never shows a message box.
    Application->SetQuiet(silent);
    try {
        Application->Initialize();
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm(frmInstallTidepoint);
        StartupAhead::Finish();
        // The prompt is built once the window is on screen, before any input is handled. The
        // silent course never shows it and builds none: nothing of start-up can fail once its
        // run has begun.
        if (silent)
            StartupWork::Finish();
        else
            Application->SetAfterFirstPaint([] {
                Application->CreateForm(frmWarning);
                StartupWork::Finish();
            });
        Application->Run();
    } catch (const Exception& e) {
        SetupHelper::NoteStartupFailure();
        Application->ShowException(e);
    } catch (...) {
        SetupHelper::NoteStartupFailure();
        Application->ShowException(Exception(L""));
    }
    // No static object may be destroyed under a running worker, and the result must be final.
    SetupHelper::WaitForWorker(INFINITE);
    const int exitCode = silent ? SetupHelper::RunResult() : RUN_SUCCEEDED;
    LogRunEnd(silent, exitCode);
    return exitCode;
}
