// IsSupported.dll: exports of the probe library.
#include <windows.h>

#include "probe/DriverService.h"
#include "probe/ProbeUtil.h"
#include "probe/Requirements.h"

namespace {
probe::DriverOutcome g_lastDriverOutcome;
} // namespace

extern "C" {

// Whether the package in this library's folder suits this computer: 1 yes, 0 no.
unsigned char __cdecl IsSupported() {
    const probe::Text folder = probe::OwnFolder();
    if (folder.empty())
        return 0;
    const probe::Text ini = probe::Text::Of({folder, L"BruxSetup.ini"});
    return ini.ok() && probe::RequirementsMet(ini.c_str()) ? 1 : 0;
}

// exeFolder: the installer's folder, ending in "\". The caller removes the argument.
void __cdecl InstallDriverService(const wchar_t* exeFolder) {
    g_lastDriverOutcome = probe::InstallDriver(exeFolder);
}

// What the last InstallDriverService call did: writes at most size units of text (what was
// done, or the step that failed; cut short if needed, always ended by a null) and returns the
// Windows error code of the failed step, 0 when none failed.
unsigned long __cdecl InstallDriverServiceResult(wchar_t* text, int size) {
    const std::wstring_view t = g_lastDriverOutcome.Description();
    if (text && size > 0) {
        size_t n =
            t.size() < static_cast<size_t>(size - 1) ? t.size() : static_cast<size_t>(size - 1);
        t.copy(text, n);
        text[n] = L'\0';
    }
    return g_lastDriverOutcome.Error();
}

} // extern "C"
