#include "multilang/Catalogue.h"

#include <windows.h>
#include "platform/Handles.h"
#include <cstdint>

namespace {

constexpr uint32_t kMagic = 0x950412deu;
constexpr uint32_t kMagicSwapped = 0xde120495u;
constexpr DWORD kMaxFileSize = 8u << 20;

uint32_t Swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

class Reader {
public:
    Reader(const std::string& data, bool swapped) : data_(data), swapped_(swapped) {}

    bool Word(uint64_t offset, uint32_t& out) const {
        if (offset + 4 > data_.size())
            return false;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data_[offset + i]);
        out = swapped_ ? Swap(v) : v;
        return true;
    }

    // Entry i of a string table: (length, offset); the string must end in a null inside the data.
    bool String(uint32_t table, uint32_t i, std::string& out) const {
        uint32_t length = 0, offset = 0;
        uint64_t at = static_cast<uint64_t>(table) + 8ull * i;
        if (!Word(at, length) || !Word(at + 4, offset))
            return false;
        if (static_cast<uint64_t>(offset) + length + 1 > data_.size() ||
            data_[offset + length] != 0)
            return false;
        out.assign(data_, offset, length);
        return true;
    }

private:
    const std::string& data_;
    bool swapped_;
};

} // namespace

bool Catalogue::LoadFile(const std::wstring& path) {
    entries_.clear();
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFileSize)
        return false;
    std::string data(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!data.empty() &&
        (!ReadFile(file.get(), &data[0], static_cast<DWORD>(data.size()), &got, nullptr) ||
         got != data.size()))
        return false;
    return Parse(data);
}

bool Catalogue::Parse(const std::string& data) {
    entries_.clear();
    uint32_t magic = 0;
    if (!Reader(data, false).Word(0, magic) || (magic != kMagic && magic != kMagicSwapped))
        return false;
    Reader r(data, magic == kMagicSwapped);
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.Word(4, revision) || !r.Word(8, count) || !r.Word(12, originals) ||
        !r.Word(16, translations))
        return false;
    if ((revision >> 16) > 1 || count > data.size() / 16)
        return false;
    std::map<std::string, std::string> entries;
    for (uint32_t i = 0; i < count; ++i) {
        std::string source, translation;
        if (!r.String(originals, i, source) || !r.String(translations, i, translation))
            return false;
        // Plural forms are separated by nulls: the singular is the first.
        translation.resize(translation.find('\0') == std::string::npos ? translation.size()
                                                                       : translation.find('\0'));
        if (!source.empty() && !translation.empty())
            entries[source] = translation;
    }
    entries_.swap(entries);
    return true;
}

const std::string* Catalogue::Find(const std::string& text) const {
    auto it = entries_.find(text);
    return it == entries_.end() ? nullptr : &it->second;
}
