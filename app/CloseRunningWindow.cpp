#include "app/CloseRunningWindow.h"

#include <windows.h>

#include <vector>

#include "platform/Handles.h"
#include "setup/IniFile.h"
#include "setup/Folders.h"
#include "setup/SetupHelper.h"

namespace {

constexpr UINT CLOSE_TIMEOUT_MS = 5000;

std::wstring Lower(std::wstring s) {
    CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// Full image paths of the programs this installer may end: the launcher program and the
// uninstaller, in the install folder or the uninstaller folder.
std::vector<std::wstring> OwnPrograms() {
    std::vector<std::wstring> names = {UninstallerFileName};
    const std::wstring launcher = SetupHelper::FindLauncherFolder();
    if (!launcher.empty()) {
        std::wstring exe;
        const bool whole =
            ReadIniValue(SetupHelper::ExecutableFolder() + launcher + L"\\BruxSetup.ini",
                         L"LauncherInfo", L"ExecuteName", exe);
        if (whole && !exe.empty() && exe.find_first_of(L"\\/") == std::wstring::npos)
            names.push_back(exe);
    }
    std::vector<std::wstring> folders;
    const std::wstring install = InstallFolder();
    if (!install.empty())
        folders.push_back(install);
    const std::wstring pf = ProgramFiles32Folder();
    if (!pf.empty())
        folders.push_back(pf + L"\\InstallShield Installation Information\\" + LauncherProductCode);
    std::vector<std::wstring> paths;
    for (const auto& f : folders)
        for (const auto& n : names)
            paths.push_back(Lower(f + L"\\" + n));
    return paths;
}

std::wstring ImagePath(HANDLE process) {
    wchar_t buf[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, buf, &size))
        return std::wstring();
    return std::wstring(buf, size);
}

} // namespace

void CloseRunningWindow(const std::wstring& title) {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window)
        return;
    DWORD_PTR result = 0;
    // Bounded: a hung window must not hang the installer.
    SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, CLOSE_TIMEOUT_MS, &result);
    window = FindWindowW(nullptr, title.c_str());
    if (!window)
        return;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0 || pid == GetCurrentProcessId())
        return;
    UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, pid));
    if (!process)
        return;
    // Only our own programs are ended; an Explorer window showing a folder of that name is not.
    const std::wstring image = Lower(ImagePath(process.get()));
    if (image.empty())
        return;
    for (const auto& own : OwnPrograms())
        if (image == own) {
            TerminateProcess(process.get(), 1);
            return;
        }
}
