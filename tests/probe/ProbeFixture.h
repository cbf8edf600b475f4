// Throwaway folders holding a copy of the probe library and a description file.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace probetest {

std::wstring ProbeDll();
std::wstring DriverImage();

// A fresh folder below %TEMP%, removed with its contents at the end.
class TempFolder {
public:
    explicit TempFolder(const wchar_t* stem);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // With a final "\".
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

void RemoveTree(const std::wstring& path);

// Writes text as UTF-16LE with a byte-order mark (how description files with non-ASCII are kept).
void WriteUtf16(const std::wstring& path, const std::wstring& text);
std::vector<char> ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::vector<char>& bytes);
bool Exists(const std::wstring& path);

// A copy of IsSupported.dll loaded from a folder; unloaded at the end.
class LoadedProbe {
public:
    explicit LoadedProbe(const std::wstring& folder);
    ~LoadedProbe();
    LoadedProbe(const LoadedProbe&) = delete;
    LoadedProbe& operator=(const LoadedProbe&) = delete;
    bool loaded() const { return module_ != nullptr; }
    // The low byte of the export's answer.
    int IsSupported() const;
    void InstallDriverService(const std::wstring& folder) const;
    void* Export(const char* name) const;

private:
    HMODULE module_ = nullptr;
};

// Lower-cased names of the DLLs the image imports.
std::vector<std::string> ImportedDlls(const std::wstring& image);

} // namespace probetest
