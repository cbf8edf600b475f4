// The completion callback of the install run: launcher INI entries and the end of the run.
#pragma once

// Of type PackageDoneCallback. A package that failed (flag PACKAGE_FAILED) gets no entry.
void PackageDone(const wchar_t* IniPath, int flag);

// True when the launcher INI entry of this package can be built whole (the launcher package
// needs none).
bool LauncherEntryUsable(const wchar_t* IniPath);

// Sets DoneCount and NextEntryNumber to their start values; done when a run starts.
void ResetPackageDone();

// The end of the run (installer key, shortcut, then WM_CLOSE in the silent course or
// WM_INSTALL_FINISHED), once per run: a second call does nothing.
void EndRunOnce();
// True once the end of the current run has begun.
bool RunEnded();
