/*
 * Opens an existing file for reading and passes reads and seeks to Win32 on one handle, whose file
 * pointer both share. A failed open throws from the constructor, while later failures come back as
 * return values.
 */
#include "platform/TFileStream.h"
#include <vector>

namespace {

std::wstring FullPathOf(const std::wstring& name) {
    // Without a buffer the call returns the length including the terminating null; on success with
    // one, the length excludes it, so got >= n means the path did not fit.
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return name;
    std::vector<wchar_t> buf(n);
    DWORD got = GetFullPathNameW(name.c_str(), n, buf.data(), nullptr);
    return (got == 0 || got >= n) ? name : std::wstring(buf.data(), got);
}

} // namespace

TFileStream::TFileStream(const std::wstring& FileName, unsigned short Mode) : fileName_(FileName) {
    const DWORD share = (Mode & fmShareDenyNone) ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    if ((Mode & ~fmShareDenyNone) == 0 && !FileName.empty())
        file_.reset(CreateFileW(FileName.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    if (!file_) {
        // Saved before FullPathOf runs, because its own system calls may overwrite the last error.
        DWORD err = GetLastError();
        throw EFOpenError(L"Cannot open file \"" + FullPathOf(FileName) + L"\". " +
                          SysErrorMessage(err));
    }
}

int TFileStream::Read(void* Buffer, int Count) {
    DWORD got = 0;
    // End of file, a failed read and a Count of zero or less all give 0.
    if (Count <= 0 || !ReadFile(file_.get(), Buffer, static_cast<DWORD>(Count), &got, nullptr))
        return 0;
    return static_cast<int>(got);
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
