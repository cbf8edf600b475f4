// The installer's language library: translations from compiled gettext catalogues beside it.
//   int __stdcall BrTranslateStr(const wchar_t* text, wchar_t* buffer, int size)
//     writes at most size units (the translation, cut short if needed, and a null) and returns
//     the translation's full length; a text without a translation comes back unchanged.
//   int __stdcall BrGetLangName(wchar_t* buffer, int size)
//     the same contract for the tag of the language in use ("de", "fr", "ja" or "en").
// The language is chosen once, on first use (see LanguageChoice.h); catalogue "<tag>.mo".
#include <windows.h>
#include <cwchar>
#include <string>
#include <vector>

#include "multilang/Catalogue.h"
#include "platform/SysUtils.h"
#include "multilang/LanguageChoice.h"

namespace {

HMODULE g_module = nullptr;
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
std::wstring* g_language = nullptr;
Catalogue* g_catalogue = nullptr;

BOOL CALLBACK Initialise(PINIT_ONCE, PVOID, PVOID*) {
    try {
        std::wstring folder = ModuleFolder(g_module);
        auto language = new std::wstring(ChooseLanguage(folder));
        auto catalogue = new Catalogue();
        if (!folder.empty() && *language != L"en")
            catalogue->LoadFile(folder + *language + L".mo");
        g_language = language;
        g_catalogue = catalogue;
    } catch (...) {
        // Out of memory: the library then translates nothing.
    }
    return TRUE;
}

std::string ToUtf8(const wchar_t* text, size_t length) {
    if (length == 0)
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length),
                                nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(length), &out[0], n,
                        nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        &out[0], n);
    return out;
}

// Writes at most size units of text (cut short, null-terminated) and returns its length.
int Answer(const wchar_t* text, size_t length, wchar_t* buffer, int size) {
    if (buffer && size > 0) {
        size_t copy =
            length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
        wmemcpy(buffer, text, copy);
        buffer[copy] = L'\0';
    }
    return length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Thread notifications stay on: the static runtime relies on them.
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" int __stdcall BrTranslateStr(const wchar_t* text, wchar_t* buffer, int size) {
    if (!text)
        text = L"";
    size_t length = wcslen(text);
    InitOnceExecuteOnce(&g_once, Initialise, nullptr, nullptr);
    try {
        if (g_catalogue && length > 0) {
            if (const std::string* found = g_catalogue->Find(ToUtf8(text, length))) {
                std::wstring translation = FromUtf8(*found);
                if (!translation.empty())
                    return Answer(translation.data(), translation.size(), buffer, size);
            }
        }
    } catch (...) {
        // Out of memory: fall through to the text itself.
    }
    return Answer(text, length, buffer, size);
}

extern "C" int __stdcall BrGetLangName(wchar_t* buffer, int size) {
    InitOnceExecuteOnce(&g_once, Initialise, nullptr, nullptr);
    const wchar_t* tag = g_language ? g_language->c_str() : L"en";
    return Answer(tag, wcslen(tag), buffer, size);
}
