// The fuzzer's bytes as the inputs of the code under test.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Two bytes per unit, little-endian, as a UTF-16LE file holds them; an odd last byte is dropped.
inline std::wstring Wide(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    return text;
}

// A finding: the sanitizers' report names where.
[[noreturn]] inline void Fail() {
    __builtin_trap();
}

inline void Check(bool condition) {
    if (!condition)
        Fail();
}

} // namespace fuzz
