// Files and throwaway folders for tests that work on the disk.
#pragma once
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace testenv {

// UTF-8, for messages of failed checks.
inline std::string Narrow(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr,
                        nullptr);
    return s;
}

inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
inline bool IsFile(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
inline bool IsFolder(const std::wstring& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes a file or a folder with its contents; a link or junction is removed, never followed.
inline void RemoveTree(const std::wstring& path) {
    std::wstring dir = path;
    while (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    DWORD attr = GetFileAttributesW(dir.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(dir.c_str()))
            RemoveDirectoryW(dir.c_str());
        return;
    }
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring n = fd.cFileName;
            if (n != L"." && n != L"..")
                RemoveTree(dir + L"\\" + n);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// A fresh folder below %TEMP% (the stem may hold any characters), removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& stem) {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        static int serial = 0;
        path_ = std::wstring(tmp) + stem + L" " + UniqueName(L"t") + L"_" +
                std::to_wstring(++serial) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // With a final "\".
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// Every byte of a file (none when it cannot be opened); others may go on writing it.
inline std::vector<char> ReadBytes(const std::wstring& path) {
    std::vector<char> out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0)
        out.insert(out.end(), buf, buf + got);
    CloseHandle(h);
    return out;
}

// Whether the bytes begin with head.
inline bool StartsWith(const std::vector<char>& bytes, const std::string& head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

// A new file holding exactly the bytes; false when it could not be written whole.
inline bool WriteBytes(const std::wstring& path, const std::vector<char>& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = bytes.empty() ||
              (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
               put == bytes.size());
    CloseHandle(h);
    return ok;
}

inline bool WriteText(const std::wstring& path, const std::string& text) {
    return WriteBytes(path, std::vector<char>(text.begin(), text.end()));
}

// UTF-16LE with a byte-order mark (how description files with non-ASCII text are kept).
inline bool WriteUtf16(const std::wstring& path, const std::wstring& text) {
    std::vector<char> bytes = {'\xff', '\xfe'};
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xff));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return WriteBytes(path, bytes);
}

// The UTF-16LE text of a file, without its byte-order mark.
inline std::wstring ReadUtf16(const std::wstring& path) {
    std::vector<char> b = ReadBytes(path);
    std::wstring w;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        w += static_cast<wchar_t>(static_cast<unsigned char>(b[i]) |
                                  (static_cast<unsigned char>(b[i + 1]) << 8));
    if (!w.empty() && w[0] == 0xFEFF)
        w.erase(0, 1);
    return w;
}

} // namespace testenv
