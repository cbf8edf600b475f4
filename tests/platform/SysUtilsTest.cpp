// File-name helpers, the command line and exception texts.
#include "platform/SysUtils.h"
#include <gtest/gtest.h>
#include "tests/support/TestFiles.h"

TEST(SysUtils, ExtractFilePathAndDir) {
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
        const wchar_t* dir;
    } cases[] = {
        {L"C:\\Kit\\setup.exe", L"C:\\Kit\\", L"C:\\Kit"},
        {L"C:\\setup.exe", L"C:\\", L"C:\\"},
        {L"C:\\Kit\\", L"C:\\Kit\\", L"C:\\Kit"},
        {L"C:setup.exe", L"C:", L"C:"},
        {L"\\setup.exe", L"\\", L"\\"},
        {L"\\\\srv\\share\\setup.exe", L"\\\\srv\\share\\", L"\\\\srv\\share"},
        {L"C:\\Kit\\\\setup.exe", L"C:\\Kit\\\\", L"C:\\Kit\\\\"},
        {L"setup.exe", L"", L""},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << testing::PrintToString(c.name);
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << testing::PrintToString(c.name);
    }
}

// Spaces and tabs separate parameters outside quotes. Quotes are removed and may open in mid-word,
// so a"b c"d is the one parameter ab cd. A backslash does not escape a quote, an empty quoted pair
// is no parameter at all, and an unclosed quote runs to the end of the line.
TEST(SysUtils, CommandLineSplitting) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> params; // after the program name
    } cases[] = {
        {L"setup.exe", {}},
        {L"setup.exe -s", {L"-s"}},
        {L"\"C:\\My Kit\\setup.exe\" -s x", {L"-s", L"x"}},
        {L"setup.exe -S /s", {L"-S", L"/s"}},
        {L"setup.exe  \t -s \t ", {L"-s"}},
        {L"setup.exe \"a b\" c", {L"a b", L"c"}},
        {L"setup.exe a\"b c\"d", {L"ab cd"}},
        {L"setup.exe \"\" x \"\"", {L"x"}},
        {L"setup.exe a\\\"b c", {L"a\\b c"}},
        {L"setup.exe \"open", {L"open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        // A wrong count ends the test here, before the loop compares parameters that have shifted
        // against each other.
        ASSERT_EQ(ParamCountOf(c.line), static_cast<int>(c.params.size()));
        // Index 0 is the program name, so params[i] is asked for as i + 1. One past the last gives
        // an empty string.
        for (size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(ParamStrOf(c.line, static_cast<int>(i) + 1), c.params[i]);
        EXPECT_EQ(ParamStrOf(c.line, static_cast<int>(c.params.size()) + 1), L"");
    }
    EXPECT_EQ(ParamStrOf(L"\"C:\\My Kit\\setup.exe\" -s", 0), L"C:\\My Kit\\setup.exe");
}

TEST(SysUtils, ModuleFileNameAndFolder) {
    wchar_t buf[MAX_PATH];
    // The returned length leaves out the terminating null, so it serves directly as the string's
    // length.
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::wstring exe(buf, n);
    EXPECT_EQ(ModuleFileName(), exe);
    // The + 1 keeps the backslash: a module folder ends in one, so a file name can be appended as
    // it is.
    EXPECT_EQ(ModuleFolder(), exe.substr(0, exe.find_last_of(L'\\') + 1));
    EXPECT_EQ(ModuleFolder().back(), L'\\');

    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    const std::wstring lib = ModuleFileName(kernel);
    // The backslash and kernel32.dll make 13 characters. A shorter name would make the unsigned
    // subtraction below wrap round and the pointer leave the string.
    ASSERT_GT(lib.size(), 13u);
    // Compared without regard to case, since Windows may report the name in either.
    EXPECT_EQ(_wcsicmp(lib.c_str() + lib.size() - 13, L"\\kernel32.dll"), 0);
    // The last 12 characters are the bare name, so folder plus name must give back the full path.
    EXPECT_EQ(ModuleFolder(kernel) + lib.substr(lib.size() - 12), lib);

    // Not a module: nothing rather than a guess.
    static int notAModule;
    // The address of a variable lies inside a loaded image but is not where the image starts, so
    // it is no module handle.
    EXPECT_EQ(ModuleFileName(reinterpret_cast<HMODULE>(&notAModule)), L"");
    EXPECT_EQ(ModuleFolder(reinterpret_cast<HMODULE>(&notAModule)), L"");
}

TEST(SysUtils, ParamStrZeroIsTheExecutablesFullPath) {
    EXPECT_EQ(ParamStr(0), ModuleFileName());
    // The text after the drive letter shows that the path is absolute, however the program was
    // started.
    EXPECT_EQ(ParamStr(0).substr(1, 2), L":\\");
    EXPECT_EQ(ParamCount(), ParamCountOf(GetCommandLineW()));
    EXPECT_EQ(ParamStr(ParamCount() + 1), L"");
    EXPECT_EQ(ParamStr(-1), L"");
}

TEST(SysUtils, MessagesAndTheirNarrowForm) {
    std::wstring text = SysErrorMessage(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    // System messages commonly end in a full stop and a line break. Neither may remain: comparing
    // with a space rules out trailing blanks and control characters together.
    EXPECT_NE(text.back(), L'.');
    EXPECT_GT(text.back(), L' ');

    EFOpenError e(L"Gr\u00FC\u00DFe");
    const Exception& base = e;
    EXPECT_EQ(base.Message(), L"Gr\u00FC\u00DFe");
    // The narrow text is UTF-8: U+00FC becomes C3 BC and U+00DF becomes C3 9F. The literal is
    // split because a hex escape takes every hex digit that follows, and the final e is one.
    EXPECT_STREQ(base.what(), "Gr\xC3\xBC\xC3\x9F"
                              "e");
}

TEST(SysUtils, FileExistsOnlyForFiles) {
    testenv::TempFolder folder(L"tp sysutils");
    const std::wstring file = folder.path() + L"a file.txt";
    testenv::WriteBytes(file, {'x'});
    CreateDirectoryW((folder.path() + L"sub").c_str(), nullptr);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(folder.path() + L"sub"));
    EXPECT_FALSE(FileExists(folder.path() + L"sub\\"));
    EXPECT_FALSE(FileExists(folder.path() + L"missing.txt"));
    EXPECT_FALSE(FileExists(L""));
}

TEST(SysUtils, DirectoryExistsOnlyForFolders) {
    testenv::TempFolder folder(L"tp sysutils");
    testenv::WriteBytes(folder.path() + L"a file.txt", {'x'});
    CreateDirectoryW((folder.path() + L"sub dir").c_str(), nullptr);
    // A trailing backslash and a step through .. still name the folder, but a path leading through
    // a file names nothing. The empty name is no folder either, not the current one.
    const struct {
        std::wstring name;
        bool exists;
    } cases[] = {
        {folder.path() + L"sub dir", true},
        {folder.path() + L"sub dir\\", true},
        {folder.path() + L"sub dir\\..\\sub dir", true},
        {folder.path() + L"a file.txt", false},
        {folder.path() + L"missing", false},
        {folder.path() + L"a file.txt\\sub dir", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryExists(c.name), c.exists) << c.name;
}
