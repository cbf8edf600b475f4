// A compiled gettext catalogue (.mo) read into memory: UTF-8 source text to UTF-8 translation.
#pragma once
#include <map>
#include <string>

class Catalogue {
public:
    // Reads a .mo file; false (and an empty catalogue) when it is missing or malformed.
    bool LoadFile(const std::wstring& path);
    // Parses .mo bytes; false when the data is malformed. Exposed for tests of the parser.
    bool Parse(const std::string& data);
    // The translation of text, or nullptr when there is none (the header entry never counts).
    const std::string* Find(const std::string& text) const;
    bool Empty() const { return entries_.empty(); }

private:
    std::map<std::string, std::string> entries_;
};
