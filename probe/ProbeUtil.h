// Small helpers of the probe library, which is built without exceptions: a wide string that
// reports a failed allocation instead of throwing, INI values, its own folder.
#pragma once
#include <windows.h>
#include <initializer_list>
#include <string_view>
#if __cpp_exceptions
#include <new>
#include <string>
#endif

namespace probe {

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
    ~Text();

    // The parts one after another; the result may be failed.
    static Text Of(std::initializer_list<std::wstring_view> parts);

    bool ok() const { return ok_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const wchar_t* c_str() const { return data_ ? data_ : L""; }
    std::wstring_view view() const { return {c_str(), size_}; }
    operator std::wstring_view() const { return view(); }

    // false (and failed from then on) when memory ran out.
    bool Append(std::initializer_list<std::wstring_view> parts);
    // Room for units characters and the final null, for a call that writes the text; the
    // previous text is dropped. Null when memory ran out.
    wchar_t* Room(size_t units);
    // After writing into Room: the first units characters are the text.
    void SetSize(size_t units);
    // Becomes failed, as if memory had run out.
    void Fail();

private:
    bool Reserve(size_t units);
    void Swap(Text& o) noexcept;

    wchar_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool ok_ = true;
};

// The whole value of a key (no length limit), "" when the file, section or key is missing.
// false when memory ran out.
bool ReadIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, Text* out);

// The value without spaces and tabs at either end.
std::wstring_view Trim(std::wstring_view s);

// The folder of the module holding this code, with a final "\"; empty (or failed) when its
// path cannot be read.
Text OwnFolder();

// Whether the folder needs a "\" appended before a name.
inline bool NeedsSeparator(std::wstring_view folder) {
    return !folder.empty() && folder.back() != L'\\' && folder.back() != L'/';
}

#if __cpp_exceptions
// For callers built with exceptions: the value as a string, std::bad_alloc when memory ran out.
inline std::wstring ReadIniString(const std::wstring& file, const wchar_t* section,
                                  const wchar_t* key) {
    Text value;
    if (!ReadIniString(file.c_str(), section, key, &value))
        throw std::bad_alloc();
    return std::wstring(value.view());
}
#endif

} // namespace probe
