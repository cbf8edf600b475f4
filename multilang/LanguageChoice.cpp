#include "multilang/LanguageChoice.h"

#include "runtime/DllText.h"

namespace {

// The variable's value; empty when it is not set, failed when memory ran out.
dllrt::Text EnvironmentValue(const wchar_t* name) {
    // Asks for the size, which includes the null. A variable set to an empty value gives 1 here
    // and 0 from the second call, so it ends up empty like one that is not set.
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return dllrt::Text();
    dllrt::Text value;
    wchar_t* buf = value.Room(n);
    if (!buf)
        return value;
    DWORD got = GetEnvironmentVariableW(name, buf, n);
    // Made longer meanwhile by another thread: taken as not set.
    value.SetSize(got < n ? got : 0);
    return value;
}

// [Language] Name of the setting file; empty when missing or longer than any sound value.
LanguageTag SettingValue(std::wstring_view folder, bool* set) {
    *set = false;
    if (folder.empty())
        return LanguageTag();
    const dllrt::Text path = dllrt::Text::Of({folder, kSettingFile});
    if (!path.ok())
        return LanguageTag();
    // Room for one unit more than the longest value read, so a longer one shows as cut.
    wchar_t buf[kMaxLanguageSettingLength + 2] = {};
    DWORD n = GetPrivateProfileStringW(L"Language", L"Name", L"", buf,
                                       kMaxLanguageSettingLength + 2, path.c_str());
    *set = n > 0 && n <= kMaxLanguageSettingLength;
    return *set ? NormalizeTag(std::wstring_view(buf, n)) : LanguageTag();
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

LanguageTag TagOf(std::wstring_view text) {
    LanguageTag tag;
    // Stops at three so that the fourth unit stays the closing null that view() relies on.
    for (size_t i = 0; i < text.size() && i < 3; ++i)
        tag.text[i] = text[i];
    return tag;
}

LanguageTag EnglishUnlessValid(const LanguageTag& tag) {
    return tag.empty() ? TagOf(L"en") : tag;
}

} // namespace

LanguageTag NormalizeTag(std::wstring_view name) {
    size_t n = 0;
    while (n < name.size() && IsAsciiLetter(name[n]))
        ++n;
    // Counts the leading letters only: "e" and "engl" are refused, "de" and "deu" pass.
    if (n < 2 || n > 3)
        return LanguageTag();
    // "de_AT" passes and gives "de"; "de.UTF-8" is refused at the dot.
    if (n < name.size()) {
        if (name[n] != L'-' && name[n] != L'_')
            return LanguageTag();
        for (size_t i = n + 1; i < name.size(); ++i)
            if (!IsAsciiLetter(name[i]) && !(name[i] >= L'0' && name[i] <= L'9') &&
                name[i] != L'-' && name[i] != L'_')
                return LanguageTag();
    }
    LanguageTag tag = TagOf(name.substr(0, n));
    for (wchar_t& c : tag.text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return tag;
}

std::wstring_view TagForLanguageId(LANGID id) {
    // Drops the sublanguage, so Austrian German (0x0c07) is reduced to 0x07 and gives "de".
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

LanguageTag ChooseLanguage(std::wstring_view folder) {
    const dllrt::Text override = EnvironmentValue(kLanguageVariable);
    if (!override.ok())
        return TagOf(L"en");
    if (!override.empty())
        return EnglishUnlessValid(NormalizeTag(override));
    // Tells a missing setting from an invalid one, as both give an empty tag: Name=xyz1 means
    // English, an empty Name moves on to the UI language.
    bool set = false;
    const LanguageTag setting = SettingValue(folder, &set);
    if (set)
        return EnglishUnlessValid(setting);
    return TagOf(TagForLanguageId(GetUserDefaultUILanguage()));
}
