// The usage text (every switch, the default log place, every exit code, each sentence through
// the translation and in the catalogues), the reasons of a refused command line, text for a
// redirected output, and the folder -check names.
#include "app/CheckCourse.h"
#include "app/ParentConsole.h"
#include "app/Usage.h"
#include "platform/Handles.h"
#include "platform/Log.h"
#include "platform/SysUtils.h"
#include "setup/ExitCodes.h"
#include "setup/SetupHelper.h"
#include <gtest/gtest.h>

#include <set>
#include "tests/support/TestFiles.h"

namespace {
// Checks the usage text, the fault reasons, the redirected output and the -check folder against
// expected strings. LinesOf cuts a text at each CRLF, so that tests can judge it line by line; a
// last line without one is reported but still returned. Marked takes the place of the translation:
// it wraps a text in << >> and records it in the set behind Asked, which shows what was sent for
// translation. That set outlives each test, so a test that reads it clears it first. The output
// and folder tests change state of the whole process and put it back.
std::vector<std::wstring> LinesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        EXPECT_NE(end, std::wstring::npos) << "a line without CRLF";
        // EXPECT does not leave the function, so the end has to be made usable here. With npos
        // kept, end + 2 would wrap round to 1 and the loop would start over near the beginning.
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the CRLF. After a final CRLF start equals the size and the loop ends, so
        // "a\r\n\r\nb\r\n" gives "a", "" and "b", with no empty line at the end.
        start = end + 2;
    }
    return lines;
}

// Marks what it was given, and keeps it.
std::set<std::wstring>& Asked() {
    // Made at the first call and kept until the program ends. As a set, it holds a text asked for
    // twice only once.
    static std::set<std::wstring> texts;
    return texts;
}
std::wstring Marked(const std::wstring& text) {
    Asked().insert(text);
    return L"<<" + text + L">>";
}
} // namespace

TEST(Usage, NamesEverySwitchTheLogPlaceAndEveryExitCode) {
    const std::wstring usage = UsageText(Untranslated);
    const std::vector<std::wstring> lines = LinesOf(usage);
    ASSERT_FALSE(lines.empty());
    const std::wstring exe = ModuleFileName();
    // Without a backslash find_last_of gives npos, and npos + 1 is 0, so the whole string would be
    // the name.
    const std::wstring program = exe.substr(exe.find_last_of(L'\\') + 1);
    EXPECT_EQ(lines[0], L"Usage: " + program + L" [switch ...]");
    for (const wchar_t* spelling :
         {L"-s", L"-quiet", L"-qn", L"-silent", L"-verysilent", L"-check [folder]",
          L"-check=<folder>", L"-log <file>", L"-log=<file>", L"-?", L"-h", L"-help", L"--help"})
        EXPECT_NE(usage.find(spelling), std::wstring::npos) << testenv::Narrow(spelling);
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The temp path ends with a backslash, so the file name follows it directly. The CRLF at both
    // ends makes this match a whole line, indented by four spaces.
    EXPECT_NE(usage.find(L"\r\n    " + std::wstring(temp) +
                         L"Tidepoint Setup <yyyy-mm-dd hh-mm-ss>.log\r\n"),
              std::wstring::npos);
    // Each code at the start of its own line, under its heading.
    const std::wstring run = usage.substr(0, usage.find(L"Exit codes of -check:"));
    // Begins where run ends. If the heading of -check is absent, run is the whole text and this is
    // empty, which the assertion below catches.
    const std::wstring check = usage.substr(run.size());
    ASSERT_NE(run.find(L"Exit codes:\r\n"), std::wstring::npos);
    ASSERT_FALSE(check.empty());
    // The line break before and the space after keep a code from matching part of a longer number,
    // as 1 would in 12. The two lists are searched apart, so a code in one cannot stand in for the
    // same code absent from the other.
    for (int code : {RUN_SUCCEEDED, RUN_RESTART_REQUIRED, RUN_CANCELLED, RUN_FAILED,
                     RUN_ALREADY_RUNNING, RUN_INVALID_COMMAND_LINE})
        EXPECT_NE(run.find(L"\r\n    " + std::to_wstring(code) + L" "), std::wstring::npos) << code;
    for (int code : {CHECK_CLEAN, CHECK_PROBLEMS})
        EXPECT_NE(check.find(L"\r\n    " + std::to_wstring(code) + L" "), std::wstring::npos)
            << code;
    // Fits a console of 80 columns.
    for (const std::wstring& line : lines) {
        // The line with the log's place is exempt, because the length of the temp path depends on
        // the machine and the user.
        if (line.find(temp) == std::wstring::npos) {
            EXPECT_LE(line.size(), 80u) << testenv::Narrow(line);
        }
    }
}

TEST(Usage, EverySentencePassesThroughTheTranslation) {
    Asked().clear();
    const std::vector<std::wstring> plain = LinesOf(UsageText(Untranslated));
    const std::vector<std::wstring> marked = LinesOf(UsageText(Marked));
    // Has to stop the test, since the loop below uses one index for both lists.
    ASSERT_EQ(plain.size(), marked.size());
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring exe = ModuleFileName();
    const std::wstring program = exe.substr(exe.find_last_of(L'\\') + 1);
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(testenv::Narrow(plain[i]));
        // Only the switches themselves, the program's name and the log's place stay as they are.
        const bool literal = plain[i].empty() || plain[i][0] == L'-' || plain[i] == program ||
                             plain[i].find(temp) != std::wstring::npos;
        // A literal line must come back unchanged; any other needs at least one mark, which may
        // cover just part of it.
        if (literal)
            EXPECT_EQ(marked[i], plain[i]);
        else
            EXPECT_NE(marked[i].find(L"<<"), std::wstring::npos) << testenv::Narrow(marked[i]);
    }
    // Guards against a usage text that sends hardly anything to the translation; the set counts
    // different texts.
    EXPECT_GE(Asked().size(), 10u);
}

TEST(Usage, EveryTextItTranslatesIsInTheCatalogues) {
    Asked().clear();
    // Called only for what Marked records, so the returned text is dropped.
    UsageText(Marked);
    for (CommandLine::FaultKind fault :
         {CommandLine::FaultKind::UnknownSwitch, CommandLine::FaultKind::MissingValue}) {
        CommandLine refused;
        refused.Course = CommandLine::CourseKind::Invalid;
        refused.Fault = fault;
        FaultText(refused, Marked);
    }
    // Added by hand, so it is looked up whether or not the calls above asked for it.
    Asked().insert(L"The folder does not exist:");
    const std::wstring folder = testenv::SourceDir() + L"multilang\\";
    for (const wchar_t* file : {L"Tidepoint.pot", L"de.po", L"fr.po", L"ja.po"}) {
        const std::vector<char> bytes = testenv::ReadBytes(folder + file);
        const std::string catalogue(bytes.begin(), bytes.end());
        // Stops under the file's name, instead of failing on the first text looked up.
        ASSERT_FALSE(catalogue.empty()) << testenv::Narrow(file);
        const bool templ = std::wstring(file) == L"Tidepoint.pot";
        for (const std::wstring& text : Asked()) {
            // Matches only an entry with its msgid on one line, a bare LF, and msgstr straight
            // after. An entry wrapped over several lines is not found.
            const std::string id = "msgid \"" + testenv::Narrow(text) + "\"\nmsgstr \"";
            const size_t at = catalogue.find(id);
            ASSERT_NE(at, std::string::npos)
                << testenv::Narrow(file) << ": " << testenv::Narrow(text);
            // The template leaves the translation empty; each catalogue gives one.
            EXPECT_EQ(catalogue[at + id.size()] == '"', templ)
                << testenv::Narrow(file) << ": " << testenv::Narrow(text);
        }
    }
}

TEST(Usage, ReasonNamesTheArgumentAtFault) {
    struct Case {
        CommandLine::FaultKind fault;
        const wchar_t* argument;
        const wchar_t* text;
    } cases[] = {
        {CommandLine::FaultKind::UnknownSwitch, L"/bogus", L"Unknown switch: /bogus"},
        {CommandLine::FaultKind::MissingValue, L"-log", L"This switch needs a value: -log"},
        {CommandLine::FaultKind::MissingValue, L"/log=", L"This switch needs a value: /log="},
        {CommandLine::FaultKind::None, L"", L""},
    };
    for (const Case& c : cases) {
        CommandLine refused;
        refused.Fault = c.fault;
        refused.FaultArgument = c.argument;
        // The argument is repeated as it was typed, with its own - or / and a trailing =. Without
        // a fault the reason is empty.
        EXPECT_EQ(FaultText(refused, Untranslated), c.text);
    }
}

// The standard output redirected to a file, as a deployment agent that keeps the output does.
TEST(ParentConsole, RedirectedOutputGetsUtf8) {
    testenv::TempFolder dir(L"tp console");
    const std::wstring file = dir.path() + L"out.txt";
    const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    {
        // The block closes the file before it is read back. The assertion precedes the
        // redirection, so a file that cannot be created leaves the standard output as it was.
        UniqueFile out(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(out);
        SetStdHandle(STD_OUTPUT_HANDLE, out.get());
        // The result is kept and judged only once the old handle is back, so the redirection
        // covers this one call.
        const bool written = WriteToParentConsole(L"Aufruf: \u00fcber \u65e5\u672c\r\nzwei\r\n");
        SetStdHandle(STD_OUTPUT_HANDLE, saved);
        EXPECT_TRUE(written);
    }
    const std::vector<char> bytes = testenv::ReadBytes(file);
    // The literal is split after \xbc because a hex escape takes every hex digit that follows, and
    // the b and e of "ber" are hex digits. Comparing all the bytes also shows that there is no
    // byte order mark and that CRLF is not doubled.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Aufruf: \xc3\xbc"
                                                       "ber \xe6\x97\xa5\xe6\x9c\xac\r\nzwei\r\n");
}

// The current folder for the holder's life.
class InFolder {
public:
    explicit InFolder(const std::wstring& folder) {
        GetCurrentDirectoryW(MAX_PATH, saved_);
        // A constructor returns nothing, so the outcome is kept for Entered. The old folder has
        // been saved by now, and the destructor goes back to it either way.
        entered_ = SetCurrentDirectoryW(folder.c_str()) != FALSE;
    }
    ~InFolder() { SetCurrentDirectoryW(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool Entered() const { return entered_; }

private:
    wchar_t saved_[MAX_PATH] = {};
    bool entered_ = false;
};

TEST(CheckCourse, FolderTakenFromTheCurrentFolder) {
    testenv::TempFolder dir(L"tp check folder");
    // Declared after dir and so destroyed first: Windows does not remove a folder that is a
    // process's current one.
    InFolder inside(dir.path());
    ASSERT_TRUE(inside.Entered());
    const std::wstring here = dir.path();
    const std::wstring parent = ExtractFilePath(here.substr(0, here.size() - 1));
    // Each expected path is absolute and ends with one backslash, whether or not the given one
    // does. An empty value means the program's own folder. The test creates none of the folders
    // named B, so only the path is judged.
    struct Case {
        const wchar_t* given;
        std::wstring folder;
    } cases[] = {
        {L"", SetupHelper::ExecutableFolder()},
        {L"C:\\kits\\B", L"C:\\kits\\B\\"},
        {L"C:\\kits\\B\\", L"C:\\kits\\B\\"},
        {L"C:\\kits\\A\\..\\B", L"C:\\kits\\B\\"},
        {L"B", here + L"B\\"},
        {L"..\\B", parent + L"B\\"},
        {L".", here},
    };
    for (const Case& c : cases) {
        CommandLine line;
        line.Course = CommandLine::CourseKind::Check;
        line.CheckFolder = c.given;
        EXPECT_EQ(CheckFolderOf(line), c.folder) << testenv::Narrow(c.given);
    }
}
