// IsSupported.dll: exports of the probe library.
#include <windows.h>

#include "probe/DriverService.h"
#include "probe/ProbeUtil.h"
#include "probe/Requirements.h"

namespace {
probe::DriverOutcome& LastDriverOutcome() {
    static probe::DriverOutcome outcome;
    return outcome;
}
} // namespace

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
    try {
        LastDriverOutcome() = exeFolder ? probe::InstallDriver(exeFolder) : probe::DriverOutcome();
        if (!exeFolder)
            LastDriverOutcome().result =
                StepResult::Failed(L"the installer's folder", ERROR_INVALID_PARAMETER);
    } catch (...) {
        LastDriverOutcome() = probe::DriverOutcome();
        LastDriverOutcome().result = StepResult::Failed(L"the driver service", ERROR_OUTOFMEMORY);
    }
}

// What the last InstallDriverService call did: writes at most size units of text (what was
// done, or the step that failed; cut short if needed, always ended by a null) and returns the
// Windows error code of the failed step, 0 when none failed.
unsigned long __cdecl InstallDriverServiceResult(wchar_t* text, int size) {
    const probe::DriverOutcome& o = LastDriverOutcome();
    const std::wstring& t = o.result ? o.done : o.result.Step();
    if (text && size > 0) {
        size_t n =
            t.size() < static_cast<size_t>(size - 1) ? t.size() : static_cast<size_t>(size - 1);
        t.copy(text, n);
        text[n] = L'\0';
    }
    return o.result ? 0 : o.result.Error();
}

} // extern "C"
