// Helpers of the kit tests: throwaway folders, files, registry, processes and their windows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace kittest {

using testenv::Exists;
using testenv::Narrow;
using testenv::ReadBytes;
using testenv::RemoveTree;
using testenv::TempFolder;
using testenv::WriteText;
using testenv::WriteUtf16;

std::wstring Kit();                // the demo distribution folder, with a final "\"
std::wstring ProgramFiles32();     // CSIDL_PROGRAM_FILES
std::wstring NativeProgramFiles(); // ProgramW6432 on 64-bit Windows, else PROGRAMFILES
std::wstring CommonDesktop();

bool IsDir(const std::wstring& path);
bool CopyFolder(const std::wstring& from, const std::wstring& to);
std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// HKLM keys; view: KEY_WOW64_32KEY (the installer's) or KEY_WOW64_64KEY.
bool KeyExists(const std::wstring& key, REGSAM view = KEY_WOW64_32KEY);
void CreateKey(const std::wstring& key, REGSAM view = KEY_WOW64_32KEY);
void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value);
void DeleteTree(const std::wstring& key, REGSAM view = KEY_WOW64_32KEY);

// A shortcut to target; and the target a shortcut leads to ("" when none).
bool MakeShortcut(const std::wstring& lnk, const std::wstring& target);

// A started program; killed at the end if it still runs.
class Process {
public:
    Process(const std::wstring& exe, const std::wstring& args);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool started() const { return info_.hProcess != nullptr; }
    DWORD pid() const { return info_.dwProcessId; }
    // The exit code, or STILL_ACTIVE when it did not end within the time.
    DWORD Wait(DWORD ms = 30000);

private:
    PROCESS_INFORMATION info_{};
};

// A visible top-level window of the process with that title, waited for up to ms.
HWND WaitForWindow(DWORD pid, const std::wstring& title, DWORD ms = 15000);
// Any process's top-level window with that title whose program is exe.
HWND WaitForWindowOfProgram(const std::wstring& exe, const std::wstring& title, DWORD ms = 15000);
std::wstring WindowText(HWND w);

} // namespace kittest
