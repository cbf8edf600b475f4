/*
 * Builds and checks texts that must fit the engine's 520-unit buffers, and splits paths at "\".
 * FormatBounded works on a local string and hands it over only when complete. IsWellFormedKey
 * refuses empty components, while PathComponents skips them: "A\\B" is not a well-formed key, yet
 * splits into A and B.
 */
#include "setup/BoundedText.h"

bool FormatBounded(std::wstring& out, std::wstring_view fmt,
                   std::initializer_list<std::wstring_view> args) {
    // No argument may view out, since this clears it before the arguments are read.
    out.clear();
    std::wstring result;
    auto next = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != L'%') {
            result += fmt[i];
            continue;
        }
        if (i + 1 >= fmt.size())
            return false;
        wchar_t spec = fmt[++i];
        if (spec == L'%') {
            result += L'%';
        } else if (spec == L's' && next != args.end()) {
            result.append(next->data(), next->size());
            ++next;
        } else {
            return false;
        }
        // Stops growth after each argument; plain characters skip this test, so the length is
        // tested again after the loop.
        if (result.size() > MAX_TEXT_LENGTH)
            return false;
    }
    if (next != args.end() || result.size() > MAX_TEXT_LENGTH)
        return false;
    out = std::move(result);
    return true;
}

std::wstring DecimalText(int value) {
    return std::to_wstring(value);
}

bool IsKeyComponent(std::wstring_view name) {
    // Registry key names hold at most 255 characters.
    return !name.empty() && name.size() <= 255 && name.find(L'\\') == std::wstring_view::npos;
}

bool IsWellFormedKey(std::wstring_view key) {
    if (key.empty() || key.size() > MAX_TEXT_LENGTH)
        return false;
    size_t start = 0;
    while (true) {
        size_t end = key.find(L'\\', start);
        std::wstring_view part = key.substr(
            start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        if (!IsKeyComponent(part))
            return false;
        if (end == std::wstring_view::npos)
            return true;
        // After a final "\" start equals the length, so the next part is empty and the key is
        // refused.
        start = end + 1;
    }
}

std::vector<std::wstring_view> PathComponents(std::wstring_view path) {
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
