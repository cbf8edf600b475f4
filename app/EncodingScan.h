// How a file's bytes are encoded, read in pieces of any size: whether it starts with the
// UTF-16LE byte-order mark, holds anything but ASCII, and reads as UTF-8.
#pragma once
#include <cstddef>
#include <string>

class EncodingScan {
public:
    void Feed(const char* data, size_t size);
    // Scans the whole file; false when it cannot be read.
    bool ScanFile(const std::wstring& path);

    bool Utf16Le() const { return first_[0] == 0xFF && first_[1] == 0xFE && seen_ >= 2; }
    // A byte 0 or one of 0x80 and above.
    bool NonAscii() const { return nonAscii_; }
    // Every sequence well formed (no overlong form, no surrogate, nothing past U+10FFFF), the
    // last one complete.
    bool ValidUtf8() const { return utf8_ && pending_ == 0; }

private:
    unsigned char first_[2] = {};
    size_t seen_ = 0;
    bool nonAscii_ = false;
    bool utf8_ = true;
    // Continuation bytes still due, and the range the next one must fall in.
    int pending_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;
};
