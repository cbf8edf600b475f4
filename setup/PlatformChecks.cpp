#include "setup/SetupHelper.h"
#include "platform/Log.h"
#include <shlobj.h>

bool Is64BitArchitecture(WORD processorArchitecture) {
    // ARM64 Windows runs x86 programs too, but counts as 32-bit here.
    return processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           processorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool SetupHelper::Is64BitWindows() {
    typedef void(WINAPI * GetNativeSystemInfoFn)(LPSYSTEM_INFO);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (!kernel)
        return false;
    auto getNative = reinterpret_cast<GetNativeSystemInfoFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")));
    if (!getNative)
        return false;
    SYSTEM_INFO info = {};
    getNative(&info);
    return Is64BitArchitecture(info.wProcessorArchitecture);
}

std::wstring ProgramFilesFolder() {
    wchar_t buffer[PATH_BUFFER_UNITS] = {};
    const wchar_t* name = SetupHelper::Is64BitWindows() ? L"ProgramW6432" : L"PROGRAMFILES";
    DWORD n = GetEnvironmentVariableW(name, buffer, PATH_BUFFER_UNITS);
    if (n == 0 || n >= PATH_BUFFER_UNITS)
        return std::wstring();
    return std::wstring(buffer, n);
}

std::wstring ProgramFiles32Folder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_PROGRAM_FILES, FALSE))
        return std::wstring();
    return buffer;
}

std::wstring InstallFolder() {
    std::wstring folder;
    std::wstring programFiles = ProgramFiles32Folder();
    if (programFiles.empty() || !FormatBounded(folder, L"%s\\%s", {programFiles, InstallSubfolder}))
        return std::wstring();
    return folder;
}

void SetupHelper::InstallDriverService() {
    std::wstring folder = ExecutableFolder();
    std::wstring path;
    if (!FormatBounded(path, L"%s\\IsSupported.dll", {folder})) {
        Log::Write(L"driver service: the support library's path is too long");
        return;
    }
    // Stays loaded until the program ends.
    HMODULE lib = LoadLibraryW(path.c_str());
    if (!lib) {
        Log::Write(L"driver service: support library " + path + L" not loaded: " +
                   Log::ErrorText(GetLastError()));
        return;
    }
    typedef void(__cdecl * InstallDriverServiceFn)(const wchar_t*);
    typedef unsigned long(__cdecl * ResultFn)(wchar_t*, int);
    auto install = reinterpret_cast<InstallDriverServiceFn>(
        reinterpret_cast<void*>(GetProcAddress(lib, "InstallDriverService")));
    if (!install) {
        Log::Write(L"driver service: " + path + L" lacks the export InstallDriverService");
        return;
    }
    install(folder.c_str());
    // A support library of its own may not say what it did.
    auto result = reinterpret_cast<ResultFn>(
        reinterpret_cast<void*>(GetProcAddress(lib, "InstallDriverServiceResult")));
    if (!result) {
        Log::Write(L"driver service: " + path + L" called, it reports no result");
        return;
    }
    wchar_t text[PATH_BUFFER_UNITS] = {};
    DWORD error = result(text, PATH_BUFFER_UNITS);
    Log::Write(error == 0 ? L"driver service: " + std::wstring(text)
                          : L"driver service: failed at " + std::wstring(text) + L": " +
                                Log::ErrorText(error));
}
