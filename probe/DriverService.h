// Registers the kit's kernel driver with the Service Control Manager (never starts it).
#pragma once
#include <windows.h>
#include <string_view>
#include "probe/ProbeUtil.h"

namespace probe {

// Section of the installer's BruxSetup.ini that names the driver; without it nothing happens.
constexpr const wchar_t* kDriverSection = L"DriverService";

// A driver file name below the kit folder: relative, no "." or ".." component, no drive.
bool IsKitRelativePath(std::wstring_view path);

// What InstallDriver did, or the step at which it failed with its Windows error. When memory
// ran out on the way, the step is the whole call's.
class DriverOutcome {
public:
    static DriverOutcome Done(Text what);
    static DriverOutcome Failed(Text step, DWORD error);
    // Failed with the calling thread's last error (ERROR_GEN_FAILURE when the call left none).
    static DriverOutcome LastError(Text step);
    static DriverOutcome OutOfMemory();

    // 0 when done.
    DWORD Error() const { return text_.ok() ? error_ : ERROR_OUTOFMEMORY; }
    std::wstring_view Description() const {
        return text_.ok() ? text_.view() : std::wstring_view(L"the driver service");
    }

private:
    Text text_;
    DWORD error_ = 0;
};

// kitFolder: the installer's folder. Reads the driver's description, copies the driver into the
// system's drivers folder and creates a demand-start kernel-driver service for that copy; an
// existing service is left alone.
DriverOutcome InstallDriver(const wchar_t* kitFolder);

} // namespace probe
