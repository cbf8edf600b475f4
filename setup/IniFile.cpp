#include "setup/IniFile.h"
#include "setup/PathBuffer.h"
#include <windows.h>

bool ReadIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                  std::wstring& value) {
    wchar_t buffer[PATH_BUFFER_UNITS] = {};
    DWORD n = GetPrivateProfileStringW(section, key, L"", buffer, PATH_BUFFER_UNITS, file.c_str());
    value.assign(buffer, n);
    return n < MAX_TEXT_LENGTH;
}

std::wstring ReadIniText(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    std::wstring value;
    ReadIniValue(file, section, key, value);
    return value;
}

void EnsureUnicodeIniFile(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    static const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(h, bom, sizeof bom, &written, nullptr);
    CloseHandle(h);
}

bool WriteIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                   const std::wstring& value) {
    EnsureUnicodeIniFile(file);
    return WritePrivateProfileStringW(section, key, value.c_str(), file.c_str()) != FALSE;
}
