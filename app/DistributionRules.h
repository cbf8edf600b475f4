// The run's own rules, as -check needs them to say what a run does: small pure functions.
#pragma once
#include <string>

class DistributionRules {
public:
    // Empty when Windows starts the file whose first bytes are head as a program (on 64-bit
    // Windows when windows64), else why it does not ("is a library (DLL), not a program").
    static std::wstring ProgramImageProblem(const std::string& head, bool windows64);
    // How many bytes of a file ProgramImageProblem needs at most.
    static constexpr size_t ProgramHeadSize = 65536;

    // The first component of a Version1RegistryPath when it names anything but
    // HKEY_LOCAL_MACHINE (or HKLM): a run drops that component whatever it is and tests below
    // HKEY_LOCAL_MACHINE. Empty for HKEY_LOCAL_MACHINE's own paths.
    static std::wstring OtherHive(const std::wstring& path);
};
