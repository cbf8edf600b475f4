#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "setup/Catalogue.h"
#include "setup/EngineState.h"
#include "setup/InstalledState.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include "setup/RunningSetupMark.h"
#include "setup/EndOfRun.h"
#include "setup/RunResult.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SentMessageWait.h"
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace {
PackageDoneCallback storedCallback = nullptr;
std::atomic<HWND> mainWindow{nullptr};
std::atomic<bool> anyFailed{false};
std::atomic<bool> restartRequired{false};
std::atomic<bool> anotherInstallation{false};
std::atomic<bool> runFinished{false};
std::atomic<bool> stopRequested{false};
// Manual-reset event set by RequestStop; ends the waits of the worker at once.
UniqueHandle stopEvent;
// Stays open after the worker has ended, until the next start; Running tells the two cases apart
// by testing the handle.
UniqueHandle workerThread;
// Lets WaitForWorker and RunCommand recognise a call made on the worker itself.
DWORD workerThreadId = 0;

constexpr DWORD PauseBetweenPackages = 1000;

// Created on first use. Being manual-reset, it stays set after a stop, so later waits end at once
// too, until StartInstall resets it.
HANDLE StopEvent() {
    if (!stopEvent)
        stopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return stopEvent.get();
}

// The worker's own copy of the catalogue: DestroyInstance may release the table at any time.
struct RunTable {
    std::vector<PackageInfo> records;
};

bool Stopping() {
    return stopRequested.load();
}

// Environment references such as %TEMP% expanded as the command interpreter would have.
bool ExpandArguments(const std::wstring& arguments, std::wstring& expanded) {
    if (arguments.empty()) {
        expanded.clear();
        return true;
    }
    // The first call returns the size needed, terminator included.
    DWORD needed = ExpandEnvironmentStringsW(arguments.c_str(), nullptr, 0);
    if (needed == 0)
        return false;
    std::vector<wchar_t> buffer(needed + 1);
    DWORD n = ExpandEnvironmentStringsW(arguments.c_str(), buffer.data(), needed + 1);
    // A larger count than the buffer means the environment changed between the two calls, so the
    // text is not usable.
    if (n == 0 || n > needed + 1)
        return false;
    expanded.assign(buffer.data());
    return true;
}

enum class PackageOutcome { Succeeded, Failed, AnotherInstallation, Abandoned };

// The remainder is padded to three digits: 61005 ms becomes "61.005 s".
std::wstring Seconds(DWORD milliseconds) {
    wchar_t text[32];
    swprintf(text, 32, L"%lu.%03lu s", static_cast<unsigned long>(milliseconds / 1000),
             static_cast<unsigned long>(milliseconds % 1000));
    return text;
}

std::wstring PackageName(const PackageInfo& r) {
    return L"package \"" + std::wstring(r.Name) + L"\"";
}

PackageOutcome RunSetup(const PackageInfo& r) {
    if (!r.Command[0]) {
        Log::Write(PackageName(r) + L": failed, it has no setup command");
        return PackageOutcome::Failed;
    }
    Log::Write(PackageName(r) + L": running its setup");
    CommandOutcome outcome = SetupHelper::RunCommand(r.Command);
    if (outcome.Abandoned) {
        Log::Write(PackageName(r) + L": stop requested after " + Seconds(outcome.Milliseconds) +
                   L", no longer waiting for process " + std::to_wstring(outcome.ProcessId));
        return PackageOutcome::Abandoned;
    }
    if (!outcome.Started) {
        Log::Write(PackageName(r) + L": failed, its setup could not be run");
        return PackageOutcome::Failed;
    }
    const std::wstring ended = PackageName(r) + L": process " + std::to_wstring(outcome.ProcessId) +
                               L" ended after " + Seconds(outcome.Milliseconds) +
                               L" with exit code " + std::to_wstring(outcome.ExitCode);
    if (outcome.ExitCode == 0) {
        Log::Write(ended + L" (succeeded)");
        return PackageOutcome::Succeeded;
    }
    if (outcome.ExitCode == SETUP_RESTART_REQUIRED || outcome.ExitCode == SETUP_RESTART_INITIATED) {
        Log::Write(ended + L" (succeeded, restart " +
                   (outcome.ExitCode == SETUP_RESTART_REQUIRED ? L"required)" : L"initiated)"));
        engine_state::NoteRestartRequired();
        return PackageOutcome::Succeeded;
    }
    if (outcome.ExitCode == SETUP_ALREADY_RUNNING) {
        Log::Write(ended + L" (failed, another installation is in progress)");
        return PackageOutcome::AnotherInstallation;
    }
    Log::Write(ended + L" (failed)");
    return PackageOutcome::Failed;
}

PackageOutcome DeployLauncher() {
    std::wstring source;
    std::wstring launcher = SetupHelper::FindLauncherFolder();
    if (launcher.empty()) {
        Log::Write(L"launcher deployment: failed, no launcher folder in the distribution folder");
        return PackageOutcome::Failed;
    }
    if (!FormatBounded(source, L"%s\\%s", {SetupHelper::ExecutableFolder(), launcher})) {
        Log::Write(L"launcher deployment: failed, the path of its folder is too long");
        return PackageOutcome::Failed;
    }
    Log::Write(L"launcher deployment from " + source);
    // The deployment is one step: once begun it is finished, also when a stop is requested.
    return SetupHelper::DeployLauncher(source) ? PackageOutcome::Succeeded : PackageOutcome::Failed;
}

} // namespace

// Rethrows the current exception to learn its type. With no exception being handled, the bare
// throw would end the program, hence the need to call it inside a catch block.
std::wstring engine_state::CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        std::string what = e.what();
        int n =
            MultiByteToWideChar(CP_UTF8, 0, what.data(), static_cast<int>(what.size()), nullptr, 0);
        // The message is taken as UTF-8; when it is empty or cannot be measured, the quotes stay
        // empty.
        std::wstring text(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_UTF8, 0, what.data(), static_cast<int>(what.size()), &text[0],
                                n);
        return L"exception \"" + text + L"\"";
    } catch (...) {
        return L"an exception of unknown type";
    }
}

namespace {

// A package that found another installation in progress fails without making the run fail:
// the run's result tells the caller to try again later.
void Report(const PackageInfo& r, bool succeeded, bool anotherInstallation = false) {
    if (anotherInstallation)
        engine_state::NoteAnotherInstallation();
    else if (!succeeded)
        engine_state::NoteFailure();
    if (storedCallback)
        storedCallback(r.IniPath, succeeded ? PACKAGE_SUCCEEDED : PACKAGE_FAILED);
}

enum class PackageStep {
    // Found installed: only reported.
    FoundInstalled,
    // Its setup ran or the launcher was deployed (or it failed on the way).
    Handled,
    // A stop was requested during its setup: the run ends here.
    Abandoned,
};

// One package: the installed test, the setup or the deployment, the row and the callback.
PackageStep HandlePackage(const PackageInfo& r, int i) {
    InstalledState state = PackageInstalledState(r);
    if (state == InstalledState::Installed) {
        bool entryOk = LauncherEntryUsable(r.IniPath);
        Log::Write(PackageName(r) + (entryOk ? L": installed already"
                                             : L": installed already, but its launcher entry "
                                               L"cannot be built: failed"));
        if (!entryOk)
            LayoutLink::UpdateStatus(STATUS_FAILED, i);
        Report(r, entryOk);
        return PackageStep::FoundInstalled;
    }
    LayoutLink::UpdateStatus(STATUS_INSTALLING, i);
    PackageOutcome outcome = PackageOutcome::Failed;
    if (state == InstalledState::Unusable)
        Log::Write(PackageName(r) + L": failed, its installed test cannot be made");
    else if (wcscmp(r.Name, LauncherPackageName) != 0)
        outcome = RunSetup(r);
    else
        outcome = DeployLauncher();
    if (outcome == PackageOutcome::Abandoned)
        return PackageStep::Abandoned;
    bool succeeded = outcome == PackageOutcome::Succeeded;
    if (succeeded && !LauncherEntryUsable(r.IniPath)) {
        Log::Write(PackageName(r) + L": failed, its launcher entry cannot be built");
        succeeded = false;
    }
    LayoutLink::UpdateStatus(succeeded ? STATUS_DONE : STATUS_FAILED, i);
    Report(r, succeeded, outcome == PackageOutcome::AnotherInstallation);
    return PackageStep::Handled;
}

// The pause after a package installed in this run; true when a stop ended it.
bool PauseAfter(const PackageInfo& r) {
    Log::Write(L"pause of " + Seconds(PauseBetweenPackages) + L" after " + PackageName(r));
    return WaitForSingleObject(StopEvent(), PauseBetweenPackages) == WAIT_OBJECT_0;
}

// True when an exception reached the worker during this run.
bool InstallWorker(RunTable& table) {
    const int count = static_cast<int>(table.records.size());
    Log::Write(L"install run of " + std::to_wstring(count) + L" packages");
    bool faulted = false;
    int handled = 0;
    for (int i = 0; i < count && !Stopping(); ++i) {
        const PackageInfo& r = table.records[i];
        PackageStep step = PackageStep::Handled;
        try {
            step = HandlePackage(r, i);
            if (step == PackageStep::Abandoned)
                break;
        } catch (...) {
            // Whatever reached here, from this thread or carried back from the window's, fails
            // this package; the run goes on with the next one and ends as usual.
            faulted = true;
            Log::Write(PackageName(r) + L": failed, " + engine_state::CurrentExceptionText());
            engine_state::NoteFailure();
            try {
                LayoutLink::UpdateStatus(STATUS_FAILED, i);
            } catch (...) {
                Log::Write(PackageName(r) + L": its row could not be updated, " +
                           engine_state::CurrentExceptionText());
            }
        }
        ++handled;
        // A package found installed took no time: nothing to pause for.
        if (step != PackageStep::FoundInstalled && PauseAfter(r))
            break;
    }
    // The stop itself is in the run's record (RunResult).
    if (handled < count)
        Log::Write(L"install run stopped after " + std::to_wstring(handled) + L" of " +
                   std::to_wstring(count) + L" packages");
    return faulted;
}

DWORD WINAPI WorkerMain(void* parameter) {
    // Takes over the table from StartInstall and frees it when the worker ends.
    std::unique_ptr<RunTable> table(static_cast<RunTable*>(parameter));
    // Starts as true, so an exception that leaves InstallWorker itself also leads to the end of
    // the run below.
    bool faulted = true;
    try {
        faulted = InstallWorker(*table);
    } catch (...) {
        Log::Write(L"install run failed, " + engine_state::CurrentExceptionText());
        engine_state::NoteFailure();
    }
    // A run an exception went through may not have reached its end in the callback: it still
    // ends as usual, unless a stop was requested.
    if (faulted && !SetupHelper::StopRequested())
        EndRunOnce();
    return 0;
}
} // namespace

// For /c "D:\P\setup.exe" /S the program is D:\P\setup.exe and the arguments are " /S", the
// leading blank kept. RunCommand relies on that blank when it joins the two again. Text without
// the exact prefix, without a closing quote or with an empty program is refused, and the outputs
// stay as they were.
bool SplitSetupCommand(const std::wstring& parameters, std::wstring& program,
                       std::wstring& arguments) {
    const std::wstring prefix = L"/c \"";
    if (parameters.compare(0, prefix.size(), prefix) != 0)
        return false;
    size_t close = parameters.find(L'"', prefix.size());
    if (close == std::wstring::npos || close == prefix.size())
        return false;
    program = parameters.substr(prefix.size(), close - prefix.size());
    arguments = parameters.substr(close + 1);
    return true;
}

namespace engine_state {
void NoteFailure() {
    anyFailed = true;
}
void NoteRestartRequired() {
    restartRequired = true;
}
void NoteAnotherInstallation() {
    anotherInstallation = true;
}
void NoteRunFinished() {
    runFinished = true;
}
void ResetRunResult() {
    anyFailed = false;
    restartRequired = false;
    anotherInstallation = false;
    runFinished = false;
}
} // namespace engine_state

void SetupHelper::SetMainWindow(HWND window) {
    mainWindow = window;
}
HWND SetupHelper::MainWindow() {
    return mainWindow.load();
}

int SetupHelper::RunResult() {
    RunRecord record;
    record.Failed = anyFailed;
    record.AnotherInstallation = anotherInstallation;
    record.RestartRequired = restartRequired;
    // A stop asked for once the end message is on its way changes nothing: the run is over.
    record.Stopped = stopRequested && !runFinished;
    return DecideRunResult(record);
}

void SetupHelper::NoteStartupFailure() {
    engine_state::NoteFailure();
}

void SetupHelper::RequestStop() {
    // Once the end of the run has begun, its own steps tell what a stop skips.
    if (!stopRequested.exchange(true) && !RunEnded() && Running())
        Log::Write(L"stop requested during the run");
    SetEvent(StopEvent());
}

bool SetupHelper::StopRequested() {
    return stopRequested.load();
}

bool SetupHelper::Running() {
    // A wait of zero only tests the thread: a timeout means that it has not ended yet.
    return workerThread && WaitForSingleObject(workerThread.get(), 0) == WAIT_TIMEOUT;
}

bool SetupHelper::RunFinished() {
    return runFinished.load();
}

bool SetupHelper::WaitForWorker(DWORD milliseconds) {
    if (!workerThread)
        return true;
    // The worker cannot wait for its own end (PackageDone's window work runs on it).
    if (GetCurrentThreadId() == workerThreadId)
        return false;
    return WaitHandlingSentMessages(workerThread.get(), milliseconds) == WAIT_OBJECT_0;
}

bool SetupHelper::StartInstall(PackageDoneCallback callback) {
    if (Running())
        return true;
    workerThread.reset();
    CreateDirectoryChain(InstallFolder());
    storedCallback = callback;
    stopRequested = false;
    ResetEvent(StopEvent());
    engine_state::ResetRunResult();
    // Packages the catalogue had no room for are not installed: the run cannot succeed whole.
    if (!engine_state::LeftOutFolders().empty())
        engine_state::NoteFailure();
    ResetPackageDone();
    ResetEndOfRun();
    auto table = std::make_unique<RunTable>();
    if (Packages)
        table->records.assign(Packages, Packages + PackageCount);
    workerThread.reset(CreateThread(nullptr, 0, WorkerMain, table.get(), 0, &workerThreadId));
    if (!workerThread) {
        Log::Write(L"install run could not start its worker thread: " +
                   Log::ErrorText(GetLastError()));
        return false;
    }
    table.release();
    return true;
}

CommandOutcome SetupHelper::RunCommand(const std::wstring& parameters) {
    CommandOutcome outcome;
    std::wstring program, arguments, expanded;
    if (parameters.size() > MAX_TEXT_LENGTH || !SplitSetupCommand(parameters, program, arguments)) {
        Log::Write(L"setup command not usable: " + parameters);
        return outcome;
    }
    if (!ExpandArguments(arguments, expanded)) {
        Log::Write(L"setup arguments could not be expanded: " + arguments + L": " +
                   Log::ErrorText(GetLastError()));
        return outcome;
    }
    // The program's own path, quoted, then its arguments; no command interpreter in between.
    std::wstring commandLine = L"\"" + program + L"\"" + expanded;
    // The log gives the command as the description file has it: expanded, a variable may hold
    // a secret.
    const std::wstring logged = L"\"" + program + L"\"" + arguments;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    const DWORD start = GetTickCount();
    // Suspended until it holds the mark of a running setup, which outlives this installer.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &si, &pi)) {
        Log::Write(L"could not start " + logged + L": " + Log::ErrorText(GetLastError()));
        return outcome;
    }
    UniqueHandle process(pi.hProcess);
    UniqueHandle thread(pi.hThread);
    RunningSetupMark::GiveTo(process.get());
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        Log::Write(L"could not start " + logged + L": " + Log::ErrorText(GetLastError()));
        TerminateProcess(process.get(), 1);
        return outcome;
    }
    outcome.Started = true;
    outcome.ProcessId = pi.dwProcessId;
    Log::Write(L"started process " + std::to_wstring(pi.dwProcessId) + L": " + logged);
    // A stop request concerns the run: only the run's own worker gives up its wait.
    const bool stoppable = Running() && GetCurrentThreadId() == workerThreadId;
    HANDLE waits[2] = {process.get(), StopEvent()};
    DWORD r = WaitForMultipleObjects(stoppable ? 2 : 1, waits, FALSE, INFINITE);
    outcome.Milliseconds = GetTickCount() - start;
    if (r == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(process.get(), &code)) {
            outcome.ExitCode = code;
        } else {
            Log::Write(L"exit code of process " + std::to_wstring(pi.dwProcessId) +
                       L" not readable: " + Log::ErrorText(GetLastError()));
            outcome.Started = false;
        }
    } else if (r == WAIT_OBJECT_0 + 1) {
        outcome.Abandoned = true;
    } else {
        Log::Write(L"wait for process " + std::to_wstring(pi.dwProcessId) + L" failed: " +
                   Log::ErrorText(GetLastError()));
        outcome.Abandoned = true;
    }
    return outcome;
}
