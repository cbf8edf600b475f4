// Exceptions, file-name helpers and the command line.
#pragma once
#include <windows.h>
#include <exception>
#include <string>
#include <vector>

class Exception : public std::exception {
public:
    explicit Exception(std::wstring Message);
    const std::wstring& Message() const { return message_; }
    void SetMessage(const std::wstring& Message);
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::wstring message_;
    std::string utf8_;
};

class EInvalidCast : public Exception {
public:
    using Exception::Exception;
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// UTF-8 bytes of a wide text.
std::string ToUtf8(const std::wstring& s);

// The system's text for an error code, without the trailing line break and full stop.
std::wstring SysErrorMessage(DWORD ErrorCode);

// The full name of a file or folder, a relative one taken from the current folder; empty when
// none can be made.
std::wstring ExpandFileName(const std::wstring& FileName);

// True when the name is that of an existing file (not a folder).
bool FileExists(const std::wstring& FileName);
// True when the name is that of an existing folder (a trailing "\" allowed).
bool DirectoryExists(const std::wstring& Name);

// Drive and folder of a file name, with the trailing "\" (or ":" after a bare drive).
std::wstring ExtractFilePath(const std::wstring& FileName);
// The same without the trailing "\", unless it is the root's.
std::wstring ExtractFileDir(const std::wstring& FileName);

// Arguments split as the platform does: white space separates, double quotes group and are
// dropped. ParamStr(0) is the full path of the running executable; an index past the last
// argument gives an empty string.
int ParamCount();
std::wstring ParamStr(int Index);

// The same splitting applied to a given command line (the program name is item 0).
int ParamCountOf(const wchar_t* CommandLine);
std::wstring ParamStrOf(const wchar_t* CommandLine, int Index);

// The full path of a loaded module (null: the running executable), without any length limit
// below the system's; empty when it cannot be read. Inline, so the outside libraries and
// programs use the same code without the rest of this layer.
inline std::wstring ModuleFileName(HMODULE module = nullptr) {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            return std::wstring();
        if (n < buf.size())
            return std::wstring(buf.data(), n);
        if (buf.size() >= 32768)
            return std::wstring();
        buf.resize(buf.size() * 2);
    }
}

// The folder of that module, ending in "\"; empty when its path cannot be read.
inline std::wstring ModuleFolder(HMODULE module = nullptr) {
    std::wstring path = ModuleFileName(module);
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}
