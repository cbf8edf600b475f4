// The folders the engine installs into.
#pragma once
#include <string>

// The native Program Files folder ("ProgramW6432" on 64-bit Windows, else "PROGRAMFILES");
// empty when missing or too long.
std::wstring ProgramFilesFolder();
// The Program Files folder this 32-bit program sees (CSIDL_PROGRAM_FILES); empty on failure.
std::wstring ProgramFiles32Folder();
// "<Program Files>\BRUX\Tidepoint"; empty when it cannot be built.
std::wstring InstallFolder();
