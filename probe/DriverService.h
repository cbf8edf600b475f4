// Registers the kit's kernel driver with the Service Control Manager (never starts it).
#pragma once
#include <string>
#include "platform/StepResult.h"

namespace probe {

// Section of the installer's BruxSetup.ini that names the driver; without it nothing happens.
constexpr const wchar_t* kDriverSection = L"DriverService";

// A driver file name below the kit folder: relative, no "." or ".." component, no drive.
bool IsKitRelativePath(const std::wstring& path);

// What InstallDriver did (done) or the step at which it failed (result).
struct DriverOutcome {
    StepResult result;
    std::wstring done;
};

// kitFolder: the installer's folder. Reads the driver's description, copies the driver into the
// system's drivers folder and creates a demand-start kernel-driver service for that copy; an
// existing service is left alone.
DriverOutcome InstallDriver(const std::wstring& kitFolder);

} // namespace probe
