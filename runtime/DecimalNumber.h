// Decimal numbers in files: ASCII digits only (iswdigit also takes fullwidth, Arabic-Indic,
// superscript and other digits), and never a value beyond the limit the caller gives.
// Header-only, shared by the small DLLs and the installer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dllrt {

constexpr bool IsAsciiDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The digits at text[pos...] as a number no greater than max, pos moved past them. False when
// there is no digit there or the number exceeds max (value and pos are then unchanged).
inline bool ReadDigits(std::wstring_view text, size_t& pos, uint32_t max, uint32_t& value) {
    size_t i = pos;
    uint32_t v = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        const uint32_t digit = static_cast<uint32_t>(text[i] - L'0');
        if (digit > max || v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
        ++i;
    }
    if (i == pos)
        return false;
    value = v;
    pos = i;
    return true;
}

// The whole text as a number no greater than max: digits only, no sign, no blanks.
inline bool ParseDecimal(std::wstring_view text, uint32_t max, uint32_t& value) {
    size_t pos = 0;
    uint32_t v = 0;
    if (!ReadDigits(text, pos, max, v) || pos != text.size())
        return false;
    value = v;
    return true;
}

} // namespace dllrt
