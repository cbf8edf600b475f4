// Small helpers of the probe library, which is built without exceptions: INI values, its own
// folder, with the DLLs' failing string (runtime/DllText.h).
#pragma once
#include <windows.h>
#include <string_view>
#include "runtime/DllText.h"
#if __cpp_exceptions
#include <new>
#include <string>
#endif

namespace probe {

using dllrt::Text;

// The whole value of a key (no length limit), "" when the file, section or key is missing.
// false when memory ran out.
bool ReadIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, Text* out);

// The value without spaces and tabs at either end.
std::wstring_view Trim(std::wstring_view s);

// The folder of the module holding this code, with a final "\"; empty (or failed) when its
// path cannot be read.
Text OwnFolder();

// Whether the folder needs a "\" appended before a name.
inline bool NeedsSeparator(std::wstring_view folder) {
    return !folder.empty() && folder.back() != L'\\' && folder.back() != L'/';
}

#if __cpp_exceptions
// For callers built with exceptions: the value as a string, std::bad_alloc when memory ran out.
inline std::wstring ReadIniString(const std::wstring& file, const wchar_t* section,
                                  const wchar_t* key) {
    Text value;
    if (!ReadIniString(file.c_str(), section, key, &value))
        throw std::bad_alloc();
    return std::wstring(value.view());
}
#endif

} // namespace probe
