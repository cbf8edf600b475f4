// What a package asks of the computer, and whether this computer has it.
#pragma once
#include <windows.h>
#include <string_view>

namespace probe {

// Section of the package's BruxSetup.ini with the requirements; without it every computer fits.
constexpr const wchar_t* kRequirementsSection = L"SupportRequirements";

enum class Architecture { X86, X64, Arm64, Other };

struct WindowsVersion {
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
};

// The processor architecture of Windows itself (not of this 32-bit process).
Architecture NativeArchitecture();

// The version Windows really runs, not the one compatibility shims report.
WindowsVersion RunningVersion();

// "x86", "x64", "arm64" or "any", several separated by commas; empty: no requirement.
bool ArchitectureAllowed(std::wstring_view list, Architecture native);

// "major[.minor[.build]]"; false for anything else.
bool ParseVersion(std::wstring_view text, WindowsVersion* out);

// Empty: no requirement. A text that is not a version refuses.
bool VersionAllowed(std::wstring_view minimum, const WindowsVersion& running);

// The answer for the description file at iniPath; false also when memory ran out.
bool RequirementsMet(const wchar_t* iniPath);

} // namespace probe
