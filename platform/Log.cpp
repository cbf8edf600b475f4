#include "platform/Log.h"
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include <cstdio>
#include <vector>

namespace {
// Bounds the names OpenFirstFree tries: the plain one, then " (2)" up to " (1000)".
constexpr int MaxSuffix = 1000;

// Never destroyed: a late line from any thread during the process's end still finds it.
struct LogState {
    CRITICAL_SECTION lock;
    UniqueFile file;
    std::wstring fileName;
    DWORD uiThread = 0;
    // One entry per living UiHelperScope, so a thread that nests two scopes is listed twice.
    std::vector<DWORD> uiHelpers;
    LogState() { InitializeCriticalSection(&lock); }
};

LogState& State() {
    // The language runs this initialisation once even when several threads arrive together, so the
    // critical section is ready before anyone enters it.
    static LogState* state = new LogState();
    return *state;
}

class Locked {
public:
    Locked() { EnterCriticalSection(&State().lock); }
    ~Locked() { LeaveCriticalSection(&State().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

UniqueFile CreateLogFile(const std::wstring& name, DWORD disposition) {
    // Others may read, rename or delete the log while it is open, but not open it for writing.
    return UniqueFile(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Takes over an opened file; the caller holds the lock.
void Adopt(UniqueFile file, const std::wstring& name) {
    LogState& s = State();
    s.file = std::move(file);
    // Tested after the move, because the parameter is empty by then. FileName() is thus empty
    // whenever IsOpen() is false.
    s.fileName = s.file ? name : std::wstring();
    s.uiThread = GetCurrentThreadId();
}

// The caller holds the lock.
bool IsUiThread(const LogState& s) {
    const DWORD self = GetCurrentThreadId();
    if (self == s.uiThread)
        return true;
    for (DWORD id : s.uiHelpers)
        if (id == self)
            return true;
    return false;
}

// Pads with zeros but never cuts: Digits(7, 3) gives "007", Digits(123, 2) gives "123".
std::wstring Digits(unsigned value, int width) {
    wchar_t text[16];
    swprintf(text, 16, L"%0*u", width, value);
    return text;
}
} // namespace

bool Log::Open(const std::wstring& fileName) {
    std::wstring full = ExpandFileName(fileName);
    UniqueFile file;
    DWORD error = ERROR_INVALID_NAME;
    if (!full.empty()) {
        file = CreateLogFile(full, CREATE_ALWAYS);
        error = file ? ERROR_SUCCESS : GetLastError();
    }
    const bool opened = static_cast<bool>(file);
    {
        Locked lock;
        Adopt(std::move(file), full);
    }
    SetLastError(error);
    return opened;
}

bool Log::OpenFirstFree(const std::wstring& fileName) {
    std::wstring full = ExpandFileName(fileName);
    if (full.empty())
        return false;
    size_t dot = full.find_last_of(L'.');
    size_t slash = full.find_last_of(L'\\');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        dot = full.size();
    for (int n = 1; n <= MaxSuffix; ++n) {
        std::wstring name =
            n == 1 ? full
                   : full.substr(0, dot) + L" (" + std::to_wstring(n) + L")" + full.substr(dot);
        UniqueFile file = CreateLogFile(name, CREATE_NEW);
        if (file) {
            Locked lock;
            Adopt(std::move(file), name);
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    Locked lock;
    Adopt(UniqueFile(), std::wstring());
    return false;
}

Log::UiHelperScope::UiHelperScope() {
    Locked lock;
    State().uiHelpers.push_back(GetCurrentThreadId());
}

Log::UiHelperScope::~UiHelperScope() {
    Locked lock;
    std::vector<DWORD>& ids = State().uiHelpers;
    // Removes one entry, not all of this thread's, so an outer scope on the same thread keeps its
    // tag.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == GetCurrentThreadId()) {
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

bool Log::Start(const std::wstring& fileName) {
    DWORD error = ERROR_SUCCESS;
    if (!fileName.empty()) {
        if (Open(fileName))
            return true;
        error = GetLastError();
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (!OpenFirstFree(DefaultFileName(now)))
        return false;
    if (!fileName.empty()) {
        const std::wstring full = ExpandFileName(fileName);
        Write(L"log file " + (full.empty() ? fileName : full) + L" could not be opened: " +
              ErrorText(error));
    }
    return true;
}

void Log::Close() {
    Locked lock;
    Adopt(UniqueFile(), std::wstring());
}

bool Log::IsOpen() {
    Locked lock;
    return static_cast<bool>(State().file);
}

std::wstring Log::FileName() {
    Locked lock;
    return State().fileName;
}

void Log::Write(const std::wstring& message) {
    std::wstring text = message;
    for (wchar_t& c : text)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    const DWORD error = GetLastError();
    LogState& s = State();
    {
        Locked lock;
        if (s.file) {
            SYSTEMTIME t;
            GetLocalTime(&t);
            std::wstring line = Digits(t.wYear, 4) + L"-" + Digits(t.wMonth, 2) + L"-" +
                                Digits(t.wDay, 2) + L" " + Digits(t.wHour, 2) + L":" +
                                Digits(t.wMinute, 2) + L":" + Digits(t.wSecond, 2) + L"." +
                                Digits(t.wMilliseconds, 3) +
                                (IsUiThread(s) ? L" [ui] " : L" [worker] ") + text + L"\r\n";
            std::string bytes = ToUtf8(line);
            DWORD written = 0;
            WriteFile(s.file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                      nullptr);
        }
    }
    // Logging leaves the caller's last error as it found it.
    SetLastError(error);
}

std::wstring Log::DefaultFileName(const SYSTEMTIME& t) {
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // A result above MAX_PATH is the size needed, not a length written.
    if (n == 0 || n > MAX_PATH)
        return std::wstring();
    std::wstring folder = temp;
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    // The time uses hyphens because a file name cannot hold colons. Two runs in the same second
    // get the same name here, and OpenFirstFree tells them apart.
    return folder + L"Tidepoint Setup " + Digits(t.wYear, 4) + L"-" + Digits(t.wMonth, 2) + L"-" +
           Digits(t.wDay, 2) + L" " + Digits(t.wHour, 2) + L"-" + Digits(t.wMinute, 2) + L"-" +
           Digits(t.wSecond, 2) + L".log";
}

std::wstring Log::ErrorText(DWORD code) {
    std::wstring text = SysErrorMessage(code);
    std::wstring s = L"error " + std::to_wstring(code);
    return text.empty() ? s : s + L" (" + text + L")";
}
