#include "setup/IniFile.h"
#include "platform/Handles.h"
#include "setup/BoundedText.h"
#include <windows.h>
#include <climits>
#include <cwctype>
#include <vector>

namespace {
bool StartsWith(const std::string& bytes, const char* mark) {
    return bytes.compare(0, std::char_traits<char>::length(mark), mark) == 0;
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::wstring& file, std::string& bytes) {
    UniqueFile h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return false;
    LARGE_INTEGER size;
    // The 64 MiB limit also keeps the length within the DWORD and int sizes that the later calls
    // take.
    if (!GetFileSizeEx(h.get(), &size) || size.QuadPart > 64 * 1024 * 1024)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds without a read. A short read counts as a failure, so a conversion
    // never works from part of the text.
    return bytes.empty() ||
           (ReadFile(h.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
            got == bytes.size());
}

// True only once the full size is written and flushed, because the caller then puts this file in
// place of the old one.
bool WriteWholeFile(const std::wstring& file, const void* data, DWORD size) {
    UniqueFile h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD put = 0;
    return h && WriteFile(h.get(), data, size, &put, nullptr) && put == size &&
           FlushFileBuffers(h.get());
}
} // namespace

bool ReadIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                  std::wstring& value) {
    wchar_t buffer[PATH_BUFFER_UNITS] = {};
    // The return counts the characters copied, without the terminator. A cut value is still stored
    // in value; just the result tells the caller about it.
    DWORD n = GetPrivateProfileStringW(section, key, L"", buffer, PATH_BUFFER_UNITS, file.c_str());
    value.assign(buffer, n);
    return n < MAX_TEXT_LENGTH;
}

std::wstring ReadIniText(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    std::wstring value;
    ReadIniValue(file, section, key, value);
    return value;
}

void EnsureUnicodeIniFile(const std::wstring& file) {
    // CREATE_NEW fails when the file exists, so the test and the creation are one step and
    // existing content is not touched.
    UniqueFile h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return;
    static const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(h.get(), bom, sizeof bom, &written, nullptr);
}

bool RepresentableInAnsi(const std::wstring& text) {
    // WideCharToMultiByte reports an error for a length of zero, so empty text is answered first.
    if (text.empty())
        return true;
    BOOL usedDefault = FALSE;
    // With no output buffer the call just measures and sets usedDefault. Without
    // WC_NO_BEST_FIT_CHARS a similar-looking character could be put in silently and the text would
    // pass as representable.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
    return n > 0 && !usedDefault;
}

IniEncoding IniFileEncoding(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xFE"))
        return IniEncoding::Utf16Le;
    if (StartsWith(bytes, "\xFE\xFF"))
        return IniEncoding::Utf16Be;
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return IniEncoding::Utf8;
    return IniEncoding::Ansi;
}

bool DecodeIniText(const std::string& bytes, std::wstring& text) {
    text.clear();
    const IniEncoding encoding = IniFileEncoding(bytes);
    if (encoding == IniEncoding::Utf16Le || encoding == IniEncoding::Utf16Be) {
        if (bytes.size() % 2 != 0)
            return false;
        const bool big = encoding == IniEncoding::Utf16Be;
        text.reserve(bytes.size() / 2 - 1);
        for (size_t i = 2; i < bytes.size(); i += 2) {
            const unsigned a = static_cast<unsigned char>(bytes[i]);
            const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
            text += static_cast<wchar_t>(big ? (a << 8) | b : (b << 8) | a);
        }
        return true;
    }
    const bool utf8 = encoding == IniEncoding::Utf8;
    const size_t skip = utf8 ? 3 : 0;
    if (bytes.size() == skip)
        return true;
    if (bytes.size() - skip > static_cast<size_t>(INT_MAX))
        return false;
    // UTF-8 that is not UTF-8 throughout is left alone rather than read with guesses.
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    const DWORD flags = utf8 ? MB_ERR_INVALID_CHARS : 0;
    const char* begin = bytes.data() + skip;
    const int size = static_cast<int>(bytes.size() - skip);
    const int n = MultiByteToWideChar(codePage, flags, begin, size, nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(codePage, flags, begin, size, &text[0], n) == n;
}

bool ConvertIniFileToUnicode(const std::wstring& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes))
        return false;
    if (IniFileEncoding(bytes) == IniEncoding::Utf16Le)
        return true;
    std::wstring text;
    if (!DecodeIniText(bytes, text))
        return false;
    text.insert(text.begin(), wchar_t(0xFEFF));
    // Written beside the file and put in its place in one step, so the old text is never lost;
    // the file keeps its attributes and security. ReplaceFileW carries both over on Windows;
    // Wine's keeps the new file's attributes, so they are set on it beforehand as well.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    const DWORD carried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    std::wstring temporary = file + L".utf16";
    const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (!WriteWholeFile(temporary, text.data(), size) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & carried) &&
         !SetFileAttributesW(temporary.c_str(), attributes & carried)) ||
        !ReplaceFileW(file.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                      nullptr, nullptr)) {
        const DWORD error = GetLastError();
        SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temporary.c_str());
        SetLastError(error);
        return false;
    }
    return true;
}

namespace {
// A file whose mark the system's INI functions may not read as what it is (UTF-8, UTF-16BE).
bool MarkedOtherThanUtf16Le(const std::wstring& file) {
    UniqueFile h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    char head[3] = {};
    DWORD got = 0;
    if (!h || !ReadFile(h.get(), head, sizeof head, &got, nullptr))
        return false;
    const IniEncoding encoding = IniFileEncoding(std::string(head, got));
    return encoding == IniEncoding::Utf8 || encoding == IniEncoding::Utf16Be;
}
} // namespace

bool WriteIniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                   const std::wstring& value) {
    EnsureUnicodeIniFile(file);
    // An existing ANSI file would turn what its code page lacks into "?"; one marked UTF-8 or
    // UTF-16BE is made UTF-16LE before any write.
    if ((!RepresentableInAnsi(section) || !RepresentableInAnsi(key) ||
         !RepresentableInAnsi(value) || MarkedOtherThanUtf16Le(file)) &&
        !ConvertIniFileToUnicode(file))
        return false;
    return WritePrivateProfileStringW(section, key, value.c_str(), file.c_str()) != FALSE;
}

StepResult WriteIniStep(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                        const std::wstring& value) {
    if (WriteIniValue(file, section, key, value))
        return StepResult();
    return StepResult::LastError(L"writing [" + std::wstring(section) + L"] " + key + L" of " +
                                 file);
}

namespace {
std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && iswspace(text[first]))
        ++first;
    while (last > first && iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// A block that WritePrivateProfileSectionW turns into exactly these keys: every key named, none
// twice, none holding "=" or a line break, no value holding a line break.
bool WritableAsBlock(const std::vector<IniKey>& keys) {
    // Keys are compared trimmed and without case, so "Name" and " name " count as the same key and
    // the block is refused.
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::wstring key = Trimmed(keys[i].key);
        if (key.empty() || key.find_first_of(L"=\r\n") != std::wstring::npos ||
            keys[i].value.find_first_of(L"\r\n") != std::wstring::npos)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (_wcsicmp(Trimmed(keys[j].key).c_str(), key.c_str()) == 0)
                return false;
    }
    return true;
}

} // namespace

bool WriteNewIniSection(const std::wstring& file, const wchar_t* section,
                        const std::vector<IniKey>& keys) {
    if (keys.empty() || !WritableAsBlock(keys) || IniHasSection(file, section))
        return false;
    EnsureUnicodeIniFile(file);
    bool representable = RepresentableInAnsi(section);
    std::wstring block;
    for (const IniKey& k : keys) {
        representable = representable && RepresentableInAnsi(k.key) && RepresentableInAnsi(k.value);
        block += k.key;
        block += L'=';
        block += k.value;
        block += L'\0';
    }
    block += L'\0';
    if ((!representable || MarkedOtherThanUtf16Le(file)) && !ConvertIniFileToUnicode(file))
        return false;
    return WritePrivateProfileSectionW(section, block.c_str(), file.c_str()) != FALSE;
}

bool IniHasSection(const std::wstring& file, const wchar_t* section) {
    const std::wstring wanted = Trimmed(section);
    // The buffer starts at 1024 units and grows fourfold, to 4096, then 16384, with a ceiling that
    // keeps the loop finite.
    std::vector<wchar_t> names(1024);
    DWORD n = 0;
    // The list is cut to the buffer (its length then size - 2): grown until it fits.
    while ((n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                               file.c_str())) >= names.size() - 2 &&
           names.size() < (1u << 24))
        names.resize(names.size() * 4);
    // The names lie one after another, each ended by a null, so a step is the name's length plus
    // one. An empty name or the returned length ends the walk.
    for (const wchar_t* name = names.data(); name < names.data() + n && *name;
         name += wcslen(name) + 1)
        if (_wcsicmp(Trimmed(name).c_str(), wanted.c_str()) == 0)
            return true;
    return false;
}

std::vector<StepResult> WriteIniKeys(const std::wstring& file, const wchar_t* section,
                                     const std::vector<IniKey>& keys) {
    std::vector<StepResult> results;
    if (WriteNewIniSection(file, section, keys)) {
        // The section was written as a whole, so each key gets a default StepResult, the same
        // value WriteIniStep returns for success.
        results.resize(keys.size());
        return results;
    }
    // An existing section, or the whole one could not be written: key by key, as ever.
    for (const IniKey& k : keys)
        results.push_back(WriteIniStep(file, section, k.key, k.value));
    return results;
}
