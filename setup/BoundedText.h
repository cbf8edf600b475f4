// Bounded texts of the setup engine: every path, key and value fits 520 UTF-16 units; building
// one that would not is refused.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

constexpr int PATH_BUFFER_UNITS = 520;
constexpr size_t MAX_TEXT_LENGTH = PATH_BUFFER_UNITS - 1;

// Fills out with fmt, where each "%s" takes the next argument and "%%" is a "%". Returns false,
// leaving out empty, when the result would not fit a 520-unit buffer or the arguments do not
// match the format.
bool FormatBounded(std::wstring& out, std::wstring_view fmt,
                   std::initializer_list<std::wstring_view> args);

// The non-empty parts of a "\\"-separated path or key, in order.
std::vector<std::wstring_view> PathComponents(std::wstring_view path);

// "%d" of a number.
std::wstring DecimalText(int value);

// A name that may become one registry key component: non-empty, no "\", short enough.
bool IsKeyComponent(std::wstring_view name);

// A key below a hive: components separated by single "\", none empty, fits a buffer.
bool IsWellFormedKey(std::wstring_view key);
