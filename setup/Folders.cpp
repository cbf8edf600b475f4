// Program Files, the install folder, and folder chains.
#include "setup/Folders.h"
#include "setup/BoundedText.h"
#include "setup/SetupHelper.h"
#include "platform/Log.h"
#include "platform/SystemLibrary.h"
#include <shlobj.h>
#include <vector>

std::wstring ProgramFilesFolder() {
    wchar_t buffer[PATH_BUFFER_UNITS] = {};
    const wchar_t* name = SetupHelper::Is64BitWindows() ? L"ProgramW6432" : L"PROGRAMFILES";
    DWORD n = GetEnvironmentVariableW(name, buffer, PATH_BUFFER_UNITS);
    // The return is 0 when the variable is missing and the size needed when the buffer is too
    // small, so neither leaves text to use.
    if (n == 0 || n >= PATH_BUFFER_UNITS)
        return std::wstring();
    return std::wstring(buffer, n);
}

std::wstring ProgramFiles32Folder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    SystemLibrary& shell = Shell32Library();
    auto folderPath = shell.Function<decltype(&SHGetSpecialFolderPathW)>("SHGetSpecialFolderPathW");
    if (!folderPath) {
        Log::Write(L"the Program Files folder is unknown: " +
                   shell.CallName("SHGetSpecialFolderPathW") + L" not found, " +
                   Log::ErrorText(GetLastError()));
        return std::wstring();
    }
    // FALSE asks for the path without creating the folder.
    if (!folderPath(nullptr, buffer, CSIDL_PROGRAM_FILES, FALSE))
        return std::wstring();
    return buffer;
}

std::wstring InstallFolder() {
    std::wstring folder;
    std::wstring programFiles = ProgramFiles32Folder();
    if (programFiles.empty() || !FormatBounded(folder, L"%s\\%s", {programFiles, InstallSubfolder}))
        return std::wstring();
    return folder;
}

// Creates the missing folders from the drive downwards, because CreateDirectoryW makes one level
// at a time. The components "C:", "A" and "B" lead to calls for "C:\A" and then "C:\A\B".
bool SetupHelper::CreateDirectoryChain(const std::wstring& path) {
    if (path.empty() || path.size() > 259)
        return false;
    std::wstring current;
    const std::vector<std::wstring_view> parts = PathComponents(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        current.append(parts[i]);
        // The result is ignored, since the call also fails for a folder that exists already.
        if (i > 0) // the first component is the drive
            CreateDirectoryW(current.c_str(), nullptr);
        current += L'\\';
    }
    // Success is judged by what stands at the full path: a folder that was there before counts, a
    // file of that name does not.
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
