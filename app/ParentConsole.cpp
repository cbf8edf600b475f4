#include "app/ParentConsole.h"

#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include <windows.h>
#include <algorithm>

namespace {
// A file or a pipe the standard output was redirected to; null when it is a console or none.
HANDLE RedirectedOutput() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return nullptr;
    const DWORD type = GetFileType(out);
    DWORD mode = 0;
    if (type == FILE_TYPE_UNKNOWN || GetConsoleMode(out, &mode))
        return nullptr;
    return out;
}

bool WriteBytes(HANDLE out, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
        if (!WriteFile(out, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool WriteConsoleText(HANDLE console, const std::wstring& text) {
    size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
        if (!WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}
} // namespace

bool WriteToParentConsole(const std::wstring& text) {
    if (HANDLE out = RedirectedOutput())
        return WriteBytes(out, ToUtf8(text));
    // Fails when this process has a console already, which serves as well.
    AttachConsole(ATTACH_PARENT_PROCESS);
    UniqueFile console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    return console && WriteConsoleText(console.get(), text);
}
