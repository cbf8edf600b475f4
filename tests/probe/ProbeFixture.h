// Throwaway folders holding a copy of the probe library and a description file.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace probetest {

std::wstring ProbeDll();
std::wstring DriverImage();

using testenv::Exists;
using testenv::Narrow;
using testenv::ReadBytes;
using testenv::RemoveTree;
using testenv::TempFolder;
using testenv::WriteBytes;
using testenv::WriteUtf16;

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
