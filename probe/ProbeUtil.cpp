#include "probe/ProbeUtil.h"
#include "platform/SysUtils.h"

#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace probe {

std::wstring ReadIniString(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    std::vector<wchar_t> buf(256);
    for (;;) {
        DWORD n = GetPrivateProfileStringW(section, key, L"", buf.data(),
                                           static_cast<DWORD>(buf.size()), file.c_str());
        // A value that filled the buffer may have been cut: read again with more room.
        if (n + 1 < buf.size())
            return std::wstring(buf.data(), n);
        if (buf.size() >= 65536)
            return std::wstring();
        buf.resize(buf.size() * 4);
    }
}

std::wstring Trim(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring::npos)
        return std::wstring();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

std::wstring OwnFolder() {
    return ModuleFolder(reinterpret_cast<HMODULE>(&__ImageBase));
}

std::wstring WithSeparator(const std::wstring& folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        return folder + L"\\";
    return folder;
}

} // namespace probe
