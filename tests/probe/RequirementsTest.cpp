// The minimum Windows version of a description file, read as the probe reads it.
#include <gtest/gtest.h>
#include <string>
#include "tests/support/TestFiles.h"
#include "probe/Requirements.h"

TEST(Requirements, VersionTakesAsciiDigitsOnly) {
    struct Case {
        std::wstring text;
        bool ok;
        DWORD major, minor, build;
    } cases[] = {
        {L"10.0.22000", true, 10, 0, 22000},
        {L" 6.1 ", true, 6, 1, 0},
        {L"6", true, 6, 0, 0},
        {L"4294967295.0", true, 0xFFFFFFFFu, 0, 0},
        {L"4294967296", false, 0, 0, 0},
        {L"6..1", false, 0, 0, 0},
        {L"6.1.", false, 0, 0, 0},
        {L"6.1.7601.0", false, 0, 0, 0},
        // Digits iswdigit takes that are not ASCII: not a version.
        {L"\uFF11\uFF10.0", false, 0, 0, 0},               // fullwidth 10
        {L"10.\uFF10", false, 0, 0, 0},                    // 10. and fullwidth 0
        {L"\u0661\u0660.0", false, 0, 0, 0},               // Arabic-Indic 10
        {L"6.1.\u06F7\u06F6\u06F0\u06F1", false, 0, 0, 0}, // extended Arabic-Indic 7601
        {L"\u00B9\u2070", false, 0, 0, 0},                 // superscript 10
        {L"1\u00B2.0", false, 0, 0, 0},                    // 1 and superscript two
    };
    for (const Case& c : cases) {
        probe::WindowsVersion v;
        v.major = v.minor = v.build = 99;
        EXPECT_EQ(probe::ParseVersion(c.text, &v), c.ok) << testenv::Narrow(c.text);
        if (c.ok) {
            EXPECT_EQ(v.major, c.major) << testenv::Narrow(c.text);
            EXPECT_EQ(v.minor, c.minor) << testenv::Narrow(c.text);
            EXPECT_EQ(v.build, c.build) << testenv::Narrow(c.text);
        }
    }
}
