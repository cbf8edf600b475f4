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

namespace {
std::string Utf8(const std::wstring& text) {
    return testenv::Narrow(text);
}

std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::vector<std::wstring> SectionNames(const std::wstring& file) {
    std::vector<wchar_t> names(4096);
    DWORD n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                             file.c_str());
    std::vector<std::wstring> out;
    for (const wchar_t* p = names.data(); p < names.data() + n && *p; p += wcslen(p) + 1)
        out.push_back(p);
    return out;
}

// A launcher settings file as an earlier run or another tool left it.
const std::wstring LauncherText(const std::wstring& name) {
    return L"[TidepointLauncher]\r\nCount=1\r\n[1]\r\nName=" + name + L"\r\nVersion=1.0\r\n";
}
} // namespace

TEST_F(IniFileTest, TextOfEachEncodingIsReadAsWhatItIs) {
    const std::wstring text = L"[S]\r\nK=Caf\u00E9 " + Foreign + L"\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        IniEncoding encoding;
        bool ok;
        std::wstring text;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8(text), IniEncoding::Utf8, true, text},
        {"UTF-16BE", Utf16(text, true), IniEncoding::Utf16Be, true, text},
        {"UTF-16LE", Utf16(text, false), IniEncoding::Utf16Le, true, text},
        {"ANSI", "[S]\r\nK=v\r\n", IniEncoding::Ansi, true, L"[S]\r\nK=v\r\n"},
        {"UTF-8 mark only", "\xEF\xBB\xBF", IniEncoding::Utf8, true, L""},
        {"UTF-16BE mark only", "\xFE\xFF", IniEncoding::Utf16Be, true, L""},
        {"empty", "", IniEncoding::Ansi, true, L""},
        {"UTF-16BE of an odd length", Utf16(text, true) + "x", IniEncoding::Utf16Be, false, L""},
        {"UTF-8 mark before bytes that are no UTF-8", "\xEF\xBB\xBF[S]\r\nK=\xC3\x28\r\n",
         IniEncoding::Utf8, false, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniFileEncoding(c.bytes), c.encoding) << c.what;
        std::wstring got = L"stale";
        EXPECT_EQ(DecodeIniText(c.bytes, got), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(got, c.text) << c.what;
        }
    }
}

// Whatever encoding the file had, a write leaves it UTF-16LE with every section, key and letter
// it held (the first section too), its attributes kept.
TEST_F(IniFileTest, FileOfEachEncodingBecomesUnicodeWhole) {
    const std::wstring name = L"\u00C9diteur " + Foreign;
    std::wstring ansiName = L"Caf\u00E9 \u00C9diteur";
    if (!RepresentableInAnsi(ansiName))
        ansiName = L"Cafe Editeur";
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring name;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8(LauncherText(name)), name},
        {"UTF-16BE", Utf16(LauncherText(name), true), name},
        {"ANSI", Ansi(LauncherText(ansiName)), ansiName},
        {"UTF-16LE", Utf16(LauncherText(name), false), name},
    };
    for (const Case& c : cases) {
        // Both a value that fits the ANSI code page and one that does not.
        for (const std::wstring& value : {std::wstring(L"Second"), Foreign}) {
            const std::string what = std::string(c.what) + (value == Foreign ? ", foreign" : "");
            const std::wstring file = folder_ + L"TidepointLauncher.ini";
            DeleteFileW(file.c_str());
            WriteBytes(file, c.bytes);
            ASSERT_TRUE(WriteIniValue(file, L"TidepointLauncher", L"Count", L"2")) << what;
            ASSERT_TRUE(WriteIniKeys(file, L"2", {{L"Name", value}})[0].Ok()) << what;

            const bool unicode = testenv::StartsWith(testenv::ReadBytes(file), "\xFF\xFE");
            EXPECT_TRUE(unicode || (c.bytes == Ansi(LauncherText(ansiName)) && value != Foreign))
                << what;
            EXPECT_EQ(SectionNames(file),
                      (std::vector<std::wstring>{L"TidepointLauncher", L"1", L"2"}))
                << what;
            EXPECT_EQ(setuptest::Ini(file, L"TidepointLauncher", L"Count"), L"2") << what;
            EXPECT_EQ(setuptest::Ini(file, L"1", L"Name"), c.name) << what;
            EXPECT_EQ(setuptest::Ini(file, L"1", L"Version"), L"1.0") << what;
            EXPECT_EQ(setuptest::Ini(file, L"2", L"Name"), value) << what;
            EXPECT_FALSE(testenv::IsFile(file + L".utf16")) << what;
        }
    }
}

// The converted file takes the place of the old one with its attributes (the system's own INI
// writer under Wine drops them, so the conversion is looked at alone).
TEST_F(IniFileTest, ConvertedFileKeepsItsAttributes) {
    const std::wstring text = LauncherText(L"\u00C9diteur " + Foreign);
    const std::string cases[] = {"\xEF\xBB\xBF" + Utf8(text), Utf16(text, true),
                                 Ansi(LauncherText(L"Viewer"))};
    for (const std::string& bytes : cases) {
        const std::wstring file = folder_ + L"attributes.ini";
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
        WriteBytes(file, bytes);
        const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), kept));
        ASSERT_TRUE(ConvertIniFileToUnicode(file)) << bytes;
        EXPECT_EQ(GetFileAttributesW(file.c_str()) & kept, kept) << bytes;
        std::wstring before, after;
        ASSERT_TRUE(DecodeIniText(bytes, before));
        const std::vector<char> converted = testenv::ReadBytes(file);
        ASSERT_TRUE(DecodeIniText(std::string(converted.begin(), converted.end()), after));
        EXPECT_EQ(IniFileEncoding(std::string(converted.begin(), converted.end())),
                  IniEncoding::Utf16Le);
        EXPECT_EQ(after, before) << bytes;
        EXPECT_FALSE(testenv::IsFile(file + L".utf16"));
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// A file that cannot be read as what its mark says is left as it is and the write fails.
TEST_F(IniFileTest, FileThatDoesNotDecodeIsLeftAlone) {
    const std::wstring file = folder_ + L"broken.ini";
    const std::string bytes = "\xEF\xBB\xBF[TidepointLauncher]\r\nName=\xC3\x28\r\n";
    WriteBytes(file, bytes);
    EXPECT_FALSE(WriteIniValue(file, L"TidepointLauncher", L"Count", L"2"));
    const std::vector<char> after = testenv::ReadBytes(file);
    EXPECT_EQ(std::string(after.begin(), after.end()), bytes);
    EXPECT_FALSE(testenv::IsFile(file + L".utf16"));
}
