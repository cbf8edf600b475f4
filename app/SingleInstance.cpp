/*
 * Finds out through a named mutex whether another installer is running, and handles the start that
 * has to give way. The constructor settles the answer once and Held() repeats it. When it is
 * false, wWinMain calls DeferToRunningInstaller and ends with the code it returns.
 */
#include "app/SingleInstance.h"

#include "lang/BrMultiLangDll.h"
#include "platform/TApplication.h"

namespace {
const wchar_t* const MutexName = L"Global\\BRUX Tidepoint Setup";
const wchar_t* const MainCaption = L"Install Tidepoint Software";

// The running installer's main window when it is shown (a silent run keeps its hidden).
HWND ShownInstallerWindow() {
    HWND found = nullptr;
    const DWORD self = GetCurrentProcessId();
    // Each search resumes behind the last window found, so a hidden window or one of this process
    // with the same caption doesn't end it.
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
} // namespace

SingleInstance::SingleInstance() {
    HANDLE h = CreateMutexW(nullptr, FALSE, MutexName);
    // Read before any other call can change it. It matters after success too: for an existing
    // mutex the call returns a valid handle and sets ERROR_ALREADY_EXISTS.
    const DWORD error = GetLastError();
    mutex_.reset(h);
    // Access denied: it exists, made by an installer of another user.
    held_ = mutex_ ? error != ERROR_ALREADY_EXISTS : error != ERROR_ACCESS_DENIED;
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
    const std::wstring text = TranslateText(L"Another installation is in progress.");
    MessageBoxW(nullptr, text.c_str(), Application->Title().c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    return 0;
}
