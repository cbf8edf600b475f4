// The setup engine: package catalogue, install run, launcher deployment and registration.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "setup/BoundedText.h"
#include "setup/ExitCodes.h"

extern const wchar_t* const LauncherPackageName;
extern const wchar_t* const ServerPackageName;
extern const wchar_t* const InstallSubfolder;
extern const wchar_t* const UninstallerFileName;
extern const wchar_t* const LauncherProductCode;
extern const wchar_t* const PublisherName;
extern const wchar_t* const EngineCommand32;
extern const wchar_t* const EngineCommand64;

constexpr int MaxPackages = 10;

// Modes of SetupHelper::WriteSetupInfo.
constexpr int SETUPINFO_FILELIST = 0x555;
constexpr int SETUPINFO_REGKEY = 0x666;
constexpr int SETUPINFO_GUID = 0x777;

// Exit codes of a setup that succeeded but needs a restart.
constexpr DWORD SETUP_RESTART_REQUIRED = 3010;
constexpr DWORD SETUP_RESTART_INITIATED = 1641;
// Exit code of a setup that found another installation in progress.
constexpr DWORD SETUP_ALREADY_RUNNING = 1618;

struct PackageInfo {
    wchar_t Name[PATH_BUFFER_UNITS];
    wchar_t Version[PATH_BUFFER_UNITS];
    wchar_t ExecuteName[PATH_BUFFER_UNITS];
    wchar_t Icon[PATH_BUFFER_UNITS];
    // "/c ", quoted setup path, the setup's arguments; empty when no command could be built.
    wchar_t Command[PATH_BUFFER_UNITS];
    wchar_t LauncherPath[PATH_BUFFER_UNITS];
    wchar_t FolderName[PATH_BUFFER_UNITS];
    wchar_t IniPath[PATH_BUFFER_UNITS];
    wchar_t Version1RegistryPath[PATH_BUFFER_UNITS];
};

// The catalogue: written by SetupHelper::FindPackages only, released by DestroyInstance.
extern PackageInfo* Packages;
extern int PackageCount;

// Completion callback of the install run: IniPath of the package and PACKAGE_SUCCEEDED or
// PACKAGE_FAILED.
typedef void (*PackageDoneCallback)(const wchar_t* IniPath, int flag);

// Outcome of starting and waiting for one setup program.
struct CommandOutcome {
    bool Started = false;
    // The run's worker gave up the wait because a stop was requested; the setup goes on by
    // itself.
    bool Abandoned = false;
    DWORD ExitCode = 0;
    DWORD ProcessId = 0;
    // From the start to the end of the wait.
    DWORD Milliseconds = 0;
};

class SetupHelper {
public:
    static SetupHelper* Instance();
    // Destroys the singleton and releases the catalogue; PackageCount keeps its value.
    static void DestroyInstance();

    // Catalogue: at most MaxPackages records, the launcher package always among them.
    static void FindPackages();
    // The suitable package folders left out for want of room, in enumeration order; a run with
    // any of them did not install the distribution whole.
    static const std::vector<std::wstring>& LeftOutFolders();
    static std::wstring NormalizeKeyPath(const std::wstring& path);
    static std::wstring FindLauncherFolder();
    // Returns true when the whole folder path exists afterwards.
    static bool CreateDirectoryChain(const std::wstring& path);

    // Support library and platform checks.
    static void InstallDriverService();
    static bool Is64BitWindows();

    // Install run. True when its worker runs (or one runs already); false when no worker thread
    // could be started (logged), so no run will come.
    static bool StartInstall(PackageDoneCallback callback);
    static CommandOutcome RunCommand(const std::wstring& parameters);

    // Launcher deployment and registration.
    // The launcher package folder copied into the install folder, every file checked there with
    // its size, then the "FileList" records; false when a file did not arrive whole.
    static bool CopyLauncherFiles(const std::wstring& sourceFolder);
    // The product key replaced (older versions go) and recorded.
    static bool RegisterProductKey(const std::wstring& sourceFolder);
    // False when the uninstaller could not be put in place (the install folder's copy then
    // stays) or the Uninstall entry was not written whole (it is removed again).
    static bool RegisterUninstall();
    // The old product key removed, CopyLauncherFiles, the product key's records,
    // RegisterUninstall, and only then the product key itself; when a step fails the product key
    // and the Uninstall entry this deployment wrote are removed, so the launcher does not count
    // as installed.
    static bool DeployLauncher(const std::wstring& sourceFolder);
    static bool RegisterInstaller();
    static void WriteSetupInfo(int mode, const std::wstring& value = std::wstring());
    static void DeleteKeyTree(const std::wstring& key);
    static bool CreateShortcut(const std::wstring& target);

    // Application side.
    // The main form's own window, which receives WM_INSTALL_FINISHED or WM_CLOSE.
    static void SetMainWindow(HWND window);
    static HWND MainWindow();
    // Silent course: set by the program's entry from its command line; false until then.
    static void SetSilent(bool silent);
    static bool Silent();
    // The folder whose sub-folders are the packages, ending in "\": the executable's folder
    // unless set here.
    static void SetExecutableFolder(const std::wstring& folder);
    static std::wstring ExecutableFolder();
    // The run's result from what it recorded (DecideRunResult): 1602 when it was stopped before
    // its end, 1603 when any package failed or the catalogue had no room for one, 1618 when a
    // setup found another installation in progress and none failed otherwise, 3010 when one
    // needs a restart, else 0 (already installed counts). Kept after DestroyInstance.
    static int RunResult();
    // Start-up failed: recorded as a failure of the run (RunResult 1603 unless stopped).
    static void NoteStartupFailure();
    // Asks the worker to end after the step it is in; it waits for no running setup.
    static void RequestStop();
    static bool StopRequested();
    // Waits for the worker to end, handling messages sent to this thread meanwhile, so calls
    // the worker carries onto this thread do not deadlock. True when no worker runs any more.
    static bool WaitForWorker(DWORD milliseconds);
    static bool Running();
    // The run's work is over: its end message is on its way or handled (the worker may still
    // wait for the restart prompt or pause after its last package).
    static bool RunFinished();

private:
    SetupHelper() = default;
};

// True for processor architectures of 64-bit Windows that run this program under emulation.
bool Is64BitArchitecture(WORD processorArchitecture);
