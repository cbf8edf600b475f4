// How the catalogue reads the distribution folder, shared by SetupHelper::FindPackages and the
// distribution check, so both see the folder the same way.
#pragma once
#include <string>
#include <vector>
#include "setup/SetupHelper.h"

// One direct sub-folder of the distribution folder.
struct Subfolder {
    std::wstring Name;
    // "<folder>\<Name>\BruxSetup.ini" when that file exists, else empty.
    std::wstring IniPath;
};

// Every sub-folder of folder (ending in "\") in the order the system enumerates them; "." and
// "..", files, and folders whose description path would not fit are passed over.
std::vector<Subfolder> DistributionSubfolders(const std::wstring& folder);

// "<folder>\<entry>\IsSupported.dll", or empty when it does not fit.
std::wstring ProbePath(const std::wstring& folder, const std::wstring& entry);

// What reading one description file into a record met.
struct RecordReading {
    // Keys ("Section/key") whose values filled the 520-unit buffer and so may be cut.
    std::vector<std::wstring> CutKeys;
    // SilentInstallRun as read.
    std::wstring SilentInstallRun;
};

// Fills record from the description file ini of package folder entry, as FindPackages does.
void ReadPackageRecord(const std::wstring& folder, const std::wstring& entry,
                       const std::wstring& ini, PackageInfo& record,
                       RecordReading* reading = nullptr);

// Which of the suitable records (in enumeration order) the catalogue keeps: at most MaxPackages,
// the launcher package always among them. launcherIndex receives the launcher record's index
// (the first whose name is LauncherPackageName, else the first whose Path is), or npos.
std::vector<bool> CatalogueSelection(const std::vector<PackageInfo>& found,
                                     size_t* launcherIndex = nullptr);

// True when the record names the launcher package ([Software] name or [LauncherInfo] Path).
bool ClaimsLauncher(const PackageInfo& record);

// Where the setup program's path ends in a SilentInstallRun text: just after its first ".exe" in
// any case; npos when there is none, and then no command can be built.
size_t SetupProgramEnd(const std::wstring& run);

// Splits a record's Command ("/c " + quoted program + arguments) into the program's full path
// and its arguments, as the run does before it starts the program.
bool SplitSetupCommand(const std::wstring& command, std::wstring& program, std::wstring& arguments);
