#include "app/SessionEnd.h"

#include "lang/BrMultiLangDll.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "setup/SetupHelper.h"

#include <string>

namespace {
constexpr DWORD DefaultWaitToKill = 5000;
constexpr DWORD Margin = 500;

DWORD WaitToKillTimeout() {
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof text[0];
    DWORD type = 0;
    RegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE,
                      key.put()) != ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), L"WaitToKillAppTimeout", nullptr, &type,
                         reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return DefaultWaitToKill;
    wchar_t* end = nullptr;
    const unsigned long value = wcstoul(text, &end, 10);
    return end != text && *end == L'\0' ? static_cast<DWORD>(value) : DefaultWaitToKill;
}
} // namespace

DWORD SessionEnd::WaitLimit() {
    const DWORD timeout = WaitToKillTimeout();
    return timeout > Margin ? timeout - Margin : 0;
}

namespace {
// A run whose work is over (the restart prompt, the pause after its last package) holds nothing
// up: the restart it asks for itself must not be refused.
bool InRun() {
    return SetupHelper::Running() && !SetupHelper::RunFinished();
}
} // namespace

bool SessionEnd::Query(HWND window) {
    if (!InRun()) {
        Log::Write(L"main window: Windows asks to end the session: agreed");
        return true;
    }
    const std::wstring reason = TranslateText(L"Installing Tidepoint software.");
    const bool given = ShutdownBlockReasonCreate(window, reason.c_str()) != FALSE;
    Log::Write(L"main window: Windows asks to end the session during the run: refused, the run "
               L"goes on (" +
               (given ? L"reason given: " + reason
                      : L"reason not taken: " + Log::ErrorText(GetLastError())) +
               L")");
    return false;
}

bool SessionEnd::Ended(HWND window, bool ending) {
    if (!ending) {
        Log::Write(L"main window: the end of the session was cancelled");
        ShutdownBlockReasonDestroy(window);
        return !SetupHelper::Running();
    }
    if (!InRun()) {
        Log::Write(L"main window: the session ends");
        return true;
    }
    const DWORD limit = WaitLimit();
    Log::Write(L"main window: the session ends during the run: stopping it, waiting up to " +
               std::to_wstring(limit) + L" ms for the step in hand");
    SetupHelper::RequestStop();
    const DWORD start = GetTickCount();
    const bool stopped = SetupHelper::WaitForWorker(limit);
    Log::Write(stopped ? L"main window: the run stopped after its step in hand, " +
                             std::to_wstring(GetTickCount() - start) + L" ms after the session end"
                       : L"main window: the step in hand did not end within " +
                             std::to_wstring(limit) + L" ms");
    return stopped;
}
