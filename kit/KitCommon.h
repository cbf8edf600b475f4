// Helpers shared by the demo kit's programs: handles, INI values, folders, paths, windows.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <string>
#include <vector>

namespace kit {

// Owns an open registry key.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Reset(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* Receive() {
        Reset();
        return &key_;
    }
    HKEY get() const { return key_; }
    void Reset() {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

// Owns a find handle.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE)
            FindClose(h_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// CoInitialize for the calling thread, undone at the end of the scope.
class ComScope {
public:
    ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (ok_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};

// Releases a COM interface at the end of the scope.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_)
            p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T** Receive() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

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
