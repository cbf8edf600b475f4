// Decimal numbers read from files: ASCII digits only, and no value beyond the caller's limit.
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include "tests/support/TestFiles.h"
#include "runtime/DecimalNumber.h"

TEST(DecimalNumber, WholeTextTakesAsciiDigitsUpToTheLimit) {
    const uint32_t intMax = INT_MAX;
    struct Case {
        std::wstring text;
        uint32_t max;
        bool ok;
        uint32_t value;
    } cases[] = {
        {L"0", intMax, true, 0},
        {L"7", intMax, true, 7},
        {L"0042", intMax, true, 42},
        {L"2147483647", intMax, true, intMax},
        {L"2147483648", intMax, false, 0},
        {L"99999999999999999999", intMax, false, 0},
        {L"4294967295", 0xFFFFFFFFu, true, 0xFFFFFFFFu},
        {L"4294967296", 0xFFFFFFFFu, false, 0},
        {L"9", 5, false, 0},
        {L"5", 5, true, 5},
        {L"", intMax, false, 0},
        {L"-1", intMax, false, 0},
        {L"+1", intMax, false, 0},
        {L" 1", intMax, false, 0},
        {L"1 ", intMax, false, 0},
        {L"12abc", intMax, false, 0},
        // Digits of other scripts and forms, which iswdigit takes.
        {L"\uFF11\uFF10", intMax, false, 0}, // fullwidth 10
        {L"\u0661\u0660", intMax, false, 0}, // Arabic-Indic 10
        {L"\u00B9", intMax, false, 0},       // superscript one
        {L"1\u00B2", intMax, false, 0},      // 1 and superscript two
        {L"\u0967", intMax, false, 0},       // Devanagari one
        {L"1\uFF10", intMax, false, 0},      // 1 and fullwidth zero
    };
    for (const Case& c : cases) {
        uint32_t value = 12345;
        EXPECT_EQ(dllrt::ParseDecimal(c.text, c.max, value), c.ok) << testenv::Narrow(c.text);
        EXPECT_EQ(value, c.ok ? c.value : 12345u) << testenv::Narrow(c.text);
    }
}

TEST(DecimalNumber, DigitsStopAtTheFirstOtherCharacter) {
    struct Case {
        std::wstring text;
        size_t start;
        bool ok;
        uint32_t value;
        size_t end;
    } cases[] = {
        {L"10.0.22000", 0, true, 10, 2},     {L"10.0.22000", 3, true, 0, 4},
        {L"10.0.22000", 5, true, 22000, 10}, {L"10.", 3, false, 0, 3},
        {L"1\uFF10", 0, true, 1, 1},         {L"\uFF11", 0, false, 0, 0},
        {L"x99999999999", 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        size_t pos = c.start;
        uint32_t value = 777;
        EXPECT_EQ(dllrt::ReadDigits(c.text, pos, 0xFFFFFFFFu, value), c.ok) << testenv::Narrow(c.text);
        EXPECT_EQ(value, c.ok ? c.value : 777u) << testenv::Narrow(c.text);
        EXPECT_EQ(pos, c.end) << testenv::Narrow(c.text);
    }
}
