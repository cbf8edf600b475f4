// Payload: what a distribution carries of the installer itself, measured in the kit folder
// beside the bench folder: the executable, its three libraries, the skins and the catalogues.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/BenchTiming.h"

namespace {

// Size of one file, -1 when it is missing.
long long FileBytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a) ||
        (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

// Bytes of the files below folder whose names end in suffix, sub-folders included.
long long TreeBytes(const std::wstring& folder, const wchar_t* suffix) {
    long long total = 0;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW((folder + L"*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = d.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                total += TreeBytes(folder + name + L"\\", suffix);
            continue;
        }
        const size_t n = wcslen(suffix);
        if (name.size() >= n && _wcsicmp(name.c_str() + name.size() - n, suffix) == 0)
            total += (static_cast<long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return total;
}

} // namespace

int main() {
    const std::wstring kit = BenchFolder() + L"..\\kit\\";
    const long long exe = FileBytes(kit + L"TidepointSetup.exe");
    long long dlls = 0;
    for (const wchar_t* dll : {L"pngio.dll", L"IsSupported.dll", L"LangFiles\\BrMultiLang.dll"}) {
        const long long n = FileBytes(kit + dll);
        if (n < 0) {
            std::printf("bench payload: %ls missing in the kit\n", dll);
            return 1;
        }
        std::printf("bench payload-dll %ls bytes %lld\n", dll, n);
        dlls += n;
    }
    if (exe < 0) {
        std::printf("bench payload: TidepointSetup.exe missing in the kit\n");
        return 1;
    }
    const long long resources =
        TreeBytes(kit + L"Resource\\", L".png") + TreeBytes(kit + L"LangFiles\\", L".mo");
    std::printf("bench payload bytes %lld (exe %lld, dlls %lld, resources %lld)\n",
                exe + dlls + resources, exe, dlls, resources);
    std::fflush(stdout);
    return 0;
}
