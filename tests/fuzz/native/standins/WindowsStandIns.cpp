// The stand-in Windows calls: nothing to open, load or read.
#include <windows.h>

namespace {
thread_local DWORD lastError = 0;
}

extern "C" {
// The module header the linker gives every Windows module.
IMAGE_DOS_HEADER __ImageBase = {};

void SetLastError(DWORD error) {
    lastError = error;
}
DWORD GetLastError() {
    return lastError;
}
HANDLE CreateFileW(const wchar_t*, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    lastError = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
}
BOOL GetFileSizeEx(HANDLE, LARGE_INTEGER*) {
    return FALSE;
}
BOOL ReadFile(HANDLE, void*, DWORD, DWORD* read, void*) {
    if (read)
        *read = 0;
    return FALSE;
}
BOOL CloseHandle(HANDLE) {
    return TRUE;
}
HMODULE GetModuleHandleW(const wchar_t*) {
    return nullptr;
}
FARPROC GetProcAddress(HMODULE, const char*) {
    return nullptr;
}
DWORD GetModuleFileNameW(HMODULE, wchar_t* buffer, DWORD size) {
    if (buffer && size)
        buffer[0] = 0;
    return 0;
}
HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}
void GetSystemInfo(SYSTEM_INFO* info) {
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
}
DWORD GetPrivateProfileStringW(const wchar_t*, const wchar_t*, const wchar_t* fallback,
                               wchar_t* buffer, DWORD size, const wchar_t*) {
    DWORD n = 0;
    while (fallback && fallback[n] && n + 1 < size) {
        buffer[n] = fallback[n];
        ++n;
    }
    if (size)
        buffer[n] = 0;
    return n;
}
}
