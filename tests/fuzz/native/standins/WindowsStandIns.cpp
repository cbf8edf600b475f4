// The stand-in Windows calls: nothing to open, load, write or convert; INI reads serve one text.
#include <windows.h>
#include <algorithm>
#include <string>

namespace {
// Kept per thread, as Windows keeps it. Several of the failing calls below, ReadFile and WriteFile
// among them, leave it as it was.
thread_local DWORD lastError = 0;
// Shared by the whole process and scanned afresh by IniValue at each read, so a new text takes
// effect at once.
std::wstring iniText;

// Folds A to Z alone; other letters compare exactly.
wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
}

std::wstring Trimmed(std::wstring s) {
    const size_t first = s.find_first_not_of(L" \t");
    // A blank text has to leave here: substr throws when its start is npos.
    if (first == std::wstring::npos)
        return std::wstring();
    // For "  ab " first is 2 and the last non-blank is 3, so two units are kept.
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

bool SameName(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    // Both names must end together, or "key" would match "keys".
    return i == a.size() && !b[i];
}

// The value of key in section of the served text: the first such line, trimmed.
std::wstring IniValue(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) {
    bool inSection = false;
    size_t start = 0;
    // The last line leaves start at size + 1, which ends the loop; start equal to the size is
    // still a valid, empty line.
    while (start <= iniText.size()) {
        // Either unit ends a line, so a CR LF pair yields an extra empty line, which matches
        // neither a header nor a key.
        size_t end = iniText.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = iniText.size();
        const std::wstring line = Trimmed(iniText.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == L'[') {
            const size_t close = line.find(L']');
            // A header without its closing bracket ends the current section and opens none. Text
            // after the bracket is ignored.
            inSection = close != std::wstring::npos &&
                        SameName(Trimmed(line.substr(1, close - 1)), section);
            continue;
        }
        // The first equals sign divides the line, so "a=b=c" has key "a" and value "b=c".
        const size_t equals = line.find(L'=');
        if (inSection && equals != std::wstring::npos &&
            SameName(Trimmed(line.substr(0, equals)), key))
            return Trimmed(line.substr(equals + 1));
    }
    return fallback ? std::wstring(fallback) : std::wstring();
}
} // namespace

extern "C" {
// The module header the linker gives every Windows module.
IMAGE_DOS_HEADER __ImageBase = {};

void SetLastError(DWORD error) {
    lastError = error;
}
DWORD GetLastError() {
    return lastError;
}
HANDLE CreateFileW(const wchar_t*, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    lastError = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
}
BOOL GetFileSizeEx(HANDLE, LARGE_INTEGER*) {
    return FALSE;
}
BOOL ReadFile(HANDLE, void*, DWORD, DWORD* read, void*) {
    // The count is cleared so that a caller looking at it sees no bytes even though the call
    // failed.
    if (read)
        *read = 0;
    return FALSE;
}
BOOL CloseHandle(HANDLE) {
    return TRUE;
}
HMODULE GetModuleHandleW(const wchar_t*) {
    return nullptr;
}
FARPROC GetProcAddress(HMODULE, const char*) {
    return nullptr;
}
DWORD GetModuleFileNameW(HMODULE, wchar_t* buffer, DWORD size) {
    if (buffer && size)
        buffer[0] = 0;
    return 0;
}
// The same pseudo-handle value Windows gives, which is also the bit pattern of
// INVALID_HANDLE_VALUE.
HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}
void GetSystemInfo(SYSTEM_INFO* info) {
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
}
BOOL WriteFile(HANDLE, const void*, DWORD, DWORD* written, void*) {
    if (written)
        *written = 0;
    return FALSE;
}
BOOL FlushFileBuffers(HANDLE) {
    return FALSE;
}
BOOL DeleteFileW(const wchar_t*) {
    return FALSE;
}
DWORD GetFileAttributesW(const wchar_t*) {
    return INVALID_FILE_ATTRIBUTES;
}
BOOL SetFileAttributesW(const wchar_t*, DWORD) {
    return FALSE;
}
BOOL ReplaceFileW(const wchar_t*, const wchar_t*, const wchar_t*, DWORD, void*, void*) {
    return FALSE;
}
HANDLE FindFirstFileW(const wchar_t*, WIN32_FIND_DATAW*) {
    lastError = ERROR_PATH_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
}
BOOL FindNextFileW(HANDLE, WIN32_FIND_DATAW*) {
    return FALSE;
}
BOOL FindClose(HANDLE) {
    return TRUE;
}
HMODULE LoadLibraryW(const wchar_t*) {
    lastError = ERROR_FILE_NOT_FOUND;
    return nullptr;
}
HMODULE LoadLibraryExW(const wchar_t*, HANDLE, DWORD) {
    lastError = ERROR_FILE_NOT_FOUND;
    return nullptr;
}
BOOL FreeLibrary(HMODULE) {
    return TRUE;
}
UINT GetSystemDirectoryW(wchar_t* buffer, UINT size) {
    if (buffer && size)
        buffer[0] = 0;
    return 0;
}
int MultiByteToWideChar(UINT, DWORD, const char*, int, wchar_t*, int) {
    lastError = ERROR_CALL_NOT_IMPLEMENTED;
    return 0;
}
int WideCharToMultiByte(UINT, DWORD, const wchar_t*, int, char*, int, const char*, BOOL*) {
    lastError = ERROR_CALL_NOT_IMPLEMENTED;
    return 0;
}
// The order is that of the lower-cased units as unsigned values, so "B" sorts after "a".
int _wcsicmp(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        const wchar_t x = Lower(*a), y = Lower(*b);
        if (x != y)
            return uint16_t(x) < uint16_t(y) ? -1 : 1;
        if (!x)
            return 0;
    }
}
BOOL WritePrivateProfileStringW(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) {
    return FALSE;
}
BOOL WritePrivateProfileSectionW(const wchar_t*, const wchar_t*, const wchar_t*) {
    return FALSE;
}
DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t*) {
    // Two nulls are an empty list of names: the list itself ends with an extra null.
    if (buffer && size > 1)
        buffer[0] = buffer[1] = 0;
    return 0;
}
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                               wchar_t* buffer, DWORD size, const wchar_t*) {
    // A value is a C string: it ends at a null unit, as the system's copy ends it.
    std::wstring found = IniValue(section, key, fallback);
    // Without a null unit find gives npos, the largest size_t, so the minimum leaves the length
    // alone.
    found.resize(std::min(found.size(), found.find(L'\0')));
    if (size == 0)
        return 0;
    // For "abcdef" and size 4 this gives 3: "abc" and its null are stored. Size 0 was handled
    // above, as size - 1 would wrap round.
    const DWORD n = found.size() < size ? DWORD(found.size()) : size - 1;
    for (DWORD i = 0; i < n; ++i)
        buffer[i] = found[i];
    buffer[n] = 0;
    return n;
}
}

void StandInIniText(std::wstring text) {
    iniText = std::move(text);
}
