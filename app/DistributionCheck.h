// "-check": reads the distribution folder as a run would and reports every finding in the log.
// Installs nothing, writes nothing but the log, shows no window.
#pragma once
#include "setup/ExitCodes.h"
#include <windows.h>
#include <string>
#include <vector>

// Checks the folder (ending in "\") and returns 0 or CHECK_PROBLEMS.
int RunDistributionCheck(const std::wstring& folder);

// The child process a probe runs in: "-probe-child call <library>" or
// "-probe-child exports <library> <name>...", given the arguments after "-probe-child". Loads
// the library, does what was asked, and returns the exit code the parent decodes.
int RunProbeChild(const std::vector<std::wstring>& arguments);

// What a library did in its child process.
struct ChildAnswer {
    enum Kind { Answered, Exports, NotLoaded, NoExport, Crashed, Hung, NotStarted } Result;
    // Answered: the low byte IsSupported returned. Exports: one bit per name asked for.
    unsigned Value = 0;
    // Crashed: the child's exit code (an exception code, or 3 for an abort).
    DWORD ExitCode = 0;
    DWORD Error = 0;
};

// Runs the library in a child process of the installer (exe), within the time limit. With no
// names it calls IsSupported; otherwise it reports which of the names the library exports.
ChildAnswer RunLibraryInChild(const std::wstring& exe, const std::wstring& library,
                              const std::vector<std::string>& names, DWORD timeLimitMs);

// One kind of finding: its name in the log and whether a run would hit it.
struct FindingKind {
    const wchar_t* Id;
    bool Problem;
};
extern const FindingKind FindingKinds[];
extern const size_t FindingKindCount;
