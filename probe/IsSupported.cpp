// IsSupported.dll: exports of the probe library.
#include <windows.h>

#include "probe/DriverService.h"
#include "probe/ProbeUtil.h"
#include "probe/Requirements.h"

extern "C" {

// Whether the package in this library's folder suits this computer: 1 yes, 0 no.
unsigned char __cdecl IsSupported() {
    try {
        const std::wstring folder = probe::OwnFolder();
        if (folder.empty())
            return 0;
        return probe::RequirementsMet(folder + L"BruxSetup.ini") ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// exeFolder: the installer's folder, ending in "\". The caller removes the argument.
void __cdecl InstallDriverService(const wchar_t* exeFolder) {
    if (!exeFolder)
        return;
    try {
        probe::InstallDriver(exeFolder);
    } catch (...) {
    }
}

} // extern "C"
