// The bounded texts of the setup engine (formats into 520-unit buffers, key paths) and the
// decimal numbers read from files, on arbitrary UTF-16 text.
#include <climits>
#include "runtime/DecimalNumber.h"
#include "setup/BoundedText.h"
#include "tests/fuzz/native/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = fuzz::Wide(data, size);
    const size_t half = text.size() / 2;
    const std::wstring format = text.substr(0, half), argument = text.substr(half);

    std::wstring out = L"stale";
    if (FormatBounded(out, format, {argument, format}))
        fuzz::Check(out.size() <= MAX_TEXT_LENGTH);
    else
        fuzz::Check(out.empty());

    for (std::wstring_view part : PathComponents(text))
        fuzz::Check(!part.empty() && part.find(L'\\') == std::wstring_view::npos);
    if (IsWellFormedKey(text)) {
        fuzz::Check(text.size() <= MAX_TEXT_LENGTH && text.front() != L'\\');
        for (std::wstring_view part : PathComponents(text))
            fuzz::Check(IsKeyComponent(part));
    }

    uint32_t value = 0;
    if (dllrt::ParseDecimal(text, INT_MAX, value)) {
        fuzz::Check(value <= uint32_t(INT_MAX));
        // The number reads back from its own text, and its digits are the text's.
        const std::wstring again = DecimalText(int(value));
        uint32_t back = 0;
        fuzz::Check(dllrt::ParseDecimal(again, INT_MAX, back) && back == value);
        fuzz::Check(text.size() >= again.size() &&
                    text.compare(text.size() - again.size(), again.size(), again) == 0);
        for (wchar_t c : text)
            fuzz::Check(c >= L'0' && c <= L'9');
    }
    size_t pos = half;
    if (dllrt::ReadDigits(text, pos, 0xFFFFFFFFu, value))
        fuzz::Check(pos > half && pos <= text.size());
    else
        fuzz::Check(pos == half);
    return 0;
}
