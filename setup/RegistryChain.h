// Registry keys below HKEY_LOCAL_MACHINE in the 32-bit view, opened one component at a time.
#pragma once
#include <windows.h>
#include "platform/Handles.h"
#include "platform/StepResult.h"
#include <string>
#include <vector>

// KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE
constexpr REGSAM ENGINE_KEY_ACCESS = 0x2001F;
// The view a 32-bit program sees; stated so that it holds for any build.
constexpr REGSAM ENGINE_REGISTRY_VIEW = KEY_WOW64_32KEY;

// Opens HKLM\SOFTWARE, then opens or creates each further component on the key before. The
// keys stay open as long as the chain. Empty when any step fails; the result names the key.
class KeyChain {
public:
    StepResult Open(const std::vector<std::wstring>& componentsBelowSoftware);
    HKEY Last() const { return keys_.empty() ? nullptr : keys_.back().get(); }

private:
    std::vector<RegKey> keys_;
};

// True when the key opens with the engine's access.
bool KeyExists(const std::wstring& keyBelowHklm);
