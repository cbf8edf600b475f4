// What the engine's catalogue code asks of the rest of the program, for its fuzz program: a
// fixed distribution folder, no files, a log that keeps nothing, and no watch over library calls
// (no probe is loaded).
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "setup/LibraryCall.h"
#include "setup/SetupHelper.h"

// The engine's name of the launcher package (its value does not matter here).
const wchar_t* const LauncherPackageName = L"BRUX Tidepoint Launcher";

std::wstring SetupHelper::ExecutableFolder() {
    return L"C:\\Kit\\";
}

bool FileExists(const std::wstring&) {
    return false;
}

void Log::Write(const std::wstring&) {}

std::wstring Log::ErrorText(DWORD code) {
    return L"error " + std::to_wstring(code);
}

LibraryCall::LibraryCall(const std::wstring&, const std::wstring&, DWORD) {}

LibraryCall::~LibraryCall() {}
