// Helpers of the language tests: a wrapper aimed at a chosen library and environment
// overrides; files and throwaway folders come from tests/support/TestFiles.h.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "lang/BrMultiLangDll.h"
#include "tests/support/TestFiles.h"

namespace langtest {

// The wrapper with its library taken from a given path.
class DllAt : public BrMultiLangDll {
public:
    explicit DllAt(std::wstring path) : path_(std::move(path)) {}
    std::wstring GetDllPath() override { return path_; }

private:
    std::wstring path_;
};

inline std::wstring FixturePath(const wchar_t* mode) {
    return testenv::FromUnixPath(LANG_FIXTURES_UNIX) + L"\\lang_fixture_" + mode + L".dll";
}

inline std::wstring KitLangFiles() {
    return testenv::KitDir() + L"LangFiles\\";
}

using testenv::ReadBytes;
using testenv::TempFolder;
using testenv::WriteBytes;
using testenv::WriteText;

// Sets an environment variable (empty value: removes it) and restores the old state.
class EnvOverride {
public:
    EnvOverride(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t buf[256];
        DWORD n = GetEnvironmentVariableW(name, buf, 256);
        had_ = n > 0 && n < 256;
        if (had_)
            old_.assign(buf, n);
        SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;
    ~EnvOverride() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

private:
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

} // namespace langtest
