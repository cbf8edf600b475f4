// Small helpers of the probe library: INI values, its own folder.
#pragma once
#include <windows.h>
#include <string>

namespace probe {

// The whole value of a key (no length limit), or "" when the file, section or key is missing.
std::wstring ReadIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// The value without spaces and tabs at either end.
std::wstring Trim(const std::wstring& s);

// The folder of the module holding this code, with a final "\".
std::wstring OwnFolder();

// Appends "\" unless the folder already ends in one.
std::wstring WithSeparator(const std::wstring& folder);

} // namespace probe
