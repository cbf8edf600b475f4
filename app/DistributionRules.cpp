#include "app/DistributionRules.h"

#include "setup/BoundedText.h"
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace {
uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}
uint16_t Read16(const std::string& bytes, size_t at) {
    uint16_t v = 0;
    memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

bool SameText(const std::wstring& a, const wchar_t* b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, -1, TRUE) == CSTR_EQUAL;
}
} // namespace

std::wstring DistributionRules::ProgramImageProblem(const std::string& head, bool windows64) {
    constexpr size_t newHeaderAt = 0x3C;
    if (head.size() < newHeaderAt + 4 || head.compare(0, 2, "MZ") != 0)
        return L"is no program (it does not start with \"MZ\")";
    // The PE signature, then the file header: machine at +4, characteristics at +22.
    const uint32_t pe = Read32(head, newHeaderAt);
    if (pe > head.size() || head.size() - pe < 24 || head.compare(pe, 4, std::string("PE\0\0", 4)))
        return L"is no Windows program (it has no PE header)";
    const uint16_t machine = Read16(head, pe + 4);
    const uint16_t characteristics = Read16(head, pe + 22);
    if (characteristics & IMAGE_FILE_DLL)
        return L"is a library (DLL), not a program";
    if (!(characteristics & IMAGE_FILE_EXECUTABLE_IMAGE))
        return L"is not marked as a program one can start";
    if (machine == IMAGE_FILE_MACHINE_I386)
        return std::wstring();
    if (machine == IMAGE_FILE_MACHINE_AMD64)
        return windows64 ? std::wstring()
                         : L"is a 64-bit (x64) program, which 32-bit Windows cannot start";
    wchar_t hex[8];
    swprintf(hex, 8, L"%04X", static_cast<unsigned>(machine));
    return std::wstring(L"is built for another processor (machine 0x") + hex + L")";
}

std::wstring DistributionRules::OtherHive(const std::wstring& path) {
    const std::vector<std::wstring_view> parts = PathComponents(path);
    if (parts.empty())
        return std::wstring();
    const std::wstring first(parts.front());
    if (SameText(first, L"HKEY_LOCAL_MACHINE") || SameText(first, L"HKLM"))
        return std::wstring();
    return first;
}
