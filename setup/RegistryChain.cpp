/*
 * Walks down from HKLM\SOFTWARE, opening or creating each key relative to the handle of the one
 * before, and tests whether a given key opens.
 */
#include "setup/RegistryChain.h"
#include "setup/BoundedText.h"

StepResult KeyChain::Open(const std::vector<std::wstring>& componentsBelowSoftware) {
    // An empty list leaves SOFTWARE itself as Last(). Names are all checked before the registry is
    // touched, so a bad one changes nothing there.
    keys_.clear();
    std::wstring path = L"HKLM\\SOFTWARE";
    for (const auto& c : componentsBelowSoftware)
        if (!IsKeyComponent(c))
            return StepResult::Failed(L"key name \"" + c + L"\" below " + path, ERROR_INVALID_NAME);
    RegKey software;
    LONG r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0,
                           ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW, software.put());
    if (r != ERROR_SUCCESS)
        return StepResult::Failed(L"opening " + path, static_cast<DWORD>(r));
    keys_.push_back(std::move(software));
    for (const auto& c : componentsBelowSoftware) {
        path += L"\\" + c;
        RegKey next;
        r = RegCreateKeyExW(keys_.back().get(), c.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW, nullptr, next.put(), nullptr);
        if (r != ERROR_SUCCESS) {
            // Drops the handles only: keys created by earlier turns stay in the registry.
            keys_.clear();
            return StepResult::Failed(L"creating " + path, static_cast<DWORD>(r));
        }
        keys_.push_back(std::move(next));
    }
    return StepResult();
}

// A key that exists but denies the engine write access counts as missing too.
bool KeyExists(const std::wstring& keyBelowHklm) {
    RegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyBelowHklm.c_str(), 0,
                         ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW, key.put()) == ERROR_SUCCESS;
}
