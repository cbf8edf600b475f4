// The run's rules that -check applies: which files Windows starts as programs, which key paths
// a run tests elsewhere than they say, and how a file of any size is encoded.
#include <gtest/gtest.h>
#include "app/DistributionRules.h"
#include "app/EncodingScan.h"
#include "platform/Handles.h"
#include "platform/SysUtils.h"
#include <cstring>

namespace {
// The first bytes of a program: "MZ", the PE header at 0x80, its machine and characteristics.
std::string Image(uint16_t machine, uint16_t characteristics, const char* signature = "PE") {
    std::string b(0x200, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    const uint32_t pe = 0x80;
    memcpy(&b[0x3C], &pe, 4);
    memcpy(&b[pe], signature, strlen(signature));
    memcpy(&b[pe + 4], &machine, 2);
    memcpy(&b[pe + 22], &characteristics, 2);
    return b;
}
constexpr uint16_t Program = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_32BIT_MACHINE;
} // namespace

TEST(DistributionRules, ProgramImageProblemTellsWhatWindowsStarts) {
    std::string farHeader = Image(IMAGE_FILE_MACHINE_I386, Program);
    const uint32_t beyond = 0x1000;
    memcpy(&farHeader[0x3C], &beyond, 4);
    struct Case {
        const char* name;
        std::string head;
        bool windows64;
        const wchar_t* problem;
    } cases[] = {
        {"32-bit program", Image(IMAGE_FILE_MACHINE_I386, Program), false, L""},
        {"32-bit program, 64-bit Windows", Image(IMAGE_FILE_MACHINE_I386, Program), true, L""},
        {"x64 program, 64-bit Windows",
         Image(IMAGE_FILE_MACHINE_AMD64, IMAGE_FILE_EXECUTABLE_IMAGE), true, L""},
        {"x64 program, 32-bit Windows",
         Image(IMAGE_FILE_MACHINE_AMD64, IMAGE_FILE_EXECUTABLE_IMAGE), false,
         L"is a 64-bit (x64) program, which 32-bit Windows cannot start"},
        {"ARM64 program", Image(0xAA64, IMAGE_FILE_EXECUTABLE_IMAGE), true,
         L"is built for another processor (machine 0xAA64)"},
        {"library", Image(IMAGE_FILE_MACHINE_I386, Program | IMAGE_FILE_DLL), false,
         L"is a library (DLL), not a program"},
        {"not executable", Image(IMAGE_FILE_MACHINE_I386, IMAGE_FILE_32BIT_MACHINE), false,
         L"is not marked as a program one can start"},
        {"text file", "@echo off\r\nsetup\r\n", false,
         L"is no program (it does not start with \"MZ\")"},
        {"empty file", "", false, L"is no program (it does not start with \"MZ\")"},
        {"MZ alone", "MZ", false, L"is no program (it does not start with \"MZ\")"},
        {"DOS program", Image(IMAGE_FILE_MACHINE_I386, Program, "NE"), false,
         L"is no Windows program (it has no PE header)"},
        {"header past the end", farHeader, false, L"is no Windows program (it has no PE header)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistributionRules::ProgramImageProblem(c.head, c.windows64), c.problem) << c.name;
}

TEST(DistributionRules, ProgramImageProblemAcceptsThisProgram) {
    std::string head;
    UniqueFile f(CreateFileW(ModuleFileName().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(f);
    head.resize(DistributionRules::ProgramHeadSize);
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(f.get(), &head[0], static_cast<DWORD>(head.size()), &got, nullptr));
    head.resize(got);
    EXPECT_EQ(DistributionRules::ProgramImageProblem(head, false), L"");
}

TEST(DistributionRules, OtherHiveNamesWhatARunDrops) {
    struct Case {
        const wchar_t* path;
        const wchar_t* hive;
    } cases[] = {
        {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer", L""},
        {L"hkey_local_machine\\SOFTWARE\\BRUX\\Viewer", L""},
        {L"HKLM\\SOFTWARE\\BRUX\\Viewer", L""},
        {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX", L""},
        {L"", L""},
        {L"HKEY_CURRENT_USER\\Software\\BRUX\\Viewer", L"HKEY_CURRENT_USER"},
        {L"HKCU\\Software\\BRUX", L"HKCU"},
        {L"HKEY_USERS\\S-1-5-18\\Software", L"HKEY_USERS"},
        {L"SOFTWARE\\BRUX\\Viewer", L"SOFTWARE"},
        {L"HKEY_LOCAL_MACHINE2\\SOFTWARE", L"HKEY_LOCAL_MACHINE2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistributionRules::OtherHive(c.path), c.hive)
            << std::string(c.path, c.path + wcslen(c.path));
}

TEST(EncodingScan, TellsTheEncodingWhereverThePiecesEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf16, nonAscii, utf8;
    } cases[] = {
        {"ASCII", "[Software]\r\nname=Viewer\r\n", false, false, true},
        {"UTF-16LE with its mark", std::string("\xFF\xFE[\0S\0", 6), true, true, false},
        {"UTF-8 e acute", "name=\xC3\xA9", false, true, true},
        {"UTF-8 with its mark", "\xEF\xBB\xBFname=x", false, true, true},
        {"UTF-8 four bytes", "\xF0\x9F\x98\x80", false, true, true},
        {"ANSI e acute", "name=\xE9t\xE9", false, true, false},
        {"cut sequence at the end", "name=\xE2\x82", false, true, false},
        {"overlong slash", "\xC0\xAF", false, true, false},
        {"overlong three bytes", "\xE0\x80\xAF", false, true, false},
        {"surrogate", "\xED\xA0\x80", false, true, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, true, false},
        {"lone continuation", "\x80", false, true, false},
        {"NUL byte", std::string("a\0b", 3), false, true, true},
        {"mark alone", "\xFF", false, true, false},
        {"empty", "", false, false, true},
    };
    for (const Case& c : cases) {
        // Whole, then byte by byte, then in two pieces at every place.
        for (size_t split = 0; split <= c.bytes.size() + 1; ++split) {
            EncodingScan scan;
            if (split == c.bytes.size() + 1) {
                for (char b : c.bytes)
                    scan.Feed(&b, 1);
            } else {
                scan.Feed(c.bytes.data(), split);
                scan.Feed(c.bytes.data() + split, c.bytes.size() - split);
            }
            EXPECT_EQ(scan.Utf16Le(), c.utf16) << c.name << " split " << split;
            EXPECT_EQ(scan.NonAscii(), c.nonAscii) << c.name << " split " << split;
            EXPECT_EQ(scan.ValidUtf8(), c.utf8) << c.name << " split " << split;
        }
    }
}

TEST(EncodingScan, ReadsAFileOverSixteenMegabytesWhole) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring path =
        std::wstring(temp) + L"tp-encoding-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    {
        UniqueFile f(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(f);
        std::string line(1023, ';');
        line += '\n';
        DWORD put = 0;
        for (int i = 0; i < 17 * 1024; ++i)
            ASSERT_TRUE(
                WriteFile(f.get(), line.data(), static_cast<DWORD>(line.size()), &put, nullptr));
        const char tail[] = "name=\xE9\r\n"; // ANSI, past 17 MB
        ASSERT_TRUE(WriteFile(f.get(), tail, sizeof tail - 1, &put, nullptr));
    }
    EncodingScan scan;
    const bool read = scan.ScanFile(path);
    DeleteFileW(path.c_str());
    ASSERT_TRUE(read);
    EXPECT_TRUE(scan.NonAscii());
    EXPECT_FALSE(scan.ValidUtf8());
    EncodingScan missing;
    EXPECT_FALSE(missing.ScanFile(path));
}
