// The wrapper around the language library "LangFiles\BrMultiLang.dll" and TranslateText.
#pragma once
#include "platform/Handles.h"
#include <string>

class BrMultiLangDll {
public:
    // int __stdcall BrTranslateStr(const wchar_t* text, wchar_t* buffer, int size)
    using TranslateProc = int(__stdcall*)(const wchar_t*, wchar_t*, int);
    // int __stdcall BrGetLangName(wchar_t* buffer, int size)
    using LangNameProc = int(__stdcall*)(wchar_t*, int);

    static constexpr int INITIAL_BUFFER = 1024;
    static constexpr int BUFFER_STEP = 1024;
    // A longer answer (or a negative one) is taken as a faulty library.
    static constexpr int MAX_TRANSLATION = 65536;

    // The singleton, made and loaded on the first call; never destroyed.
    static BrMultiLangDll* Instance();

    BrMultiLangDll() = default;
    BrMultiLangDll(const BrMultiLangDll&) = delete;
    BrMultiLangDll& operator=(const BrMultiLangDll&) = delete;
    ~BrMultiLangDll();

    // The translation of text; the text itself when there is no usable library or answer.
    std::wstring Translate(const wchar_t* text);
    // Full path of the library: the program's folder, "LangFiles\" and "BrMultiLang.dll".
    virtual std::wstring GetDllPath();
    // Loads the library from GetDllPath; true when it loaded (its exports may still be missing).
    bool Load();

    // The tag of the language in use ("de", "en", ...), empty without a library or an answer.
    std::wstring LanguageName();

    bool HasLibrary() const { return static_cast<bool>(library_); }
    TranslateProc TranslateExport() const { return translate_; }
    LangNameProc LangNameExport() const { return langName_; }

private:
    TranslateProc translate_ = nullptr;
    LangNameProc langName_ = nullptr;
    UniqueModule library_;
};

// Every text the installer shows passes through here.
std::wstring TranslateText(const std::wstring& text);
