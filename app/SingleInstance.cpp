#include "app/SingleInstance.h"

#include "lang/BrMultiLangDll.h"
#include "platform/Log.h"
#include "platform/TApplication.h"
#include "setup/RunningSetupMark.h"

namespace {
const wchar_t* const MutexName = L"Global\\BRUX Tidepoint Setup";
const wchar_t* const MainCaption = L"Install Tidepoint Software";

// The running installer's main window when it is shown (a silent run keeps its hidden).
HWND ShownInstallerWindow() {
    HWND found = nullptr;
    const DWORD self = GetCurrentProcessId();
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, MainCaption); w;
         w = FindWindowExW(nullptr, w, nullptr, MainCaption)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid != self && IsWindowVisible(w)) {
            found = w;
            break;
        }
    }
    return found;
}

void Say(const wchar_t* text) {
    const std::wstring shown = TranslateText(text);
    MessageBoxW(nullptr, shown.c_str(), Application->Title().c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}
} // namespace

SingleInstance::SingleInstance() {
    HANDLE h = CreateMutexW(nullptr, FALSE, MutexName);
    const DWORD error = GetLastError();
    mutex_.reset(h);
    if (!mutex_) {
        // Access denied: it exists, made by an installer of another user. Without any mutex at
        // all the installer runs unguarded rather than not at all.
        held_ = error != ERROR_ACCESS_DENIED;
        return;
    }
    // Existing is not running: only an owner is.
    const DWORD taken = WaitForSingleObject(mutex_.get(), 0);
    owned_ = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
    abandoned_ = taken == WAIT_ABANDONED;
    held_ = owned_;
    if (!held_)
        mutex_.reset();
}

SingleInstance::~SingleInstance() {
    Release();
}

void SingleInstance::Release() {
    if (owned_)
        ReleaseMutex(mutex_.get());
    owned_ = false;
    mutex_.reset();
}

int DeferToRunningInstaller(bool silent) {
    if (silent)
        return RUN_ALREADY_RUNNING;
    if (HWND w = ShownInstallerWindow()) {
        if (IsIconic(w))
            ShowWindow(w, SW_RESTORE);
        SetForegroundWindow(w);
        return 0;
    }
    Say(L"Another installation is in progress.");
    return 0;
}

bool BeginTurn(SingleInstance& running, bool silent, int& exitCode) {
    if (running.Abandoned())
        Log::Write(L"installer lock: left by an installer that ended without releasing it, taken");
    if (!RunningSetupMark::Present())
        return true;
    running.Release();
    exitCode = silent ? RUN_ALREADY_RUNNING : 0;
    Log::Write(L"installing nothing: a setup started by an earlier installer is still running; "
               L"exit code " +
               std::to_wstring(exitCode));
    if (!silent)
        Say(L"A setup started by an earlier installation is still running. Try again once it "
            L"has ended.");
    return false;
}
