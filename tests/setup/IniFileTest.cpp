// INI writes of the engine on files that exist already as ANSI text.
#include <gtest/gtest.h>
#include "setup/IniFile.h"
#include "setup/SetupHelper.h"
#include "tests/setup/SetupTestKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestFiles.h"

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

namespace {
const std::vector<IniKey> EntryKeys(const std::wstring& name) {
    return {
        {L"Name", name},        {L"ExecuteName", L"Viewer.exe"},
        {L"Version", L"  1.0"}, {L"RegKeyPath", L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\Viewer"},
        {L"Icon", L""},         {L"Link", L"C:\\Program Files\\BRUX\\Tidepoint\\Viewer\\a=b.exe"}};
}
} // namespace

// Keys written together leave every file byte for byte as the same keys written one by one, on
// files with and without the section, ANSI and Unicode, with values the code page lacks.
TEST_F(IniFileTest, KeysOfASectionEndAsWrittenOneByOne) {
    const std::wstring others =
        L"[TidepointLauncher]\r\nCount=1\r\n\r\n[1]\r\nName=" + Foreign + L"\r\n; note\r\n";
    std::string unicodeOthers("\xFF\xFE", 2);
    unicodeOthers.append(reinterpret_cast<const char*>(others.data()),
                         others.size() * sizeof(wchar_t));
    struct Case {
        const char* what;
        bool exists;
        std::string before; // file bytes; empty with exists: an empty file
        std::wstring name;
        bool hasSection; // the file holds section "2" before
    } cases[] = {
        {"missing file", false, "", L"BRUX Tidepoint Viewer", false},
        {"empty file", true, "", L"BRUX Tidepoint Viewer", false},
        {"ANSI file with other sections", true,
         "[TidepointLauncher]\r\nCount=1\r\n\r\n[1]\r\nName=First\r\n; note\r\n", L"Second", false},
        {"ANSI file, a value it cannot hold", true, "[TidepointLauncher]\r\nCount=1\r\n", Foreign,
         false},
        {"Unicode file with other sections", true, unicodeOthers, Foreign, false},
        {"the section there already, other keys and case", true,
         "[TidepointLauncher]\r\nCount=3\r\n[ 2 ]\r\nname=Old\r\nExtra=kept\r\nLink=old\r\n",
         L"BRUX Tidepoint Viewer", true},
        {"the section there twice", true, "[2]\r\nName=a\r\n[3]\r\nName=b\r\n[2]\r\nIcon=c\r\n",
         L"Viewer", true},
        {"the section there, empty", true, "[TidepointLauncher]\r\nCount=1\r\n[2]\r\n", L"Viewer",
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring together = folder_ + L"together" + std::to_wstring(n) + L".ini";
        const std::wstring single = folder_ + L"single" + std::to_wstring(n++) + L".ini";
        if (c.exists) {
            WriteBytes(together, c.before);
            WriteBytes(single, c.before);
        }
        EXPECT_EQ(c.hasSection, IniHasSection(together, L"2"));
        for (const IniKey& k : EntryKeys(c.name))
            ASSERT_TRUE(WriteIniStep(single, L"2", k.key, k.value).Ok()) << testenv::Narrow(k.key);
        // In one go exactly where the section is new; key by key otherwise.
        EXPECT_EQ(!c.hasSection, WriteNewIniSection(together, L"2", EntryKeys(c.name)));
        if (c.hasSection) {
            const std::vector<StepResult> results = WriteIniKeys(together, L"2", EntryKeys(c.name));
            ASSERT_EQ(6u, results.size());
            for (const StepResult& r : results)
                EXPECT_TRUE(r.Ok()) << testenv::Narrow(r.Text());
        }
        EXPECT_EQ(testenv::ReadBytes(single), testenv::ReadBytes(together));
        EXPECT_EQ(setuptest::Ini(together, L"2", L"Name"), c.name);
        EXPECT_EQ(setuptest::Ini(together, L"2", L"Version"), L"1.0");
        EXPECT_TRUE(IniHasSection(together, L"2"));
    }
}

// Keys that cannot go into one block are written one by one, to the same end.
TEST_F(IniFileTest, KeysThatCannotGoInOneBlockAreWrittenOneByOne) {
    const std::vector<std::vector<IniKey>> blocks = {
        {{L"Name", L"a"}, {L"name", L"b"}}, // twice, as the system compares
        {{L"Na=me", L"a"}},
        {{L"", L"a"}},
        {{L"Name", L"a\r\nLink=b"}},
    };
    int n = 0;
    for (const std::vector<IniKey>& keys : blocks) {
        SCOPED_TRACE(n);
        const std::wstring together = folder_ + L"block" + std::to_wstring(n) + L".ini";
        const std::wstring single = folder_ + L"alone" + std::to_wstring(n++) + L".ini";
        EXPECT_FALSE(WriteNewIniSection(together, L"1", keys));
        EXPECT_FALSE(testenv::IsFile(together));
        std::vector<StepResult> keyResults = WriteIniKeys(together, L"1", keys);
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(WriteIniStep(single, L"1", keys[i].key, keys[i].value).Text(),
                      keyResults[i].Text());
        EXPECT_EQ(testenv::ReadBytes(single), testenv::ReadBytes(together));
    }
}

// Where the file cannot be written, each key fails with the same step and error as alone.
TEST_F(IniFileTest, KeysOfASectionFailEachAsWrittenOneByOne) {
    const std::wstring file = folder_ + L"no such folder\\TidepointLauncher.ini";
    const std::vector<StepResult> results = WriteIniKeys(file, L"1", EntryKeys(L"Viewer"));
    const std::vector<IniKey> keys = EntryKeys(L"Viewer");
    ASSERT_EQ(keys.size(), results.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const StepResult alone = WriteIniStep(file, L"1", keys[i].key, keys[i].value);
        EXPECT_FALSE(results[i].Ok());
        EXPECT_EQ(alone.Text(), results[i].Text());
    }
    EXPECT_FALSE(testenv::IsFile(file));
}
