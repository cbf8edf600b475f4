/*
 * Runs the probe library from a test's own folder and lists the DLLs an image imports. The
 * LoadedProbe constructor copies the library there and loads the copy; if either step fails,
 * module_ stays null. Calls look up their function through Export, so a failed load and a missing
 * export end alike: -1 from IsSupported, no call from InstallDriverService.
 */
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
    // Declared to return one byte, so whatever the rest of the return register holds is ignored.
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
    // Maps the image without running its entry point or loading its imports, so offsets in the
    // headers can simply be added to base.
    HMODULE m = LoadLibraryExW(image.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!m)
        return names;
    auto base = reinterpret_cast<const BYTE*>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress != 0) {
        // The table carries no count; an entry whose Name is 0 ends it.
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
