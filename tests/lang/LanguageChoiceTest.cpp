// How the language library maps Windows languages and override values to a catalogue.
#include <gtest/gtest.h>

#include "multilang/LanguageChoice.h"

// Table-driven checks of TagForLanguageId, which goes by primary language and gives en for
// languages such as Spanish or Chinese, and of NormalizeTag, which turns an override into a tag or
// an empty string.
TEST(LanguageChoice, EveryRegionOfALanguageFindsItsCatalogue) {
    struct Case {
        LANGID id;
        const wchar_t* tag;
    };
    const Case cases[] = {
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"de"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN), L"de"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS), L"de"},
        {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), L"fr"},
        {MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), L"fr"},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), L"ja"},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"en"},
        {MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), L"en"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), L"en"},
        {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), L"en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagForLanguageId(c.id), c.tag) << std::hex << c.id;
}

TEST(LanguageChoice, OverrideValuesBecomeTagsOrNothing) {
    struct Case {
        const wchar_t* value;
        const wchar_t* tag;
    };
    // The part before the first - or _ is lower-cased and must be two or three ASCII letters:
    // zh-Hans-CN gives zh, deut gives nothing. The rest is checked too: de- passes, but de-A\T is
    // refused although it starts with de.
    const Case cases[] = {
        {L"de", L"de"},   {L"DE", L"de"},         {L"de-AT", L"de"}, {L"ja_JP", L"ja"},
        {L"fil", L"fil"}, {L"zh-Hans-CN", L"zh"}, {L"d", L""},       {L"deut", L""},
        {L"", L""},       {L"..\\de", L""},       {L"de\\..", L""},  {L"de.mo", L""},
        {L"de-", L"de"},  {L"de DE", L""},        {L"\u00e9t", L""}, {L"de-A\\T", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeTag(c.value), c.tag) << c.value;
}
