// The probe library's own string, built without exceptions: a failed allocation is a state
// that stays, never a text cut short.
#include <gtest/gtest.h>
#include <string>

#include "probe/ProbeUtil.h"

using probe::Text;

TEST(ProbeText, PartsAreJoinedWholeAndEnded) {
    // Long enough to need far more room than the short parts around it; the empty part after it
    // must add nothing and not end the joining.
    const std::wstring longPart(5000, L'x');
    Text t = Text::Of({L"C:\\kit", L"\\", longPart, L"", L"BruxSetup.ini"});
    ASSERT_TRUE(t.ok());
    const std::wstring expected = L"C:\\kit\\" + longPart + L"BruxSetup.ini";
    EXPECT_EQ(std::wstring(t.view()), expected);
    EXPECT_EQ(std::wstring(t.c_str()), expected);
    EXPECT_TRUE(t.Append({L"a", L"b"}));
    EXPECT_EQ(std::wstring(t.view()), expected + L"ab");

    Text empty;
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), L"");
}

TEST(ProbeText, AFailedTextStaysFailedAndEmpty) {
    Text t = Text::Of({L"service "});
    t.Fail();
    EXPECT_FALSE(t.ok());
    EXPECT_FALSE(t.Append({L"more"}));
    EXPECT_FALSE(t.ok());
    // Once failed, a text hands out no buffer either, so callers may chain steps and check ok()
    // once at the end.
    EXPECT_EQ(t.Room(10), nullptr);
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.c_str(), L"");

    // A length no allocation could hold fails before anything is read or copied.
    Text huge = Text::Of({L"a"});
    const wchar_t* nowhere = L"";
    // The view claims far more characters than the single terminator it points to, 1073741823 in a
    // 32-bit process, so reading them would run out of bounds.
    EXPECT_FALSE(huge.Append({std::wstring_view(nowhere, static_cast<size_t>(-1) / 4)}));
    EXPECT_FALSE(huge.ok());
    EXPECT_TRUE(huge.empty());
}

TEST(ProbeText, MovingHandsOverTheTextAndItsState) {
    Text a = Text::Of({L"driver"});
    Text b(std::move(a));
    EXPECT_EQ(std::wstring(b.view()), L"driver");
    Text failed;
    failed.Fail();
    // The failure travels with the move: b held a good text before and must not keep it.
    b = std::move(failed);
    EXPECT_FALSE(b.ok());
    Text c;
    c = Text::Of({L"again"});
    EXPECT_TRUE(c.ok());
    EXPECT_EQ(std::wstring(c.view()), L"again");
}

TEST(ProbeText, RoomTakesAWrittenTextOfTheSizeSet) {
    Text t = Text::Of({L"old"});
    wchar_t* room = t.Room(600);
    ASSERT_NE(room, nullptr);
    for (int i = 0; i < 600; ++i)
        room[i] = L'a' + i % 26;
    // Room only lends the space; SetSize makes the written characters the text and ends it, which
    // the check at index 600 confirms.
    t.SetSize(600);
    EXPECT_EQ(t.size(), 600u);
    EXPECT_EQ(t.c_str()[600], L'\0');
    EXPECT_EQ(t.view().substr(0, 3), L"abc");
    // 599 % 26 is 1, so the last character is 'b'.
    EXPECT_EQ(t.view().back(), L'a' + 599 % 26);
}

TEST(ProbeText, TrimDropsSpacesAndTabsAtTheEndsOnly) {
    struct Case {
        const wchar_t* in;
        // The last case shows that line breaks are not trimmed.
        const wchar_t* out;
    } cases[] = {
        {L"", L""},           {L" \t ", L""},     {L"x64", L"x64"},
        {L"\t x64 ", L"x64"}, {L" a b ", L"a b"}, {L"\r\nx\r\n", L"\r\nx\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(probe::Trim(c.in), std::wstring_view(c.out)) << testing::PrintToString(c.in);
}
