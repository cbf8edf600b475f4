/*
 * Loads the translation library from a fixed full path and passes texts through it, falling back
 * to the original text at each point of failure. Instance creates the one shared object and calls
 * Load, which fills the two export pointers; Translate and LanguageName only test those pointers,
 * so they also work after a failed or partial load. TranslateText is the short way in through that
 * shared object.
 */
#include "lang/BrMultiLangDll.h"
#include "platform/Log.h"

#include "platform/SysUtils.h"
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The load failures are not shown to the user; a debugger sees them.
void Diagnose(const std::wstring& text) {
    OutputDebugStringW(text.c_str());
}

// "C:\..." or "\\server\...": a path that no search order can redirect.
bool IsFullPath(const std::wstring& path) {
    // Three characters are the minimum, as in "C:\"; "C:x" is refused because it depends on the
    // drive's current folder.
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

} // namespace

BrMultiLangDll* BrMultiLangDll::Instance() {
    // The initialiser of a local static runs once even when several threads arrive together, so a
    // failed Load is not repeated by later calls.
    static BrMultiLangDll* instance = [] {
        auto* dll = new BrMultiLangDll();
        dll->Load();
        return dll;
    }();
    return instance;
}

BrMultiLangDll::~BrMultiLangDll() = default;

std::wstring BrMultiLangDll::GetDllPath() {
    std::wstring exe = ParamStr(0);
    // An empty path is not a full path, so Load then ends in its "not found" branch.
    if (exe.empty())
        return std::wstring();
    return ExtractFilePath(exe) + L"LangFiles\\" + L"BrMultiLang.dll";
}

bool BrMultiLangDll::Load() {
    // The pointers lead into the module, so they are cleared before it is freed; a failed reload
    // then leaves none dangling.
    translate_ = nullptr;
    langName_ = nullptr;
    library_.reset();
    std::wstring path = GetDllPath();
    DWORD attributes =
        IsFullPath(path) ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Log::Write(L"language library " + path + L" not found: the texts stay English");
        Diagnose(L"Can not find " + path);
        return false;
    }
    UniqueModule library(LoadLibraryW(path.c_str()));
    if (!library) {
        Log::Write(L"language library " + path + L" not loaded: " + Log::ErrorText(GetLastError()) +
                   L"; the texts stay English");
        wchar_t message[128];
        swprintf(message, 128, L"%ls failed: GetLastError return %u\n", L"Load BrMultiLang.dll",
                 static_cast<unsigned>(GetLastError()));
        Diagnose(message);
        return false;
    }
    // A missing export gives null and does not fail the load: Translate then returns its input and
    // LanguageName an empty string.
    translate_ = reinterpret_cast<TranslateProc>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "BrTranslateStr")));
    langName_ = reinterpret_cast<LangNameProc>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "BrGetLangName")));
    library_ = std::move(library);
    Log::Write(L"language library " + path + L" loaded, language \"" + LanguageName() + L"\"" +
               (translate_ ? L"" : L", without the export BrTranslateStr"));
    return true;
}

std::wstring BrMultiLangDll::LanguageName() {
    if (!langName_)
        return std::wstring();
    wchar_t buffer[64] = {};
    int n = langName_(buffer, 64);
    if (n < 0)
        return std::wstring();
    // Ends the text even if the library filled all 64 units without a null.
    buffer[63] = L'\0';
    return buffer;
}

std::wstring BrMultiLangDll::Translate(const wchar_t* text) {
    if (!text)
        text = L"";
    if (!translate_)
        return text;
    int size = INITIAL_BUFFER;
    for (;;) {
        std::vector<wchar_t> buffer(static_cast<size_t>(size), L'\0');
        int n = translate_(text, buffer.data(), size);
        if (n < 0 || n > MAX_TRANSLATION)
            return text;
        // The answer must leave a unit to spare: with 1024 units a length of 1022 is accepted,
        // while 1023 is asked for again with 2048, since a cut text could report the same length.
        // The MAX_TRANSLATION check above bounds the growth.
        if (n < size - 1) {
            buffer[static_cast<size_t>(size) - 1] = L'\0';
            return std::wstring(buffer.data(), wcsnlen(buffer.data(), static_cast<size_t>(size)));
        }
        size += BUFFER_STEP;
    }
}

std::wstring TranslateText(const std::wstring& text) {
    return BrMultiLangDll::Instance()->Translate(text.c_str());
}
