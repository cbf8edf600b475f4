// This program started again as a helper process of its own (the check's probe child, the
// message of a library failure).
#pragma once
#include "platform/Handles.h"
#include <string>

// Starts exe with the whole command line (its first word the quoted exe) and returns the
// process's handle; null when it could not be started, GetLastError() telling why.
UniqueHandle StartHelperProcess(const std::wstring& exe, const std::wstring& commandLine);
