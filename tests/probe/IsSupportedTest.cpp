// The probe's answer from the requirements in the description file of its own folder.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "tests/probe/ProbeFixture.h"
#include "tests/support/TestEnv.h"

using namespace probetest;

namespace {

// Three zeros mean that nothing could be read; tests that compute with the numbers check for that
// first.
struct Version {
    DWORD major, minor, build;
};

// What Windows says about itself in the registry: an oracle independent of RtlGetVersion.
Version RegistryVersion() {
    Version v{0, 0, 0};
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_READ, &k) != ERROR_SUCCESS)
        return v;
    // size holds the buffer's bytes going in and the bytes written coming out, so it is set again
    // before the next query.
    DWORD major = 0, minor = 0, size = sizeof(DWORD);
    // The numeric values exist from Windows 10 on and are asked first, because the older
    // CurrentVersion text stays at 6.3 there. Earlier systems have only the text, such as "6.1",
    // which is split below.
    bool numbers = RegQueryValueExW(k, L"CurrentMajorVersionNumber", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(&major), &size) == ERROR_SUCCESS;
    size = sizeof(DWORD);
    numbers = numbers && RegQueryValueExW(k, L"CurrentMinorVersionNumber", nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&minor), &size) == ERROR_SUCCESS;
    wchar_t text[64] = {};
    // A registry string may come without its terminator. The array is zeroed and the last
    // character is withheld from the query (126 of 128 bytes), so the text is ended either way.
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (numbers) {
        v.major = major;
        v.minor = minor;
    } else if (RegQueryValueExW(k, L"CurrentVersion", nullptr, nullptr,
                                reinterpret_cast<BYTE*>(text), &bytes) == ERROR_SUCCESS) {
        swscanf(text, L"%lu.%lu", &v.major, &v.minor);
    }
    bytes = sizeof(text) - sizeof(wchar_t);
    wchar_t build[64] = {};
    if (RegQueryValueExW(k, L"CurrentBuildNumber", nullptr, nullptr, reinterpret_cast<BYTE*>(build),
                         &bytes) == ERROR_SUCCESS)
        v.build = wcstoul(build, nullptr, 10);
    RegCloseKey(k);
    return v;
}

// Text(6, 1) gives "6.1"; the overload with a build number adds a third part, as in "6.1.7601".
std::wstring Text(DWORD a, DWORD b) {
    return std::to_wstring(a) + L"." + std::to_wstring(b);
}
std::wstring Text(DWORD a, DWORD b, DWORD c) {
    return Text(a, b) + L"." + std::to_wstring(c);
}

// An empty argument leaves its key out altogether instead of writing a key without a value, so
// each rule can be tested alone.
std::wstring Requirements(const std::wstring& arch, const std::wstring& minVersion) {
    std::wstring s = L"[Software]\r\nname=Probe Test\r\n[SupportRequirements]\r\n";
    if (!arch.empty())
        s += L"Architecture=" + arch + L"\r\n";
    if (!minVersion.empty())
        s += L"MinWindowsVersion=" + minVersion + L"\r\n";
    return s;
}

// A null pointer means no description file at all, while an empty string still writes one. The
// probe is declared after dir and so is unloaded before the folder object goes. If the library
// cannot be loaded the answer is -1, which matches neither expected value.
int AnswerFor(const std::wstring* ini) {
    TempFolder dir(L"probe");
    if (ini)
        WriteUtf16(dir.path() + L"BruxSetup.ini", *ini);
    LoadedProbe probe(dir.path());
    return probe.IsSupported();
}

} // namespace

TEST(IsSupported, ArchitectureRule) {
    const bool x64 = testenv::On64BitWindows();
    // The table fixes that names are matched whole, without regard to case or surrounding blanks,
    // and that one fitting name in a list is enough. "x86x64" contains both names and still fits
    // nowhere.
    struct Case {
        const wchar_t* arch;
        bool expected;
    } cases[] = {
        {L"x86", !x64},    {L"x64", x64},           {L"arm64", false},  {L"any", true},
        {L"ANY", true},    {L" X64 , arm64 ", x64}, {L"x86,x64", true}, {L"arm64,x86", !x64},
        {L"amd64", false}, {L"x86x64", false},      {L"mips", false},   {L"arm64, any", true},
    };
    for (const auto& c : cases) {
        std::wstring ini = Requirements(c.arch, L"");
        EXPECT_EQ(AnswerFor(&ini), c.expected ? 1 : 0)
            << "Architecture=" << std::string(c.arch, c.arch + wcslen(c.arch));
    }
}

TEST(IsSupported, MinimumVersionRule) {
    const Version v = RegistryVersion();
    // Besides catching a failed registry read, these keep the subtractions below from wrapping: a
    // build of 0 less 1 would become 4294967295.
    ASSERT_GT(v.major, 0u);
    ASSERT_GT(v.build, 0u);
    // The parts are weighed from left to right and an absent part demands nothing. On 10.0.19045,
    // "10.0" fits, "10.1.0" does not although its build is lower, and "9.99.99999" fits because
    // the major number already decides.
    struct Case {
        std::wstring minimum;
        bool expected;
    } cases[] = {
        {Text(v.major, v.minor, v.build), true},
        {Text(v.major, v.minor, v.build - 1), true},
        {Text(v.major, v.minor, v.build + 1), false},
        {Text(v.major, v.minor), true},
        {std::to_wstring(v.major), true},
        {Text(v.major, v.minor + 1), false},
        {Text(v.major, v.minor + 1, 0), false},
        {std::to_wstring(v.major + 1), false},
        {Text(v.major - 1, 99, 99999), true},
        {L" " + Text(v.major, v.minor) + L" ", true},
        // Not a version: the package is refused rather than offered on a guess.
        {L"6.x", false},
        {L"6..1", false},
        {L"6.1.7601.0", false},
        {L"-6", false},
        {L"99999999999", false},
        {L"Windows 7", false},
    };
    for (const auto& c : cases) {
        std::wstring ini = Requirements(L"", c.minimum);
        EXPECT_EQ(AnswerFor(&ini), c.expected ? 1 : 0)
            << "MinWindowsVersion=" << std::string(c.minimum.begin(), c.minimum.end());
    }
}

TEST(IsSupported, BothRulesMustHold) {
    const Version v = RegistryVersion();
    const std::wstring own = testenv::On64BitWindows() ? L"x64" : L"x86";
    const std::wstring other = testenv::On64BitWindows() ? L"x86" : L"x64";
    // Each rule fails once while the other holds, so an answer based on only one of them would be
    // caught.
    struct Case {
        std::wstring arch, minimum;
        bool expected;
    } cases[] = {
        {own, Text(v.major, v.minor), true},
        {own, std::to_wstring(v.major + 1), false},
        {other, Text(v.major, v.minor), false},
        {L"any", Text(v.major, v.minor, v.build + 1), false},
    };
    for (const auto& c : cases) {
        std::wstring ini = Requirements(c.arch, c.minimum);
        EXPECT_EQ(AnswerFor(&ini), c.expected ? 1 : 0);
    }
}

TEST(IsSupported, WithoutRequirementsEveryComputerFits) {
    // The third text has demands no computer here could meet, but in another section, where they
    // must not count.
    const std::wstring cases[] = {
        L"[Software]\r\nname=No requirements\r\n",
        L"[Software]\r\nname=Empty section\r\n[SupportRequirements]\r\n",
        L"[Other]\r\nArchitecture=arm64\r\nMinWindowsVersion=99\r\n",
        L"",
    };
    for (const auto& ini : cases)
        EXPECT_EQ(AnswerFor(&ini), 1) << std::string(ini.begin(), ini.end());
    EXPECT_EQ(AnswerFor(nullptr), 1) << "no BruxSetup.ini";
}

// Values longer than any first guess at their size are read whole: the one name that fits
// comes last.
TEST(IsSupported, LongValuesAreReadWhole) {
    const std::wstring own = testenv::On64BitWindows() ? L"x64" : L"x86";
    // Each "arm64, " is 7 characters, so with "x64" or "x86" at the end the lists are 423, 2103
    // and 21003 characters long.
    for (size_t names : {60, 300, 3000}) {
        std::wstring list;
        for (size_t i = 0; i < names; ++i)
            list += L"arm64, ";
        std::wstring ini = Requirements(list + own, L"");
        EXPECT_EQ(AnswerFor(&ini), 1) << list.size() + own.size() << " characters";
        // The counterpart without a fitting name shows that the 1 above came from the last name
        // and not from a long value being passed over as if there were no requirement.
        ini = Requirements(list + L"arm64", L"");
        EXPECT_EQ(AnswerFor(&ini), 0) << list.size() + 5 << " characters";
    }
}

TEST(IsSupported, SectionAndKeyNamesIgnoreCase) {
    // The demand cannot be met, so 0 proves that the names were recognized; a section or key that
    // was missed would count as no requirement and give 1.
    std::wstring ini = L"[supportREQUIREMENTS]\r\narchitecture=arm64\r\n";
    EXPECT_EQ(AnswerFor(&ini), 0);
    ini = L"[SUPPORTREQUIREMENTS]\r\nminwindowsversion=999\r\n";
    EXPECT_EQ(AnswerFor(&ini), 0);
}

TEST(IsSupported, AnsiDescriptionFile) {
    TempFolder dir(L"probe");
    const std::string ini = "[SupportRequirements]\r\nArchitecture=arm64\r\n";
    // Written as plain bytes with no byte order mark, unlike the UTF-16 files of the other tests.
    WriteBytes(dir.path() + L"BruxSetup.ini", std::vector<char>(ini.begin(), ini.end()));
    LoadedProbe probe(dir.path());
    EXPECT_EQ(probe.IsSupported(), 0);
}

// Each copy reads the description file beside itself, even with both loaded at once.
TEST(IsSupported, EachCopyReadsItsOwnFolder) {
    TempFolder refusing(L"probe refusing");
    TempFolder plain(L"probe plain \u00e9\u4e2d");
    WriteUtf16(refusing.path() + L"BruxSetup.ini", Requirements(L"arm64", L""));
    WriteUtf16(plain.path() + L"BruxSetup.ini", Requirements(L"any", L""));
    LoadedProbe a(refusing.path());
    LoadedProbe b(plain.path());
    ASSERT_TRUE(a.loaded());
    ASSERT_TRUE(b.loaded());
    // The first copy is asked again after the second has answered, which would expose an answer or
    // a folder shared between them.
    EXPECT_EQ(a.IsSupported(), 0);
    EXPECT_EQ(b.IsSupported(), 1);
    EXPECT_EQ(a.IsSupported(), 0);
}
