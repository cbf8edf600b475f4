// Registry keys below HKEY_LOCAL_MACHINE in the 32-bit view, opened one component at a time.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE
constexpr REGSAM ENGINE_KEY_ACCESS = 0x2001F;
// The view a 32-bit program sees; stated so that it holds for any build.
constexpr REGSAM ENGINE_REGISTRY_VIEW = KEY_WOW64_32KEY;

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(HKEY key) : key_(key) {}
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& o) noexcept : key_(o.key_) { o.key_ = nullptr; }
    RegKey& operator=(RegKey&& o) noexcept;
    ~RegKey();
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};

// Opens HKLM\SOFTWARE, then opens or creates each further component on the key before. The
// keys stay open as long as the chain. Empty when any step fails.
class KeyChain {
public:
    bool Open(const std::vector<std::wstring>& componentsBelowSoftware);
    HKEY Last() const { return keys_.empty() ? nullptr : keys_.back().get(); }

private:
    std::vector<RegKey> keys_;
};

// True when the key opens with the engine's access.
bool KeyExists(const std::wstring& keyBelowHklm);
