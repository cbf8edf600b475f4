// A compiled gettext catalogue (.mo) read into memory: UTF-8 source text to UTF-8 translation.
// Built without exceptions: a catalogue that runs out of memory while loading is empty.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

class Catalogue {
public:
    Catalogue() = default;
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    ~Catalogue();

    // Reads a .mo file; false (and an empty catalogue) when it is missing, malformed or larger
    // than memory allows.
    bool LoadFile(const wchar_t* path);
    // Parses .mo bytes (kept by the catalogue); false when the data is malformed.
    bool Parse(std::string_view data);
    // The translation of text, or an empty view when there is none (the header entry never
    // counts). The view lives as long as the catalogue's data.
    std::string_view Find(std::string_view text) const;
    bool Empty() const { return count_ == 0; }

private:
    struct Entry {
        uint32_t source, sourceLength, translation, translationLength, order;
    };
    void Clear();
    std::string_view SourceOf(const Entry& e) const { return {data_ + e.source, e.sourceLength}; }

    char* data_ = nullptr;
    Entry* entries_ = nullptr;
    size_t count_ = 0;
};
