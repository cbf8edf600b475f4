#include "probe/Requirements.h"

#include "probe/ProbeUtil.h"
#include "runtime/DecimalNumber.h"

#include <cwctype>

namespace probe {
namespace {

using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

constexpr USHORT kMachineI386 = 0x014c;
constexpr USHORT kMachineAmd64 = 0x8664;
constexpr USHORT kMachineArm64 = 0xaa64;

// Whether the token, lower-cased, is the lower-case name.
bool SameLowered(std::wstring_view token, std::wstring_view name) {
    // Equal lengths are needed first: the loop indexes name by the token's length.
    if (token.size() != name.size())
        return false;
    for (size_t i = 0; i < token.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(token[i])) != name[i])
            return false;
    return true;
}

const wchar_t* NameOf(Architecture a) {
    switch (a) {
    case Architecture::X86:
        return L"x86";
    case Architecture::X64:
        return L"x64";
    case Architecture::Arm64:
        return L"arm64";
    // Other has no name a list could use; ArchitectureAllowed tests for this empty text.
    default:
        return L"";
    }
}

} // namespace

Architecture NativeArchitecture() {
    HMODULE k32 = GetModuleHandleW(L"kernel32.dll");
    // Only IsWow64Process2 tells ARM64 Windows apart when an x86 process asks.
    auto wow2 = reinterpret_cast<IsWow64Process2Fn>(
        reinterpret_cast<void*>(GetProcAddress(k32, "IsWow64Process2")));
    USHORT process = 0, native = 0;
    // process must be passed but is not used; native holds the machine type of Windows itself.
    if (wow2 && wow2(GetCurrentProcess(), &process, &native)) {
        switch (native) {
        case kMachineI386:
            return Architecture::X86;
        case kMachineAmd64:
            return Architecture::X64;
        case kMachineArm64:
            return Architecture::Arm64;
        default:
            return Architecture::Other;
        }
    }
    // Reached when IsWow64Process2 is absent or fails. GetSystemInfo comes last because it
    // describes the emulated x86 processor to a 32-bit process on 64-bit Windows.
    auto gnsi = reinterpret_cast<GetNativeSystemInfoFn>(
        reinterpret_cast<void*>(GetProcAddress(k32, "GetNativeSystemInfo")));
    SYSTEM_INFO si{};
    if (gnsi)
        gnsi(&si);
    else
        GetSystemInfo(&si);
    switch (si.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return Architecture::X86;
    case PROCESSOR_ARCHITECTURE_AMD64:
        return Architecture::X64;
    case 12: // PROCESSOR_ARCHITECTURE_ARM64
        return Architecture::Arm64;
    default:
        return Architecture::Other;
    }
}

WindowsVersion RunningVersion() {
    WindowsVersion v;
    auto rtl = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    // RtlGetVersion needs the size set before the call. If it fails, the version stays 0.0.0,
    // which is below any real minimum.
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtl && rtl(&info) == 0) {
        v.major = info.dwMajorVersion;
        v.minor = info.dwMinorVersion;
        v.build = info.dwBuildNumber;
    }
    return v;
}

bool ArchitectureAllowed(std::wstring_view list, Architecture native) {
    std::wstring_view all = Trim(list);
    if (all.empty())
        return true;
    const std::wstring_view own = NameOf(native);
    size_t start = 0;
    // The bound includes size(), so the last token, even an empty one, ends the loop normally.
    // "x86, arm64" gives the tokens "x86" and "arm64".
    while (start <= all.size()) {
        size_t comma = all.find(L',', start);
        if (comma == std::wstring_view::npos)
            comma = all.size();
        std::wstring_view token = Trim(all.substr(start, comma - start));
        // Without the test on own, an empty token, as in "x86,,x64", would match an architecture
        // that has no name.
        if (SameLowered(token, L"any") || (!own.empty() && SameLowered(token, own)))
            return true;
        start = comma + 1;
    }
    return false;
}

bool ParseVersion(std::wstring_view text, WindowsVersion* out) {
    std::wstring_view t = Trim(text);
    uint32_t parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (true) {
        if (count == 3 || !dllrt::ReadDigits(t, i, 0xFFFFFFFFu, parts[count]))
            return false;
        ++count;
        if (i == t.size())
            break;
        if (t[i] != L'.')
            return false;
        ++i;
    }
    out->major = parts[0];
    out->minor = parts[1];
    out->build = parts[2];
    return true;
}

bool VersionAllowed(std::wstring_view minimum, const WindowsVersion& running) {
    if (Trim(minimum).empty())
        return true;
    WindowsVersion min;
    if (!ParseVersion(minimum, &min))
        return false;
    // The first part that differs decides: 10.0 passes a minimum of 6.3 on the major number,
    // though its minor is lower. Missing parts count as 0, so "10" accepts every build of 10.0.
    if (running.major != min.major)
        return running.major > min.major;
    if (running.minor != min.minor)
        return running.minor > min.minor;
    return running.build >= min.build;
}

bool RequirementsMet(const wchar_t* iniPath) {
    Text arch, minVersion;
    if (!ReadIniString(iniPath, kRequirementsSection, L"Architecture", &arch) ||
        !ReadIniString(iniPath, kRequirementsSection, L"MinWindowsVersion", &minVersion))
        return false;
    return ArchitectureAllowed(arch, NativeArchitecture()) &&
           VersionAllowed(minVersion, RunningVersion());
}

} // namespace probe
