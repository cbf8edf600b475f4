#include "app/EncodingScan.h"

#include "platform/Handles.h"
#include <vector>

void EncodingScan::Feed(const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (seen_ < 2)
            first_[seen_] = c;
        ++seen_;
        if (c == 0 || c >= 0x80)
            nonAscii_ = true;
        if (!utf8_)
            continue;
        if (pending_ > 0) {
            if (c < low_ || c > high_) {
                utf8_ = false;
                continue;
            }
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (c < 0x80)
            continue;
        if (c >= 0xC2 && c <= 0xDF) {
            pending_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            pending_ = 2;
            if (c == 0xE0)
                low_ = 0xA0; // no overlong form
            else if (c == 0xED)
                high_ = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            pending_ = 3;
            if (c == 0xF0)
                low_ = 0x90;
            else if (c == 0xF4)
                high_ = 0x8F; // nothing past U+10FFFF
        } else {
            utf8_ = false;
        }
    }
}

bool EncodingScan::ScanFile(const std::wstring& path) {
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f)
        return false;
    std::vector<char> piece(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(f.get(), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr))
            return false;
        if (got == 0)
            return true;
        Feed(piece.data(), got);
    }
}
