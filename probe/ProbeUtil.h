// Small helpers of the probe library: handles, INI values, its own folder.
#pragma once
#include <windows.h>
#include <string>

namespace probe {

// Owns a kernel handle (files); INVALID_HANDLE_VALUE and null mean none.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (valid())
            CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Owns a Service Control Manager handle.
class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE h) : h_(h) {}
    ~ServiceHandle() {
        if (h_)
            CloseServiceHandle(h_);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE get() const { return h_; }

private:
    SC_HANDLE h_;
};

// The whole value of a key (no length limit), or "" when the file, section or key is missing.
std::wstring ReadIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// The value without spaces and tabs at either end.
std::wstring Trim(const std::wstring& s);

// The folder of the module holding this code, with a final "\".
std::wstring OwnFolder();

// Appends "\" unless the folder already ends in one.
std::wstring WithSeparator(const std::wstring& folder);

} // namespace probe
