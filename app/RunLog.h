// The installer's part of the run log: what the run started with and how it ended.
#pragma once
#include <string>

// Opens the log (Log::Start: the file the command line named, empty for the default place) and
// writes the program's version, the command line, the Windows version and architecture and the
// distribution folder.
void StartRunLog(const std::wstring& logFile);

// The last line of a run: its result and the process's exit code.
void LogRunEnd(bool silent, int exitCode);

// An unhandled-exception filter for the whole process (probe libraries included): it writes one
// last line naming the exception code and the module it happened in; in the silent course the
// process then ends with 1603, otherwise the system goes on as without it. A library of the
// distribution that crashes, aborts or otherwise ends or holds up the process inside a call
// ends it with 1603 in both courses, the window course saying so first.
void InstallCrashLine(bool silent);
