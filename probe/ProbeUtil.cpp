#include "probe/ProbeUtil.h"

#include <cstdlib>
#include <cwchar>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace probe {

Text::~Text() {
    std::free(data_);
}

void Text::Swap(Text& o) noexcept {
    wchar_t* d = data_;
    data_ = o.data_;
    o.data_ = d;
    size_t s = size_;
    size_ = o.size_;
    o.size_ = s;
    size_t c = capacity_;
    capacity_ = o.capacity_;
    o.capacity_ = c;
    bool k = ok_;
    ok_ = o.ok_;
    o.ok_ = k;
}

void Text::Fail() {
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    ok_ = false;
}

bool Text::Reserve(size_t units) {
    if (!ok_)
        return false;
    if (units <= capacity_)
        return true;
    // The null and the byte count must fit a size_t.
    if (units >= (static_cast<size_t>(-1) / sizeof(wchar_t)) / 2 - 1) {
        Fail();
        return false;
    }
    size_t grown = capacity_ * 2 > units ? capacity_ * 2 : units;
    void* p = std::realloc(data_, (grown + 1) * sizeof(wchar_t));
    if (!p) {
        Fail();
        return false;
    }
    data_ = static_cast<wchar_t*>(p);
    capacity_ = grown;
    return true;
}

bool Text::Append(std::initializer_list<std::wstring_view> parts) {
    size_t total = size_;
    for (std::wstring_view p : parts) {
        if (p.size() > static_cast<size_t>(-1) / 4 - total) {
            Fail();
            return false;
        }
        total += p.size();
    }
    if (!Reserve(total))
        return false;
    for (std::wstring_view p : parts) {
        if (!p.empty())
            std::wmemcpy(data_ + size_, p.data(), p.size());
        size_ += p.size();
    }
    if (data_)
        data_[size_] = L'\0';
    return true;
}

Text Text::Of(std::initializer_list<std::wstring_view> parts) {
    Text t;
    t.Append(parts);
    return t;
}

wchar_t* Text::Room(size_t units) {
    size_ = 0;
    if (!Reserve(units))
        return nullptr;
    data_[0] = L'\0';
    return data_;
}

void Text::SetSize(size_t units) {
    if (!ok_ || !data_ || units > capacity_)
        return;
    size_ = units;
    data_[size_] = L'\0';
}

bool ReadIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, Text* out) {
    for (size_t room = 256;; room *= 4) {
        wchar_t* buf = out->Room(room);
        if (!buf)
            return false;
        DWORD n = GetPrivateProfileStringW(section, key, L"", buf, static_cast<DWORD>(room), file);
        // A value that filled the buffer may have been cut: read again with more room.
        if (n + 1 < room) {
            out->SetSize(n);
            return true;
        }
        if (room >= 65536) {
            out->SetSize(0);
            return true;
        }
    }
}

std::wstring_view Trim(std::wstring_view s) {
    size_t b = s.find_first_not_of(L" \t");
    if (b == std::wstring_view::npos)
        return std::wstring_view();
    size_t e = s.find_last_not_of(L" \t");
    return s.substr(b, e - b + 1);
}

Text OwnFolder() {
    Text path;
    for (size_t room = MAX_PATH;; room *= 2) {
        wchar_t* buf = path.Room(room);
        if (!buf)
            return path;
        DWORD n = GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), buf,
                                     static_cast<DWORD>(room));
        if (n == 0)
            return Text();
        if (n < room) {
            std::wstring_view p(buf, n);
            size_t slash = p.find_last_of(L"\\/");
            path.SetSize(slash == std::wstring_view::npos ? 0 : slash + 1);
            return path;
        }
        if (room >= 32768)
            return Text();
    }
}

} // namespace probe
