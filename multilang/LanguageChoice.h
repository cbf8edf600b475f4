// Which catalogue the library uses: the override, or the user's Windows UI language.
#pragma once
#include <windows.h>
#include <string_view>

// Environment variable that overrides the language for one process: "de", "fr", "ja", "en", ...
constexpr const wchar_t* kLanguageVariable = L"TIDEPOINT_LANG";
// Setting file beside the library: [Language] Name=de
constexpr const wchar_t* kSettingFile = L"Language.ini";
// The longest [Language] Name the library reads; a longer value counts as not set.
constexpr size_t kMaxLanguageSettingLength = 62;

// A language's primary tag: two or three lower-case ASCII letters, or none.
struct LanguageTag {
    wchar_t text[4] = {};
    std::wstring_view view() const { return text; }
    bool empty() const { return text[0] == L'\0'; }
    friend bool operator==(const LanguageTag& a, std::wstring_view b) { return a.view() == b; }
};

// The lower-case primary tag of a language name ("de-DE" -> "de"), or none when the name is
// not two or three ASCII letters, optionally followed by '-' or '_' and subtags (script,
// region) of letters, digits, '-' and '_'.
LanguageTag NormalizeTag(std::wstring_view name);

// The tag for a Windows language id ("de", "fr", "ja"), "en" for every other language.
std::wstring_view TagForLanguageId(LANGID id);

// The language to use: TIDEPOINT_LANG when set, else the setting file in folder (ending in "\"),
// else the user's UI language. A value that is set but not a valid tag means English, and so
// does a value that cannot be read for want of memory.
LanguageTag ChooseLanguage(std::wstring_view folder);
