// Helpers shared by the demo kit's programs: INI values, folders, paths, windows.
#pragma once
#include <windows.h>
#include <objbase.h>
#include "platform/Handles.h"
#include <string>
#include <vector>

namespace kit {

// The whole value, or "" when the file, section or key is missing.
std::wstring ReadIni(const std::wstring& file, const std::wstring& section, const wchar_t* key);
int ReadIniInt(const std::wstring& file, const std::wstring& section, const wchar_t* key);

// The folder of this program, with a final "\".
std::wstring ProgramFolder();

// CSIDL_PROGRAM_FILES (the 32-bit one on 64-bit Windows), without a final "\".
std::wstring ProgramFilesFolder32();

// The native Program Files folder by the installer's rule: ProgramW6432 on x64 (and IA64)
// Windows, PROGRAMFILES otherwise; "" when the variable is missing.
std::wstring NativeProgramFilesFolder();

// The all-users desktop, without a final "\".
std::wstring CommonDesktopFolder();

// False unless the path leads below a folder: not empty, rooted, with a drive, "." or "..".
bool IsRelativeBelow(const std::wstring& path);

// The components between "\" or "/" separators, empty ones included.
std::vector<std::wstring> SplitPath(const std::wstring& path);

bool SameText(const std::wstring& a, const std::wstring& b);

// The folder part of a path, without a final "\" ("" when there is none).
std::wstring FolderOf(const std::wstring& path);

bool IsDirectory(const std::wstring& path);

// The command-line arguments after the program name.
std::vector<std::wstring> Arguments();

// A visible child control in the message font of the system.
HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y,
                 int cx, int cy, int id, DWORD exStyle = 0);

// A program's main window: a fixed frame around a client area of the given size.
struct MainWindow {
    const wchar_t* className;
    const wchar_t* title;
    DWORD style;
    SIZE client;
    WNDPROC proc;
};

// Registers the class (with the program's icon 1 when it has one), creates the window in the
// middle of the work area, shows it and runs its messages, dialog keys included, until it quits.
// False when the window could not be created.
bool RunMainWindow(HINSTANCE inst, const MainWindow& window, int show);

} // namespace kit
