// The -check course: the log, the folder the command line names, the distribution check.
#pragma once
#include "app/CommandLine.h"
#include <string>

// The folder -check names, taken from the current folder, with a trailing "\"; the installer's
// own when none is named. Empty when the name cannot be made a full path.
std::wstring CheckFolderOf(const CommandLine& commandLine);

// Checks the folder (CHECK_CLEAN or CHECK_PROBLEMS); a folder that does not exist is a problem,
// said in the log and on the parent's console.
int RunCheckCourse(const CommandLine& commandLine);
