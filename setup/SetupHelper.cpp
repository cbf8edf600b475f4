// The engine's singleton, its names and the application side: executable folder, silent course.
#include "setup/SetupHelper.h"
#include "platform/SysUtils.h"

// PackageDone compares the name from a description file with this exactly, case included; on a
// match the launcher gets no entry in its own settings file.
const wchar_t* const LauncherPackageName = L"BRUX Tidepoint Launcher";
const wchar_t* const ServerPackageName = L"BRUX Tidepoint Server";
const wchar_t* const InstallSubfolder = L"BRUX\\Tidepoint";
const wchar_t* const UninstallerFileName = L"UninstallLauncher.exe";
const wchar_t* const LauncherProductCode = L"55e27af0-646f-4402-af2c-20983fecf0b1";
const wchar_t* const PublisherName = L"Bruxwell Computer Inc.";
const wchar_t* const EngineCommand32 =
    L"RunDll32 C:\\PROGRA~1\\COMMON~1\\INSTAL~1\\engine\\6\\INTEL3~1\\Ctor.dll";
const wchar_t* const EngineCommand64 =
    L"RunDll32 C:\\PROGRA~2\\COMMON~1\\INSTAL~1\\engine\\6\\INTEL3~1\\Ctor.dll";

namespace {
SetupHelper* instance = nullptr;
std::wstring executableFolderOverride;
bool silentCourse = false;
} // namespace

SetupHelper* SetupHelper::Instance() {
    if (!instance)
        instance = new SetupHelper();
    return instance;
}

// A second call in a row does nothing, since both pointers are null by then. PackageCount no
// longer bounds Packages afterwards.
void SetupHelper::DestroyInstance() {
    delete instance;
    instance = nullptr;
    delete[] Packages;
    Packages = nullptr;
}

void SetupHelper::SetExecutableFolder(const std::wstring& folder) {
    executableFolderOverride = folder;
}

// An empty override counts as unset; a set one is returned as given, so whoever sets it supplies
// the final "\".
std::wstring SetupHelper::ExecutableFolder() {
    if (!executableFolderOverride.empty())
        return executableFolderOverride;
    return ExtractFilePath(ParamStr(0));
}

void SetupHelper::SetSilent(bool silent) {
    silentCourse = silent;
}

bool SetupHelper::Silent() {
    return silentCourse;
}
