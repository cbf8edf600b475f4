// A wide string for the small DLLs built without exceptions: growing it may fail, which it
// reports instead of throwing. Header-only, so the programs that share their sources use it too.
#pragma once
#include <windows.h>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <string_view>

namespace dllrt {

// A null-ended wide string on the heap. When memory runs out it becomes failed: empty, and
// every later change leaves it failed, so a text is never used cut short; callers check ok().
class Text {
public:
    Text() = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    Text(Text&& o) noexcept { Swap(o); }
    Text& operator=(Text&& o) noexcept {
        Swap(o);
        return *this;
    }
    ~Text() { std::free(data_); }

    // The parts one after another; the result may be failed.
    static Text Of(std::initializer_list<std::wstring_view> parts) {
        Text t;
        t.Append(parts);
        return t;
    }

    bool ok() const { return ok_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const wchar_t* c_str() const { return data_ ? data_ : L""; }
    std::wstring_view view() const { return {c_str(), size_}; }
    operator std::wstring_view() const { return view(); }

    // false (and failed from then on) when memory ran out.
    bool Append(std::initializer_list<std::wstring_view> parts) {
        size_t total = size_;
        for (std::wstring_view p : parts) {
            if (p.size() > kMaxUnits - total) {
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
    // Room for units characters and the final null, for a call that writes the text; the
    // previous text is dropped. Null when memory ran out.
    wchar_t* Room(size_t units) {
        size_ = 0;
        if (!Reserve(units))
            return nullptr;
        data_[0] = L'\0';
        return data_;
    }
    // After writing into Room: the first units characters are the text.
    void SetSize(size_t units) {
        if (!ok_ || !data_ || units > capacity_)
            return;
        size_ = units;
        data_[size_] = L'\0';
    }
    // Becomes failed, as if memory had run out.
    void Fail() {
        std::free(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
        ok_ = false;
    }

private:
    // Far below what a size_t of bytes could not hold, with the null and doubling.
    static constexpr size_t kMaxUnits = static_cast<size_t>(-1) / sizeof(wchar_t) / 4;

    bool Reserve(size_t units) {
        if (!ok_)
            return false;
        if (units <= capacity_)
            return true;
        if (units > kMaxUnits) {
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
    void Swap(Text& o) noexcept {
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

    wchar_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool ok_ = true;
};

// The folder of a loaded module, ending in "\", without any length limit below the system's;
// empty (or failed) when its path cannot be read.
inline Text ModuleFolderText(HMODULE module) {
    Text path;
    for (size_t room = MAX_PATH;; room *= 2) {
        wchar_t* buf = path.Room(room);
        if (!buf)
            return path;
        DWORD n = GetModuleFileNameW(module, buf, static_cast<DWORD>(room));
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

} // namespace dllrt
