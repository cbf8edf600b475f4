// A stream on a file opened with the platform's open and share modes.
#pragma once
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TStream.h"
#include <string>

constexpr unsigned short fmOpenRead = 0x0000;
constexpr unsigned short fmOpenWrite = 0x0001;
constexpr unsigned short fmOpenReadWrite = 0x0002;
constexpr unsigned short fmShareCompat = 0x0000;
constexpr unsigned short fmShareExclusive = 0x0010;
constexpr unsigned short fmShareDenyWrite = 0x0020;
constexpr unsigned short fmShareDenyRead = 0x0030;
constexpr unsigned short fmShareDenyNone = 0x0040;

class TFileStream : public TStream {
public:
    // Opens an existing file; raises EFOpenError
    // ("Cannot open file \"<name>\". <system error text>") when it cannot.
    TFileStream(const std::wstring& FileName, unsigned short Mode);

    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    const std::wstring& FileName() const { return fileName_; }
    HANDLE Handle() const { return file_.get(); }

private:
    std::wstring fileName_;
    UniqueFile file_;
};
