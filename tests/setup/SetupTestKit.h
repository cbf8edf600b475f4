// Throwaway kits, machine-state cleaning and a recording window link for the engine's tests.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "setup/Folders.h"
#include "setup/SetupHelper.h"
#include "tests/support/TestFiles.h"

class UiThread;

namespace setuptest {

// Files, folders and their removal: tests/support/TestFiles.h.
std::wstring FixtureDir(); // with trailing "\"
std::wstring TempRoot();   // with trailing "\"

// The text of a package's BruxSetup.ini.
struct Description {
    std::wstring Name, Version, Path, Icon, ExecuteName, SilentInstallRun, Version1RegistryPath;
    std::wstring Text() const;
};

// A kit folder below the temp folder, removed again at the end.
class TestKit {
public:
    explicit TestKit(const std::wstring& name);
    ~TestKit();
    const std::wstring& Folder() const { return folder_; } // ends in "\"
    // A package folder with BruxSetup.ini, probe library (variant "yes", "no", "highbyte",
    // "noexport", or "" for none) and, when behaviour is not null, setup.exe with behaviour.ini.
    std::wstring AddPackage(const std::wstring& folder, const Description& d,
                            const wchar_t* probe = L"yes", const wchar_t* behaviour = L"");
    void AddFile(const std::wstring& relative, const std::wstring& text);
    void AddFolder(const std::wstring& relative);
    void CopyFixture(const std::wstring& fixture, const std::wstring& relative);
    void WriteInstallerIni(const std::wstring& version);
    // Makes this kit the engine's executable folder and fills the catalogue from it.
    void Catalogue() const;

private:
    std::wstring folder_;
};

// Registry and files the engine writes, removed: each run-level test starts from nothing.
void CleanMachineState();

// A key below HKLM in the given view (KEY_WOW64_32KEY or KEY_WOW64_64KEY).
bool KeyInView(const std::wstring& key, REGSAM view);
void CreateKey32(const std::wstring& key);
std::wstring ReadString32(const std::wstring& key, const wchar_t* value);

std::wstring InstallFolderPath(); // Program Files (32-bit) \BRUX\Tidepoint
std::wstring LauncherIni();       // ...\TidepointLauncher.ini
std::wstring SetupInfoIni();      // ...\TidepointLauncherSetupInfo.ini
std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key);
std::vector<std::wstring> SectionKeys(const std::wstring& file, const wchar_t* section);

// One call that reached the window side.
struct LinkCall {
    enum Kind { Status, Progress, Destroy, MainFinished, MainClose } kind;
    int a = 0, b = 0;
    DWORD thread = 0;
    // Launcher INI "Count" when the call was handled: shows what the worker had done by then.
    std::wstring countAtCall;
};

// The tests' window side: the LayoutLink functions carry their calls onto the test thread with
// the platform's synchronous call and record them; a main window records WM_INSTALL_FINISHED
// and WM_CLOSE.
class Recorder {
public:
    Recorder();
    ~Recorder();
    HWND MainWindow() const { return main_; }
    const ::UiThread& Ui() const { return *uiThread_; }
    const std::vector<LinkCall>& Calls() const { return calls_; }
    DWORD UiThreadId() const { return ui_; }
    // Starts the run with PackageDone and handles the worker's calls until it ends.
    bool RunToEnd(DWORD timeoutMs = 100000);
    static Recorder* Current();
    void Record(LinkCall call);
    // Runs on the user-interface thread after each recorded call.
    std::function<void(const LinkCall&)> OnCall;

private:
    std::unique_ptr<::UiThread> uiThread_;
    HWND main_ = nullptr;
    DWORD ui_ = 0;
    std::vector<LinkCall> calls_;
};

std::vector<LinkCall> StatusCalls(const std::vector<LinkCall>& calls);

} // namespace setuptest
