/*
 * Runs the check of a distribution folder from its name to the exit code. CheckFolderOf settles
 * the folder's full path, RunCheckCourse makes it the executable folder before it opens the log,
 * and only an existing folder goes on to RunDistributionCheck. Otherwise the refusal goes to the
 * log and the parent's console.
 */
#include "app/CheckCourse.h"

#include "app/DistributionCheck.h"
#include "app/ParentConsole.h"
#include "app/RunLog.h"
#include "lang/BrMultiLangDll.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "setup/SetupHelper.h"

std::wstring CheckFolderOf(const CommandLine& commandLine) {
    if (commandLine.CheckFolder.empty())
        return SetupHelper::ExecutableFolder();
    std::wstring folder = ExpandFileName(commandLine.CheckFolder);
    if (folder.empty())
        return folder;
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

int RunCheckCourse(const CommandLine& commandLine) {
    const std::wstring folder = CheckFolderOf(commandLine);
    if (!folder.empty())
        SetupHelper::SetExecutableFolder(folder);
    StartRunLog(commandLine.LogFile);
    const DWORD attributes =
        folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // Read before any string is built, since later calls may replace the thread's last error.
        const DWORD error = folder.empty() ? ERROR_INVALID_NAME : GetLastError();
        const std::wstring named = folder.empty() ? commandLine.CheckFolder : folder;
        Log::Write(L"check: the folder " + named + L" does not exist: " +
                   (attributes == INVALID_FILE_ATTRIBUTES ? Log::ErrorText(error)
                                                          : std::wstring(L"it is a file")));
        Log::Write(L"check: result: 1 problem; exit code " + std::to_wstring(CHECK_PROBLEMS));
        WriteToParentConsole(TranslateText(L"The folder does not exist:") + L" " + named + L"\r\n");
        return CHECK_PROBLEMS;
    }
    ComApartment com;
    return RunDistributionCheck(folder);
}
