// Which catalogue the library uses: the override, or the user's Windows UI language.
#pragma once
#include <windows.h>
#include <string>

// Environment variable that overrides the language for one process: "de", "fr", "ja", "en", ...
constexpr const wchar_t* kLanguageVariable = L"TIDEPOINT_LANG";
// Setting file beside the library: [Language] Name=de
constexpr const wchar_t* kSettingFile = L"Language.ini";

// The lower-case primary tag of a language name ("de-DE" -> "de"), or "" when the name is not
// two or three ASCII letters, optionally followed by '-' or '_' and subtags (script, region)
// of letters, digits, '-' and '_'.
std::wstring NormalizeTag(const std::wstring& name);

// The tag for a Windows language id ("de", "fr", "ja"), "en" for every other language.
std::wstring TagForLanguageId(LANGID id);

// The language to use: TIDEPOINT_LANG when set, else the setting file in folder (ending in "\"),
// else the user's UI language. A value that is set but not a valid tag means English.
std::wstring ChooseLanguage(const std::wstring& folder);
