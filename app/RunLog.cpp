#include "app/RunLog.h"

#include "app/LibraryFailureMessage.h"

#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "setup/SetupHelper.h"
#include <windows.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// "1.2.3.4" from the program's own version resource; empty when it has none.
std::wstring ProgramVersion() {
    // A null module means the running program itself. Each step is taken only if the one before it
    // succeeded, so a missing resource ends in a null pointer and size 0.
    HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL data = info ? LoadResource(nullptr, info) : nullptr;
    const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
    DWORD size = info ? SizeofResource(nullptr, info) : 0;
    if (!bytes)
        return std::wstring();
    // The fixed part follows the block's key, aligned to 4 bytes; found by its signature.
    for (DWORD at = 0; at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO fixed;
        memcpy(&fixed, bytes + at, sizeof fixed);
        if (fixed.dwSignature != VS_FFI_SIGNATURE)
            continue;
        return std::to_wstring(HIWORD(fixed.dwFileVersionMS)) + L"." +
               std::to_wstring(LOWORD(fixed.dwFileVersionMS)) + L"." +
               std::to_wstring(HIWORD(fixed.dwFileVersionLS)) + L"." +
               std::to_wstring(LOWORD(fixed.dwFileVersionLS));
    }
    return std::wstring();
}

// The version Windows reports to the kernel's own callers, which no compatibility shim alters.
std::wstring WindowsVersion() {
    typedef LONG(WINAPI * RtlGetVersionFn)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                                  reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                            : nullptr;
    OSVERSIONINFOW v = {};
    v.dwOSVersionInfoSize = sizeof v;
    if (!getVersion || getVersion(&v) != 0)
        return L"unknown";
    return std::to_wstring(v.dwMajorVersion) + L"." + std::to_wstring(v.dwMinorVersion) +
           L" build " + std::to_wstring(v.dwBuildNumber);
}

std::wstring ArchitectureName(WORD architecture) {
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return L"x86";
    case PROCESSOR_ARCHITECTURE_AMD64:
        return L"x64";
    case PROCESSOR_ARCHITECTURE_IA64:
        return L"IA64";
    case 12: // PROCESSOR_ARCHITECTURE_ARM64
        return L"ARM64";
    default:
        return L"architecture " + std::to_wstring(architecture);
    }
}
bool silentCourse = false;

// digits is a minimum width, filled with zeros: 0x1A gives "0x0000001A" with 8 and "0x1A" with 1.
std::wstring Hex(ULONG_PTR value, int digits) {
    wchar_t text[24];
    swprintf(text, 24, L"0x%0*lX", digits, static_cast<unsigned long>(value));
    return text;
}

LONG WINAPI CrashLine(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    const DWORD code = record ? record->ExceptionCode : 0;
    void* address = record ? record->ExceptionAddress : nullptr;
    HMODULE module = nullptr;
    std::wstring where = L"at " + Hex(reinterpret_cast<ULONG_PTR>(address), 8);
    if (address &&
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module) &&
        module) {
        const std::wstring name = ModuleFileName(module);
        where += L" in " + (name.empty() ? std::wstring(L"an unnamed module") : name) + L" +" +
                 Hex(reinterpret_cast<ULONG_PTR>(address) - reinterpret_cast<ULONG_PTR>(module), 1);
    } else {
        where += L" outside every module";
    }
    Log::Write(L"crash: exception " + Hex(code, 8) + L" " + where);
    // A library of the distribution that crashes ends the installer in both courses.
    LibraryCall::FailCurrent(LibraryFailure::Crashed);
    if (silentCourse)
        TerminateProcess(GetCurrentProcess(), RUN_FAILED);
    return EXCEPTION_CONTINUE_SEARCH;
}

// An abort inside a library call (an exception that left the library ends in one) ends the
// installer as any other end of the process there; elsewhere abort goes on as without it.
void OnAbort(int) {
    LibraryCall::FailCurrent(LibraryFailure::Ended);
}

// The window course tells the user before the process ends.
void EndWithMessage(LibraryFailure what, const LibraryCallInfo& call) {
    ShowLibraryFailure(what, call);
    LibraryCall::EndProcess(what, call);
}
} // namespace

void InstallCrashLine(bool silent) {
    silentCourse = silent;
    SetUnhandledExceptionFilter(CrashLine);
    LibraryCall::SetFailureHandler(silent ? nullptr : EndWithMessage);
    // The run-time library's own abort box would hold up the silent course; the window course
    // shows its own message.
    _set_error_mode(_OUT_TO_STDERR);
    signal(SIGABRT, OnAbort);
}

void StartRunLog(const std::wstring& logFile) {
    Log::Start(logFile);
    const std::wstring version = ProgramVersion();
    Log::Write(L"Tidepoint Setup " + (version.empty() ? std::wstring(L"(no version)") : version) +
               L", process " + std::to_wstring(GetCurrentProcessId()));
    Log::Write(L"command line: " + std::wstring(GetCommandLineW()));
    SYSTEM_INFO native = {};
    GetNativeSystemInfo(&native);
    Log::Write(L"Windows " + WindowsVersion() + L", " +
               ArchitectureName(native.wProcessorArchitecture) + L" (" +
               (SetupHelper::Is64BitWindows() ? L"64-bit Windows" : L"32-bit Windows") + L")");
    Log::Write(L"distribution folder: " + SetupHelper::ExecutableFolder());
}

// Result and exit code are both written because they can differ: wWinMain ends an interactive run
// with 0 even when RunResult() is RUN_FAILED.
void LogRunEnd(bool silent, int exitCode) {
    Log::Write(std::wstring(silent ? L"silent" : L"interactive") + L" course ended: result " +
               std::to_wstring(SetupHelper::RunResult()) + L", exit code " +
               std::to_wstring(exitCode));
}
