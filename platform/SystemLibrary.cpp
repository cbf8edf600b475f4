/*
 * Loads a library by its full path in the system folder, and leaves module_ empty when the folder
 * or the library cannot be had.
 */
#include "platform/SystemLibrary.h"
#include <vector>

namespace {

std::wstring SystemFolder() {
    UINT n = GetSystemDirectoryW(nullptr, 0);
    if (n == 0)
        return std::wstring();
    std::vector<wchar_t> buf(n);
    UINT got = GetSystemDirectoryW(buf.data(), n);
    // On success got excludes the null that n counts, so it must be smaller.
    if (got == 0 || got >= n)
        return std::wstring();
    return std::wstring(buf.data(), got);
}

} // namespace

SystemLibrary::SystemLibrary(const wchar_t* FileName) {
    std::wstring folder = SystemFolder();
    if (folder.empty())
        return;
    std::wstring path = folder + L"\\" + FileName;
    // Dependencies from the system folder too, where the loader knows the flag.
    module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    // Only a rejected flag earns the second try.
    if (!module_ && GetLastError() == ERROR_INVALID_PARAMETER)
        module_.reset(LoadLibraryExW(path.c_str(), nullptr, 0));
}
