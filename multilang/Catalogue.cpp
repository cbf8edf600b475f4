/*
 * Turns the bytes of a .mo file into a sorted array of entries that Find searches by bisection.
 * LoadFile reads the whole file into a temporary buffer and hands it to Parse, which checks every
 * string through Reader before keeping it. The entries hold offsets into the catalogue's own copy
 * of the bytes, so the copy and the array are replaced and freed together by Clear. Both loading
 * methods clear first, so a failure leaves the catalogue empty.
 */
#include "multilang/Catalogue.h"

#include <windows.h>
#include "platform/Handles.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kMagic = 0x950412deu;
// kMagic with its four bytes reversed, which is what Swap makes of it: a file written in the other
// byte order shows this value.
constexpr uint32_t kMagicSwapped = 0xde120495u;
constexpr DWORD kMaxFileSize = 8u << 20;

uint32_t Swap(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

class Reader {
public:
    Reader(std::string_view data, bool swapped) : data_(data), swapped_(swapped) {}

    bool Word(uint64_t offset, uint32_t& out) const {
        // The offset has 64 bits, so adding 4 to a position near the 32-bit limit cannot wrap
        // round and pass the test.
        if (offset + 4 > data_.size())
            return false;
        uint32_t v = 0;
        // Builds the value from the highest byte down, as little-endian, whatever the alignment of
        // the data.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(data_[offset + i]);
        out = swapped_ ? Swap(v) : v;
        return true;
    }

    // Entry i of a string table: (length, offset); the string must end in a null inside the data.
    bool String(uint32_t table, uint32_t i, uint32_t& offset, uint32_t& length) const {
        // Each entry takes 8 bytes: with the table at 28, entry 2 has its length at 44 and its
        // offset at 48.
        uint64_t at = static_cast<uint64_t>(table) + 8ull * i;
        if (!Word(at, length) || !Word(at + 4, offset))
            return false;
        // The extra 1 is the closing null: 5 bytes at offset 100 need at least 106 bytes of data.
        return static_cast<uint64_t>(offset) + length + 1 <= data_.size() &&
               data_[offset + length] == 0;
    }

private:
    std::string_view data_;
    bool swapped_;
};

} // namespace

Catalogue::~Catalogue() {
    Clear();
}

void Catalogue::Clear() {
    std::free(entries_);
    std::free(data_);
    entries_ = nullptr;
    data_ = nullptr;
    count_ = 0;
}

bool Catalogue::LoadFile(const wchar_t* path) {
    Clear();
    UniqueFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFileSize)
        return false;
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    char* data = static_cast<char*>(std::malloc(bytes ? bytes : 1));
    if (!data)
        return false;
    DWORD got = 0;
    // An empty file counts as read here and is then refused by Parse, which finds no magic number.
    const bool read =
        bytes == 0 || (ReadFile(file.get(), data, bytes, &got, nullptr) && got == bytes);
    const bool parsed = read && Parse(std::string_view(data, bytes));
    // Can be freed whether or not parsing succeeded, because Parse keeps its own copy.
    std::free(data);
    return parsed;
}

bool Catalogue::Parse(std::string_view data) {
    Clear();
    uint32_t magic = 0;
    // The magic number is read unswapped, since it is what tells the byte order of all the other
    // words.
    if (!Reader(data, false).Word(0, magic) || (magic != kMagic && magic != kMagicSwapped))
        return false;
    Reader r(data, magic == kMagicSwapped);
    uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!r.Word(4, revision) || !r.Word(8, count) || !r.Word(12, originals) ||
        !r.Word(16, translations))
        return false;
    // The major revision is in the upper 16 bits. Every message needs an 8-byte entry in both
    // tables, so 160 bytes hold at most 10; this also limits the allocation below.
    if ((revision >> 16) > 1 || count > data.size() / 16)
        return false;
    char* copy = static_cast<char*>(std::malloc(data.size()));
    Entry* entries = static_cast<Entry*>(std::malloc(sizeof(Entry) * (count ? count : 1)));
    if (!copy || !entries) {
        std::free(copy);
        std::free(entries);
        return false;
    }
    std::memcpy(copy, data.data(), data.size());
    size_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e{};
        if (!r.String(originals, i, e.source, e.sourceLength) ||
            !r.String(translations, i, e.translation, e.translationLength)) {
            // One bad entry rejects the whole file; the members are still empty from Clear, so
            // only the local blocks need freeing.
            std::free(copy);
            std::free(entries);
            return false;
        }
        // Plural forms are separated by nulls: the singular is the first.
        e.translationLength =
            static_cast<uint32_t>(strnlen(copy + e.translation, e.translationLength));
        // std::sort does not keep equal elements in order, so the file position is stored to break
        // ties.
        e.order = i;
        // Drops the header, whose source is empty, and untranslated messages, so an empty result
        // from Find can only mean that there is no translation.
        if (e.sourceLength > 0 && e.translationLength > 0)
            entries[kept++] = e;
    }
    // Must be set before the sort, whose comparison reads the source texts through data_.
    data_ = copy;
    entries_ = entries;
    count_ = kept;
    // Sorted by source text; of equal ones the last in the file counts.
    std::sort(entries_, entries_ + count_, [this](const Entry& a, const Entry& b) {
        const int c = SourceOf(a).compare(SourceOf(b));
        return c != 0 ? c < 0 : a.order < b.order;
    });
    return true;
}

std::string_view Catalogue::Find(std::string_view text) const {
    // The first entry past every one whose source is text or before it; the one before is the
    // last of the equal ones.
    const Entry* begin = entries_;
    const Entry* end = entries_ + count_;
    const Entry* after = std::upper_bound(
        begin, end, text, [this](std::string_view t, const Entry& e) { return t < SourceOf(e); });
    // With the sources A, B, B a search for B gives after = 3, and entry 2, the later B, is used.
    // In an empty catalogue after equals begin.
    if (after == begin || SourceOf(after[-1]) != text)
        return std::string_view();
    const Entry& e = after[-1];
    return std::string_view(data_ + e.translation, e.translationLength);
}
