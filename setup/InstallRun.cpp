#include "setup/SetupHelper.h"
#include "setup/Catalogue.h"
#include "setup/EngineState.h"
#include "setup/InstalledState.h"
#include "setup/LayoutLink.h"
#include "setup/PackageDone.h"
#include <atomic>
#include <memory>
#include <vector>

namespace {
PackageDoneCallback storedCallback = nullptr;
std::atomic<HWND> mainWindow{nullptr};
std::atomic<bool> anyFailed{false};
std::atomic<bool> restartRequired{false};
std::atomic<bool> stopRequested{false};
// Manual-reset event set by RequestStop; ends the waits of the worker at once.
HANDLE stopEvent = nullptr;
HANDLE workerThread = nullptr;
DWORD workerThreadId = 0;

constexpr DWORD PauseBetweenPackages = 1000;

HANDLE StopEvent() {
    if (!stopEvent)
        stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return stopEvent;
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
    DWORD needed = ExpandEnvironmentStringsW(arguments.c_str(), nullptr, 0);
    if (needed == 0)
        return false;
    std::vector<wchar_t> buffer(needed + 1);
    DWORD n = ExpandEnvironmentStringsW(arguments.c_str(), buffer.data(), needed + 1);
    if (n == 0 || n > needed + 1)
        return false;
    expanded.assign(buffer.data());
    return true;
}

enum class PackageOutcome { Succeeded, Failed, Abandoned };

PackageOutcome RunSetup(const PackageInfo& r) {
    if (!r.Command[0])
        return PackageOutcome::Failed;
    CommandOutcome outcome = SetupHelper::RunCommand(r.Command);
    if (outcome.Abandoned)
        return PackageOutcome::Abandoned;
    if (!outcome.Started)
        return PackageOutcome::Failed;
    if (outcome.ExitCode == 0)
        return PackageOutcome::Succeeded;
    if (outcome.ExitCode == SETUP_RESTART_REQUIRED || outcome.ExitCode == SETUP_RESTART_INITIATED) {
        engine_state::NoteRestartRequired();
        return PackageOutcome::Succeeded;
    }
    return PackageOutcome::Failed;
}

PackageOutcome DeployLauncher() {
    std::wstring source;
    std::wstring launcher = SetupHelper::FindLauncherFolder();
    if (launcher.empty() ||
        !FormatBounded(source, L"%s\\%s", {SetupHelper::ExecutableFolder(), launcher}))
        return PackageOutcome::Failed;
    // The deployment is one step: once begun it is finished, also when a stop is requested.
    return SetupHelper::DeployLauncher(source) ? PackageOutcome::Succeeded : PackageOutcome::Failed;
}

void Report(const PackageInfo& r, bool succeeded) {
    if (!succeeded)
        engine_state::NoteFailure();
    if (storedCallback)
        storedCallback(r.IniPath, succeeded ? PACKAGE_SUCCEEDED : PACKAGE_FAILED);
}

void InstallWorker(RunTable& table) {
    const int count = static_cast<int>(table.records.size());
    int handled = 0;
    for (int i = 0; i < count && !Stopping(); ++i) {
        const PackageInfo& r = table.records[i];
        InstalledState state = PackageInstalledState(r);
        if (state == InstalledState::Installed) {
            bool entryOk = LauncherEntryUsable(r.IniPath);
            if (!entryOk)
                LayoutLink::UpdateStatus(STATUS_FAILED, i);
            Report(r, entryOk);
            ++handled;
            continue;
        }
        LayoutLink::UpdateStatus(STATUS_INSTALLING, i);
        PackageOutcome outcome = PackageOutcome::Failed;
        if (state == InstalledState::Unusable)
            outcome = PackageOutcome::Failed;
        else if (wcscmp(r.Name, LauncherPackageName) != 0)
            outcome = RunSetup(r);
        else
            outcome = DeployLauncher();
        if (outcome == PackageOutcome::Abandoned)
            break;
        bool succeeded = outcome == PackageOutcome::Succeeded && LauncherEntryUsable(r.IniPath);
        LayoutLink::UpdateStatus(succeeded ? STATUS_DONE : STATUS_FAILED, i);
        Report(r, succeeded);
        ++handled;
        if (WaitForSingleObject(StopEvent(), PauseBetweenPackages) == WAIT_OBJECT_0)
            break;
    }
    // A run stopped before its end did not install everything.
    if (handled < count)
        engine_state::NoteFailure();
}

DWORD WINAPI WorkerMain(void* parameter) {
    std::unique_ptr<RunTable> table(static_cast<RunTable*>(parameter));
    InstallWorker(*table);
    return 0;
}
} // namespace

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
void ResetRunResult() {
    anyFailed = false;
    restartRequired = false;
}
} // namespace engine_state

void SetupHelper::SetMainWindow(HWND window) {
    mainWindow = window;
}
HWND SetupHelper::MainWindow() {
    return mainWindow.load();
}

int SetupHelper::RunResult() {
    if (anyFailed)
        return RUN_FAILED;
    return restartRequired ? static_cast<int>(SETUP_RESTART_REQUIRED) : 0;
}

void SetupHelper::RequestStop() {
    stopRequested = true;
    SetEvent(StopEvent());
}

bool SetupHelper::StopRequested() {
    return stopRequested.load();
}

bool SetupHelper::Running() {
    return workerThread && WaitForSingleObject(workerThread, 0) == WAIT_TIMEOUT;
}

bool SetupHelper::WaitForWorker(DWORD milliseconds) {
    if (!workerThread)
        return true;
    // The worker cannot wait for its own end (PackageDone's window work runs on it).
    if (GetCurrentThreadId() == workerThreadId)
        return false;
    DWORD start = GetTickCount();
    while (true) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = milliseconds == INFINITE  ? INFINITE
                     : elapsed >= milliseconds ? 0
                                               : milliseconds - elapsed;
        DWORD r = MsgWaitForMultipleObjects(1, &workerThread, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        // Handles the messages sent to this thread; nothing posted is taken from the queue.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void SetupHelper::StartInstall(PackageDoneCallback callback) {
    if (Running())
        return;
    if (workerThread) {
        CloseHandle(workerThread);
        workerThread = nullptr;
    }
    CreateDirectoryChain(InstallFolder());
    storedCallback = callback;
    stopRequested = false;
    ResetEvent(StopEvent());
    engine_state::ResetRunResult();
    // Packages the catalogue had no room for are not installed: the run cannot succeed whole.
    if (!engine_state::LeftOutFolders().empty())
        engine_state::NoteFailure();
    ResetPackageDone();
    auto table = std::make_unique<RunTable>();
    if (Packages)
        table->records.assign(Packages, Packages + PackageCount);
    workerThread = CreateThread(nullptr, 0, WorkerMain, table.get(), 0, &workerThreadId);
    if (workerThread)
        table.release();
}

CommandOutcome SetupHelper::RunCommand(const std::wstring& parameters) {
    CommandOutcome outcome;
    std::wstring program, arguments, expanded;
    if (parameters.size() > MAX_TEXT_LENGTH || !SplitSetupCommand(parameters, program, arguments) ||
        !ExpandArguments(arguments, expanded))
        return outcome;
    // The program's own path, quoted, then its arguments; no command interpreter in between.
    std::wstring commandLine = L"\"" + program + L"\"" + expanded;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return outcome;
    CloseHandle(pi.hThread);
    outcome.Started = true;
    // A stop request concerns the run: only the run's own worker gives up its wait.
    const bool stoppable = Running() && GetCurrentThreadId() == workerThreadId;
    HANDLE waits[2] = {pi.hProcess, StopEvent()};
    DWORD r = WaitForMultipleObjects(stoppable ? 2 : 1, waits, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0) {
        DWORD code = 0;
        if (GetExitCodeProcess(pi.hProcess, &code))
            outcome.ExitCode = code;
        else
            outcome.Started = false;
    } else {
        outcome.Abandoned = true;
    }
    CloseHandle(pi.hProcess);
    return outcome;
}
