// Programs of the system Wine runs on (xdotool, import), run from a test and waited for.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace testenv {

// Runs a program of the host system (an absolute path such as /usr/bin/xdotool) with the
// arguments, neither holding a double quote, and waits until it has ended; true when it ended
// with status 0 within the time.
// Wine starts such a program outside any Windows process: CreateProcessW answers TRUE but gives
// back no handle to wait on, its handle fields holding whatever lay on its stack (closing them
// closed handles of this process that happened to have that value). So none of them is used:
// the shell writes the program's status to a file once it has returned, and that file is
// waited for. Wine's drive Z: is the host's root.
inline bool RunUnixProgram(const std::wstring& program, const std::wstring& args,
                           int timeoutMs = 10000) {
    if (program.find(L'"') != std::wstring::npos || args.find(L'"') != std::wstring::npos)
        return false;
    // A name no other process uses, created here; the status goes beside it.
    wchar_t base[MAX_PATH];
    if (!GetTempFileNameW(L"Z:\\tmp", L"tpu", 0, base))
        return false;
    const std::wstring seen = std::wstring(base) + L".status";
    const std::wstring written = L"/tmp/" + seen.substr(seen.find_last_of(L'\\') + 1);
    std::wstring cmd = L"/bin/sh -c \"" + program + L" " + args + L"; echo $? >" + written +
                       L".part && mv " + written + L".part " + written + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    bool ended = false;
    if (CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        const DWORD start = GetTickCount();
        while (!(ended = Exists(seen)) && static_cast<int>(GetTickCount() - start) < timeoutMs)
            Sleep(5);
    }
    const std::vector<char> status = ended ? ReadBytes(seen) : std::vector<char>();
    DeleteFileW(seen.c_str());
    DeleteFileW(base);
    return StartsWith(status, "0\n") || (status.size() == 1 && status[0] == '0');
}

} // namespace testenv
