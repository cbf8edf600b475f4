// The completion callback of the install run: progress, the launcher INI entry, and the end of
// the run after the last package (EndOfRun.h).
#pragma once

// Of type PackageDoneCallback. A package that failed (flag PACKAGE_FAILED) gets no entry.
void PackageDone(const wchar_t* IniPath, int flag);

// True when the launcher INI entry of this package can be built whole (the launcher package
// needs none).
bool LauncherEntryUsable(const wchar_t* IniPath);

// Sets DoneCount and NextEntryNumber to their start values; done when a run starts.
void ResetPackageDone();
