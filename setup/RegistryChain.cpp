#include "setup/RegistryChain.h"
#include "setup/BoundedText.h"

RegKey& RegKey::operator=(RegKey&& o) noexcept {
    if (this != &o) {
        if (key_)
            RegCloseKey(key_);
        key_ = o.key_;
        o.key_ = nullptr;
    }
    return *this;
}

RegKey::~RegKey() {
    if (key_)
        RegCloseKey(key_);
}

bool KeyChain::Open(const std::vector<std::wstring>& componentsBelowSoftware) {
    keys_.clear();
    for (const auto& c : componentsBelowSoftware)
        if (!IsKeyComponent(c))
            return false;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW,
                      &h) != ERROR_SUCCESS)
        return false;
    keys_.emplace_back(h);
    for (const auto& c : componentsBelowSoftware) {
        HKEY next = nullptr;
        if (RegCreateKeyExW(keys_.back().get(), c.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW, nullptr, &next,
                            nullptr) != ERROR_SUCCESS) {
            keys_.clear();
            return false;
        }
        keys_.emplace_back(next);
    }
    return true;
}

bool KeyExists(const std::wstring& keyBelowHklm) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyBelowHklm.c_str(), 0,
                      ENGINE_KEY_ACCESS | ENGINE_REGISTRY_VIEW, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}
