// Removes what a launcher deployment recorded in its setup-info INI: the files and folders of
// [FileList] in the INI's folder, the keys of [RegKey], the Uninstall entry of [GUID] and the
// desktop shortcut to the launcher. Nothing else: keys that still hold unlisted subkeys stay,
// and entries that would reach outside the install folder or HKLM\SOFTWARE are refused.
#pragma once
#include <string>
#include <vector>

namespace kit {

class LauncherRemoval {
public:
    explicit LauncherRemoval(const std::wstring& setupInfoIni);
    // Whether the setup-info INI exists.
    bool Found() const { return found_; }
    // True when everything listed is gone (or was never there).
    bool Run();

private:
    // Asks a launcher running from the install folder to close, so its files can go.
    void CloseRunningLauncher();
    void RemoveShortcut();
    bool RemoveFiles(bool* removeIniLast);
    bool RemoveKeys();

    std::wstring ini_, folder_, guid_;
    std::vector<std::wstring> files_, keys_;
    bool found_ = false;
    bool ok_ = true;
};

// The setup-info INI of the launcher installed on this computer.
std::wstring DefaultSetupInfoPath();

} // namespace kit
