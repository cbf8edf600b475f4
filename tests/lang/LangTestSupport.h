// Helpers of the language tests: a wrapper aimed at a chosen library, throwaway folders and
// environment overrides.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "lang/BrMultiLangDll.h"
#include "tests/support/TestEnv.h"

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

// A folder of its own below the temporary folder, removed with its files at the end.
class TempFolder {
public:
    TempFolder() {
        wchar_t tmp[MAX_PATH];
        DWORD n = GetTempPathW(MAX_PATH, tmp);
        path_ = std::wstring(tmp, n) + testenv::UniqueName(L"tp_lang") + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path_ + L"*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((path_ + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(path_.c_str());
    }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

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

inline std::vector<char> ReadBytes(const std::wstring& path) {
    std::vector<char> data;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    data.resize(size);
    if (size && !ReadFile(h, data.data(), size, &got, nullptr))
        data.clear();
    CloseHandle(h);
    return data;
}

inline bool WriteBytes(const std::wstring& path, const std::vector<char>& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = data.empty() ||
              (WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &put, nullptr) &&
               put == data.size());
    CloseHandle(h);
    return ok;
}

inline bool WriteText(const std::wstring& path, const std::string& text) {
    return WriteBytes(path, std::vector<char>(text.begin(), text.end()));
}

} // namespace langtest
