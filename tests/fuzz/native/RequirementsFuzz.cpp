// The support library's requirement parser ([SupportRequirements] Architecture and
// MinWindowsVersion) on arbitrary UTF-16 text.
#include <string>
#include "probe/ProbeUtil.h"
#include "probe/Requirements.h"
#include "tests/fuzz/native/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = fuzz::Wide(data, size);
    probe::WindowsVersion v;
    if (probe::ParseVersion(text, &v)) {
        // What was read is read again from its own plain form, and a computer of exactly that
        // version suits it.
        const std::wstring plain = std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) +
                                   L"." + std::to_wstring(v.build);
        probe::WindowsVersion again;
        fuzz::Check(probe::ParseVersion(plain, &again) && again.major == v.major &&
                    again.minor == v.minor && again.build == v.build);
        fuzz::Check(probe::VersionAllowed(text, v));
        for (wchar_t c : text)
            fuzz::Check((c >= L'0' && c <= L'9') || c == L'.' || c == L' ' || c == L'\t');
    }
    probe::WindowsVersion running;
    running.major = size > 0 ? data[0] : 0;
    running.minor = size > 1 ? data[1] : 0;
    running.build = size > 2 ? data[2] * 100u : 0;
    probe::VersionAllowed(text, running);
    bool any = false;
    for (probe::Architecture a : {probe::Architecture::X86, probe::Architecture::X64,
                                  probe::Architecture::Arm64, probe::Architecture::Other})
        any = probe::ArchitectureAllowed(text, a) || any;
    if (probe::Trim(text).empty())
        fuzz::Check(any);
    return 0;
}
