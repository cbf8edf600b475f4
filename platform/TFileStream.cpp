#include "platform/TFileStream.h"
#include <vector>

namespace {

std::wstring FullPathOf(const std::wstring& name) {
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return name;
    std::vector<wchar_t> buf(n);
    DWORD got = GetFullPathNameW(name.c_str(), n, buf.data(), nullptr);
    return (got == 0 || got >= n) ? name : std::wstring(buf.data(), got);
}

} // namespace

TFileStream::TFileStream(const std::wstring& FileName, unsigned short Mode) : fileName_(FileName) {
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    static const DWORD share[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE};
    unsigned a = Mode & 0x03;
    unsigned s = (Mode & 0xF0) >> 4;
    if (a <= 2 && s <= 4 && !FileName.empty())
        file_.reset(CreateFileW(FileName.c_str(), access[a], share[s], nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    if (!file_) {
        DWORD err = GetLastError();
        throw EFOpenError(L"Cannot open file \"" + FullPathOf(FileName) + L"\". " +
                          SysErrorMessage(err));
    }
}

int TFileStream::Read(void* Buffer, int Count) {
    DWORD got = 0;
    if (Count <= 0 || !ReadFile(file_.get(), Buffer, static_cast<DWORD>(Count), &got, nullptr))
        return 0;
    return static_cast<int>(got);
}

int TFileStream::Write(const void* Buffer, int Count) {
    DWORD put = 0;
    if (Count <= 0 || !WriteFile(file_.get(), Buffer, static_cast<DWORD>(Count), &put, nullptr))
        return 0;
    return static_cast<int>(put);
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    static const DWORD method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER dist;
    dist.QuadPart = Offset;
    LARGE_INTEGER pos;
    if (!SetFilePointerEx(file_.get(), dist, &pos, method[Origin]))
        return -1;
    return pos.QuadPart;
}
