// INI writes of the engine on files that exist already as ANSI text.
#include <gtest/gtest.h>
#include "setup/IniFile.h"
#include "setup/SetupHelper.h"
#include "tests/setup/SetupTestKit.h"
#include "tests/support/TestEnv.h"

namespace {
std::string Ansi(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &bytes[0], n,
                        nullptr, nullptr);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    ASSERT_TRUE(testenv::WriteText(path, bytes));
}

// Letters of three scripts: no single ANSI code page holds them all.
const std::wstring Foreign = L"Tidepoint \u0416\u0443\u0440\u043D\u0430\u043B \u6771\u4EAC \u05D0";

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = setuptest::TempRoot() + testenv::UniqueName(L"tp ini") + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override { testenv::RemoveTree(folder_); }
    std::wstring folder_;
};
} // namespace

TEST_F(IniFileTest, RepresentableInAnsi) {
    EXPECT_TRUE(RepresentableInAnsi(L""));
    EXPECT_TRUE(RepresentableInAnsi(L"BRUX Tidepoint Viewer 1.0"));
    EXPECT_FALSE(RepresentableInAnsi(Foreign));
    // A best-fit replacement (a full-width letter for a plain one) does not count.
    EXPECT_FALSE(RepresentableInAnsi(L"\uFF21\u6771\u0416"));
}

TEST_F(IniFileTest, AnsiFileBecomesUnicodeWithItsTextKeptWhenAValueDoesNotFit) {
    // The old text holds letters of the ANSI code page beyond ASCII where it has some.
    std::wstring old = L"Caf\u00E9 \u00C9diteur";
    if (!RepresentableInAnsi(old))
        old = L"Cafe Editeur";
    const std::wstring file = folder_ + L"TidepointLauncher.ini";
    const std::string before = Ansi(L"[TidepointLauncher]\r\nCount=2\r\n[1]\r\nName=" + old +
                                    L"\r\n\r\n[2]\r\nName=Second\r\nLink=C:\\a b\\c.exe\r\n");
    WriteBytes(file, before);

    // A value that fits leaves the file ANSI.
    ASSERT_TRUE(WriteIniValue(file, L"2", L"Version", L"2.0"));
    EXPECT_FALSE(testenv::StartsWith(testenv::ReadBytes(file), "\xFF\xFE"));

    ASSERT_TRUE(WriteIniValue(file, L"3", L"Name", Foreign));
    ASSERT_TRUE(testenv::StartsWith(testenv::ReadBytes(file), "\xFF\xFE"));
    EXPECT_EQ(setuptest::Ini(file, L"3", L"Name"), Foreign);
    EXPECT_EQ(setuptest::Ini(file, L"1", L"Name"), old);
    EXPECT_EQ(setuptest::Ini(file, L"2", L"Name"), L"Second");
    EXPECT_EQ(setuptest::Ini(file, L"2", L"Link"), L"C:\\a b\\c.exe");
    EXPECT_EQ(setuptest::Ini(file, L"2", L"Version"), L"2.0");
    EXPECT_EQ(setuptest::Ini(file, L"TidepointLauncher", L"Count"), L"2");
    // The old text is at the start, whole, as the code page reads it.
    const std::wstring text = testenv::ReadUtf16(file);
    wchar_t expectedStart[512] = {};
    std::string ansiAfter = Ansi(L"[TidepointLauncher]\r\nCount=2\r\n[1]\r\nName=" + old);
    MultiByteToWideChar(CP_ACP, 0, ansiAfter.data(), static_cast<int>(ansiAfter.size()),
                        expectedStart, 511);
    EXPECT_EQ(text.substr(0, wcslen(expectedStart)), expectedStart);
    EXPECT_FALSE(testenv::IsFile(file + L".utf16"));

    // A second foreign value goes into the Unicode file as it is.
    ASSERT_TRUE(WriteIniValue(file, Foreign.c_str(), Foreign.c_str(), L"x"));
    EXPECT_EQ(setuptest::Ini(file, Foreign.c_str(), Foreign.c_str()), L"x");
    EXPECT_EQ(setuptest::Ini(file, L"1", L"Name"), old);
}

TEST_F(IniFileTest, ForeignSectionOrKeyNamesConvertAsValuesDo) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        const std::wstring file = folder_ + L"names" + std::to_wstring(which) + L".ini";
        WriteBytes(file, "[GUID]\r\nGuid=abc\r\n");
        const std::wstring section = which == 0 ? Foreign : L"RegKey";
        const std::wstring key = which == 1 ? Foreign : L"1";
        ASSERT_TRUE(WriteIniValue(file, section.c_str(), key.c_str(), L"v"));
        EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(file), "\xFF\xFE"));
        EXPECT_EQ(setuptest::Ini(file, section.c_str(), key.c_str()), L"v");
        EXPECT_EQ(setuptest::Ini(file, L"GUID", L"Guid"), L"abc");
    }
    // An empty ANSI file becomes a Unicode one holding only the new key.
    const std::wstring empty = folder_ + L"empty.ini";
    WriteBytes(empty, "");
    ASSERT_TRUE(WriteIniValue(empty, L"S", L"K", Foreign));
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(empty), "\xFF\xFE"));
    EXPECT_EQ(setuptest::Ini(empty, L"S", L"K"), Foreign);
}

TEST_F(IniFileTest, SetupInfoFileFromAnEarlierAnsiRunKeepsItsRecords) {
    setuptest::CleanMachineState();
    SetupHelper::CreateDirectoryChain(setuptest::InstallFolderPath());
    const std::wstring info = setuptest::SetupInfoIni();
    WriteBytes(info, "[FileList]\r\n1=TidepointLauncher.exe\r\n2=TidepointLauncherSetupInfo.ini\r\n"
                     "Count=2\r\n[RegKey]\r\nCount=1\r\n1=SOFTWARE\\BRUX\\Old\r\n");
    const std::wstring key = L"SOFTWARE\\BRUX\\" + Foreign;
    SetupHelper::WriteSetupInfo(SETUPINFO_REGKEY, key);
    EXPECT_TRUE(testenv::StartsWith(testenv::ReadBytes(info), "\xFF\xFE"));
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"Count"), L"2");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"1"), L"SOFTWARE\\BRUX\\Old");
    EXPECT_EQ(setuptest::Ini(info, L"RegKey", L"2"), key);
    EXPECT_EQ(setuptest::Ini(info, L"FileList", L"1"), L"TidepointLauncher.exe");
    EXPECT_EQ(setuptest::Ini(info, L"FileList", L"Count"), L"2");
    setuptest::CleanMachineState();
}
