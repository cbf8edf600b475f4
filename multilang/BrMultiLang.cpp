// The installer's language library: translations from compiled gettext catalogues beside it.
//   int __stdcall BrTranslateStr(const wchar_t* text, wchar_t* buffer, int size)
//     writes at most size units (the translation, cut short if needed, and a null) and returns
//     the translation's full length; a text without a translation comes back unchanged.
//   int __stdcall BrGetLangName(wchar_t* buffer, int size)
//     the same contract for the tag of the language in use ("de", "fr", "ja" or "en").
// The language is chosen once, on first use (see LanguageChoice.h); catalogue "<tag>.mo".
#include <windows.h>
#include <cstdlib>
#include <cwchar>

#include "multilang/Catalogue.h"
#include "multilang/LanguageChoice.h"
#include "runtime/DllText.h"

namespace {

HMODULE g_module = nullptr;
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
LanguageTag g_language;
Catalogue g_catalogue;

BOOL CALLBACK Initialise(PINIT_ONCE, PVOID, PVOID*) {
    const dllrt::Text folder = dllrt::ModuleFolderText(g_module);
    g_language = ChooseLanguage(folder);
    if (!folder.empty() && !(g_language == L"en")) {
        // Out of memory: the catalogue stays empty and the library translates nothing.
        const dllrt::Text path = dllrt::Text::Of({folder, g_language.view(), L".mo"});
        if (path.ok())
            g_catalogue.LoadFile(path.c_str());
    }
    return TRUE;
}

// A buffer of malloc, freed at the end of the scope.
template <class T> class Buffer {
public:
    explicit Buffer(size_t count)
        : p_(static_cast<T*>(std::malloc(sizeof(T) * (count ? count : 1)))) {}
    ~Buffer() { std::free(p_); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* get() const { return p_; }

private:
    T* p_;
};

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
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" int __stdcall BrTranslateStr(const wchar_t* text, wchar_t* buffer, int size) {
    if (!text)
        text = L"";
    size_t length = wcslen(text);
    InitOnceExecuteOnce(&g_once, Initialise, nullptr, nullptr);
    // A text that is not valid UTF-16, or memory that runs out, leaves the text itself.
    if (!g_catalogue.Empty() && length > 0 && length <= 0x7fffffff) {
        const int wide = static_cast<int>(length);
        int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wide, nullptr, 0, nullptr,
                                    nullptr);
        Buffer<char> utf8(n > 0 ? static_cast<size_t>(n) : 0);
        if (n > 0 && utf8.get() &&
            WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wide, utf8.get(), n, nullptr,
                                nullptr) == n) {
            const std::string_view found =
                g_catalogue.Find(std::string_view(utf8.get(), static_cast<size_t>(n)));
            const int m = found.empty() || found.size() > 0x7fffffff
                              ? 0
                              : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, found.data(),
                                                    static_cast<int>(found.size()), nullptr, 0);
            Buffer<wchar_t> translation(m > 0 ? static_cast<size_t>(m) : 0);
            if (m > 0 && translation.get() &&
                MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, found.data(),
                                    static_cast<int>(found.size()), translation.get(), m) == m)
                return Answer(translation.get(), static_cast<size_t>(m), buffer, size);
        }
    }
    return Answer(text, length, buffer, size);
}

extern "C" int __stdcall BrGetLangName(wchar_t* buffer, int size) {
    InitOnceExecuteOnce(&g_once, Initialise, nullptr, nullptr);
    const std::wstring_view tag = g_language.empty() ? std::wstring_view(L"en") : g_language.view();
    return Answer(tag.data(), tag.size(), buffer, size);
}
