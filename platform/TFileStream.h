// A stream reading a file.
#pragma once
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include "platform/TStream.h"
#include <string>

constexpr unsigned short fmOpenRead = 0x0000;
// Others may read and write the file while it is open (without it they may do neither).
constexpr unsigned short fmShareDenyNone = 0x0040;

class TFileStream : public TStream {
public:
    // Opens an existing file for reading (Mode: fmOpenRead, optionally with fmShareDenyNone);
    // raises EFOpenError ("Cannot open file \"<name>\". <system error text>") when it cannot.
    TFileStream(const std::wstring& FileName, unsigned short Mode);

    int Read(void* Buffer, int Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    const std::wstring& FileName() const { return fileName_; }
    HANDLE Handle() const { return file_.get(); }

private:
    std::wstring fileName_;
    UniqueFile file_;
};
