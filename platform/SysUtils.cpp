#include "platform/SysUtils.h"
#include <vector>

std::string ToUtf8(const std::wstring& s) {
    if (s.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr,
                            nullptr);
    return out;
}

namespace {

bool IsDelimiter(wchar_t c) {
    return c == L'\\' || c == L':';
}

// Index of the last "\" or ":", or npos.
size_t LastDelimiter(const std::wstring& s) {
    return s.find_last_of(L"\\:");
}

bool IsBlank(wchar_t c) {
    // The null is excluded so that skipping blanks stops at the end of the line.
    return c != 0 && c <= L' ';
}

// Reads one argument starting at p; returns the position after it.
const wchar_t* NextParam(const wchar_t* p, std::wstring* out) {
    // Skips blanks and empty quote pairs, so an empty quoted argument is no item: a "" b gives a,
    // then b.
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (p[0] == L'"' && p[1] == L'"')
            p += 2;
        else
            break;
    }
    // Quotes may open and close inside an item: -x="a b"c gives -x=a bc. Without a closing quote
    // the item runs to the end of the line.
    while (*p > L' ') {
        if (*p == L'"') {
            ++p;
            while (*p != 0 && *p != L'"') {
                if (out)
                    *out += *p;
                ++p;
            }
            if (*p != 0)
                ++p;
        } else {
            if (out)
                *out += *p;
            ++p;
        }
    }
    return p;
}

} // namespace

Exception::Exception(std::wstring Message)
    : message_(std::move(Message)), utf8_(ToUtf8(message_)) {}

void Exception::SetMessage(const std::wstring& Message) {
    message_ = Message;
    // Both forms must change together; a pointer got earlier from what() is no longer valid.
    utf8_ = ToUtf8(message_);
}

std::wstring SysErrorMessage(DWORD ErrorCode) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast and the
    // LocalFree below. Placeholders such as %1 stay as they are, since no arguments are given.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, ErrorCode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring s;
    if (n > 0 && text)
        s.assign(text, n);
    if (text)
        LocalFree(text);
    while (!s.empty() && (s.back() <= L' ' || s.back() == L'.'))
        s.pop_back();
    return s;
}

std::wstring ExpandFileName(const std::wstring& FileName) {
    DWORD n = GetFullPathNameW(FileName.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(n + 1);
    DWORD m = GetFullPathNameW(FileName.c_str(), n + 1, buffer.data(), nullptr);
    if (m == 0 || m > n)
        return std::wstring();
    return std::wstring(buffer.data(), m);
}

bool FileExists(const std::wstring& FileName) {
    DWORD a = GetFileAttributesW(FileName.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& Name) {
    DWORD a = GetFileAttributesW(Name.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing name would
    // pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ExtractFilePath(const std::wstring& FileName) {
    size_t i = LastDelimiter(FileName);
    return i == std::wstring::npos ? std::wstring() : FileName.substr(0, i + 1);
}

std::wstring ExtractFileDir(const std::wstring& FileName) {
    size_t i = LastDelimiter(FileName);
    if (i == std::wstring::npos)
        return std::wstring();
    size_t len = i + 1;
    // "C:\a\b.txt" gives "C:\a", but "C:\b.txt" keeps "C:\", because the character before the
    // backslash is a colon.
    if (i > 0 && FileName[i] == L'\\' && !IsDelimiter(FileName[i - 1]))
        len = i;
    return FileName.substr(0, len);
}

int ParamCountOf(const wchar_t* CommandLine) {
    // The program name is read and dropped, so it is not counted.
    const wchar_t* p = NextParam(CommandLine, nullptr);
    int count = 0;
    for (;;) {
        std::wstring item;
        p = NextParam(p, &item);
        if (item.empty())
            break;
        ++count;
    }
    return count;
}

std::wstring ParamStrOf(const wchar_t* CommandLine, int Index) {
    const wchar_t* p = CommandLine;
    for (;;) {
        std::wstring item;
        p = NextParam(p, &item);
        // An empty item means the line has ended, which also stops an index that is too large or
        // negative.
        if (Index == 0 || item.empty())
            return item;
        --Index;
    }
}

int ParamCount() {
    return ParamCountOf(GetCommandLineW());
}

std::wstring ParamStr(int Index) {
    if (Index == 0)
        return ModuleFileName();
    if (Index < 0)
        return std::wstring();
    return ParamStrOf(GetCommandLineW(), Index);
}
