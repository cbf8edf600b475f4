#include "multilang/LanguageChoice.h"

#include <vector>

namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return std::wstring();
    std::vector<wchar_t> buf(n);
    DWORD got = GetEnvironmentVariableW(name, buf.data(), n);
    return got < n ? std::wstring(buf.data(), got) : std::wstring();
}

std::wstring SettingValue(const std::wstring& folder) {
    if (folder.empty())
        return std::wstring();
    std::wstring path = folder + kSettingFile;
    wchar_t buf[64] = {};
    DWORD n = GetPrivateProfileStringW(L"Language", L"Name", L"", buf, 64, path.c_str());
    return n < 63 ? std::wstring(buf, n) : std::wstring();
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

} // namespace

std::wstring NormalizeTag(const std::wstring& name) {
    size_t n = 0;
    while (n < name.size() && IsAsciiLetter(name[n]))
        ++n;
    if (n < 2 || n > 3)
        return std::wstring();
    if (n < name.size()) {
        if (name[n] != L'-' && name[n] != L'_')
            return std::wstring();
        for (size_t i = n + 1; i < name.size(); ++i)
            if (!IsAsciiLetter(name[i]) && !(name[i] >= L'0' && name[i] <= L'9') &&
                name[i] != L'-' && name[i] != L'_')
                return std::wstring();
    }
    std::wstring tag = name.substr(0, n);
    for (auto& c : tag)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return tag;
}

std::wstring TagForLanguageId(LANGID id) {
    switch (PRIMARYLANGID(id)) {
    case LANG_GERMAN:
        return L"de";
    case LANG_FRENCH:
        return L"fr";
    case LANG_JAPANESE:
        return L"ja";
    default:
        return L"en";
    }
}

std::wstring ChooseLanguage(const std::wstring& folder) {
    for (const std::wstring& value : {EnvironmentValue(kLanguageVariable), SettingValue(folder)}) {
        if (!value.empty()) {
            std::wstring tag = NormalizeTag(value);
            return tag.empty() ? L"en" : tag;
        }
    }
    return TagForLanguageId(GetUserDefaultUILanguage());
}
