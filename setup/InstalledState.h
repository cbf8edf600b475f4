// Whether a package is installed: the test shared by the install run and the window's refresh.
#pragma once
#include <string>
#include "setup/SetupHelper.h"

enum class InstalledState { NotInstalled, Installed, Unusable };

// The key tested for an ordinary package: NormalizeKeyPath of its Version1RegistryPath followed
// by its Version, one separator between. Empty when no valid key can be built.
std::wstring InstalledTestKey(const std::wstring& version1RegistryPath,
                              const std::wstring& version);

// The folder tested for the server package; empty when it cannot be built.
std::wstring ServerTestFolder(const std::wstring& version1RegistryPath);

// Unusable: the record's fields cannot make a valid key or folder (empty, cut, "\" in the
// version); the window shows it "Not Installed", the run reports it failed.
InstalledState PackageInstalledState(const PackageInfo& package);
