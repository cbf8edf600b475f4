#include "tests/probe/ProbeFixture.h"

#include "tests/support/TestEnv.h"

#include <cctype>

namespace probetest {

std::wstring ProbeDll() {
    return testenv::FromUnixPath(PROBE_DLL_UNIX);
}
std::wstring DriverImage() {
    return testenv::FromUnixPath(DRIVER_SYS_UNIX);
}

TempFolder::TempFolder(const wchar_t* stem) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    static int serial = 0;
    path_ =
        std::wstring(tmp) + testenv::UniqueName(stem) + L"_" + std::to_wstring(++serial) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

void RemoveTree(const std::wstring& path) {
    std::wstring dir = path;
    if (!dir.empty() && dir.back() == L'\\')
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

void WriteUtf16(const std::wstring& path, const std::wstring& text) {
    std::vector<char> bytes = {'\xff', '\xfe'};
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xff));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    WriteBytes(path, bytes);
}

std::vector<char> ReadBytes(const std::wstring& path) {
    std::vector<char> out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got > 0)
        out.insert(out.end(), buf, buf + got);
    CloseHandle(h);
    return out;
}

void WriteBytes(const std::wstring& path, const std::vector<char>& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(h);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

LoadedProbe::LoadedProbe(const std::wstring& folder) {
    std::wstring copy = folder + L"IsSupported.dll";
    if (CopyFileW(ProbeDll().c_str(), copy.c_str(), FALSE))
        module_ = LoadLibraryW(copy.c_str());
}

LoadedProbe::~LoadedProbe() {
    if (module_)
        FreeLibrary(module_);
}

void* LoadedProbe::Export(const char* name) const {
    return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
}

int LoadedProbe::IsSupported() const {
    auto fn = reinterpret_cast<unsigned char(__cdecl*)()>(Export("IsSupported"));
    return fn ? fn() : -1;
}

void LoadedProbe::InstallDriverService(const std::wstring& folder) const {
    auto fn = reinterpret_cast<void(__cdecl*)(const wchar_t*)>(Export("InstallDriverService"));
    if (fn)
        fn(folder.c_str());
}

std::vector<std::string> ImportedDlls(const std::wstring& image) {
    std::vector<std::string> names;
    HMODULE m = LoadLibraryExW(image.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!m)
        return names;
    auto base = reinterpret_cast<const BYTE*>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress != 0) {
        for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
             imp->Name != 0; ++imp) {
            std::string n = reinterpret_cast<const char*>(base + imp->Name);
            for (auto& c : n)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(n);
        }
    }
    FreeLibrary(m);
    return names;
}

} // namespace probetest
