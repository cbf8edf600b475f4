// System libraries loaded on first use, for calls that most runs never make or make late: the
// program imports none of them, so a start that does not need them neither maps nor
// initialises them. Header-only, so the outside libraries and programs use them too.
#pragma once
#include <windows.h>

#include <mutex>
#include <string>

// One library of the system folder, loaded from there only (never from the program's folder
// or the search path) by the first lookup, and freed on destruction.
class SystemLibrary {
public:
    explicit SystemLibrary(std::wstring name) : name_(std::move(name)) {}
    ~SystemLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    const std::wstring& Name() const { return name_; }

    // The export, or null with the last error set: the library's own load error, or
    // ERROR_PROC_NOT_FOUND. A library that could not be loaded is tried again next time.
    FARPROC Find(const char* function) {
        HMODULE module = Module();
        if (!module)
            return nullptr;
        FARPROC f = GetProcAddress(module, function);
        if (!f)
            SetLastError(ERROR_PROC_NOT_FOUND);
        return f;
    }

    // The same, typed: Function<decltype(&ShellExecuteExW)>("ShellExecuteExW").
    template <class Fn> Fn Function(const char* function) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(Find(function)));
    }

    // "ShellExecuteExW of shell32.dll", for the log of a call that could not be found.
    std::wstring CallName(const char* function) const {
        std::wstring text;
        for (const char* c = function; *c; ++c)
            text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
        return text + L" of " + name_;
    }

private:
    HMODULE Module() {
        std::lock_guard<std::mutex> hold(lock_);
        if (!module_) {
            module_ = LoadLibraryExW(name_.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            // Windows without the search flags: the same folder by its full path.
            if (!module_ && GetLastError() == ERROR_INVALID_PARAMETER) {
                wchar_t folder[MAX_PATH];
                const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
                if (n == 0 || n >= MAX_PATH) {
                    SetLastError(ERROR_PATH_NOT_FOUND);
                    return nullptr;
                }
                const std::wstring path = std::wstring(folder, n) + L"\\" + name_;
                module_ = LoadLibraryExW(path.c_str(), nullptr, 0);
            }
        }
        return module_;
    }

    std::wstring name_;
    std::mutex lock_;
    HMODULE module_ = nullptr;
};

// The program's late libraries: one each per process, kept until its end (no static
// destructor frees a library that a late call on another thread may still be in).
inline SystemLibrary& Ole32Library() {
    static SystemLibrary* library = new SystemLibrary(L"ole32.dll");
    return *library;
}
inline SystemLibrary& Shell32Library() {
    static SystemLibrary* library = new SystemLibrary(L"shell32.dll");
    return *library;
}
inline SystemLibrary& ShlwapiLibrary() {
    static SystemLibrary* library = new SystemLibrary(L"shlwapi.dll");
    return *library;
}
inline SystemLibrary& OleAut32Library() {
    static SystemLibrary* library = new SystemLibrary(L"oleaut32.dll");
    return *library;
}
inline SystemLibrary& OleaccLibrary() {
    static SystemLibrary* library = new SystemLibrary(L"oleacc.dll");
    return *library;
}
