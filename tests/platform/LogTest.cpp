// The run log: whole lines from concurrent threads, free file names, the "-log" argument.
#include "platform/Log.h"
#include "tests/support/TestFiles.h"
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {
using testenv::TempFolder;

std::string ReadText(const std::wstring& path) {
    std::vector<char> bytes = testenv::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Lines without their CRLF; a line ending in a bare LF or with a stray CR is kept as it is.
std::vector<std::string> Lines(const std::string& text) {
    // The CRLF ends a line rather than separating two, so "a\r\nb\r\n" gives two lines and no
    // empty third. A rest without CRLF is still kept as a line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Closes the log on any way out of a test, including a failed ASSERT. Declared after the
// TempFolder, it is destroyed first, so the file is closed before the folder's destructor runs.
struct LogClosed {
    ~LogClosed() { Log::Close(); }
};
} // namespace

TEST(Log, LinesOfTwoThreadsStayWhole) {
    TempFolder dir(L"log");
    LogClosed closed;
    ASSERT_TRUE(Log::Open(dir.path() + L"run.log"));
    constexpr int PerThread = 2000;
    // Long enough that a torn write would show inside a line.
    const std::wstring body(300, L'\x00e9');
    // The mark tells the threads apart in the file: 'u' for the test's own thread, 'w' for the
    // other. The number after it gives the order of writing.
    auto writer = [&](wchar_t mark) {
        for (int i = 0; i < PerThread; ++i)
            Log::Write(std::wstring(1, mark) + std::to_wstring(i) + L" " + body);
    };
    std::thread other(writer, L'w');
    writer(L'u');
    // The log is closed only after the second writer has finished, otherwise its last lines would
    // be missing.
    other.join();
    Log::Close();

    std::vector<std::string> lines = Lines(ReadText(dir.path() + L"run.log"));
    ASSERT_EQ(lines.size(), 2u * PerThread);
    const std::string bodyUtf8 = testenv::Narrow(body);
    std::set<std::string> seen;
    int nextUi = 0, nextWorker = 0;
    for (const std::string& line : lines) {
        // "yyyy-mm-dd hh:mm:ss.mmm [ui] u17 ééé..."
        ASSERT_GE(line.size(), 24u) << line;
        // The stamp has 23 characters, 10 for the date, a space and 12 for the time. Another space
        // follows, so the text starts at 24.
        const std::string stamp = line.substr(0, 23);
        ASSERT_EQ(stamp.size(), 23u);
        for (size_t i : {4u, 7u})
            EXPECT_EQ(stamp[i], '-') << line;
        EXPECT_EQ(stamp[10], ' ');
        EXPECT_EQ(stamp[13], ':');
        EXPECT_EQ(stamp[16], ':');
        EXPECT_EQ(stamp[19], '.');
        std::string rest = line.substr(24);
        const bool ui = rest.compare(0, 5, "[ui] ") == 0;
        ASSERT_TRUE(ui || rest.compare(0, 9, "[worker] ") == 0) << line;
        // Cuts off the thread's tag, which takes 5 characters for "[ui] " and 9 for "[worker] ".
        rest = rest.substr(ui ? 5 : 9);
        // Each thread's lines arrive whole and in its own order.
        const std::string expected =
            (ui ? "u" + std::to_string(nextUi++) : "w" + std::to_string(nextWorker++)) + " " +
            bodyUtf8;
        // The expected number rises with each line of a thread, so a lost, repeated or swapped
        // line fails here, as does one mixed with the other thread's text.
        ASSERT_EQ(rest, expected);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(nextUi, PerThread);
    EXPECT_EQ(nextWorker, PerThread);
}

TEST(Log, LineBreaksInsideAMessageDoNotStartALine) {
    TempFolder dir(L"log");
    LogClosed closed;
    ASSERT_TRUE(Log::Open(dir.path() + L"run.log"));
    Log::Write(L"one\r\ntwo\nthree");
    Log::Close();
    std::vector<std::string> lines = Lines(ReadText(dir.path() + L"run.log"));
    ASSERT_EQ(lines.size(), 1u);
    // Each break character becomes one space: two for "\r\n" and one for "\n".
    EXPECT_EQ(lines[0].substr(24), "[ui] one  two three");
}

TEST(Log, TakenNamesGetANumberedSuffix) {
    TempFolder dir(L"log");
    LogClosed closed;
    const std::wstring name = dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05.log";
    // The plain name and (2) are both taken, so the search has to go on to (3). Numbering starts
    // at 2, the plain name counting as the first.
    testenv::WriteBytes(name, {'x'});
    testenv::WriteBytes(dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05 (2).log", {'y'});
    ASSERT_TRUE(Log::OpenFirstFree(name));
    EXPECT_EQ(Log::FileName(), dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05 (3).log");
    Log::Write(L"third");
    Log::Close();
    // The taken files are left as they were.
    EXPECT_EQ(ReadText(name), "x");
    EXPECT_EQ(ReadText(dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05 (2).log"), "y");
    EXPECT_NE(ReadText(dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05 (3).log").find("third"),
              std::string::npos);
}

TEST(Log, DefaultNameIsInTheTemporaryFolder) {
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    wchar_t temp[MAX_PATH + 1];
    // The path comes back with a closing backslash, so the file name is appended directly. The
    // single-digit values show that each part is padded to two digits.
    GetTempPathW(MAX_PATH + 1, temp);
    EXPECT_EQ(Log::DefaultFileName(t),
              std::wstring(temp) + L"Tidepoint Setup 2026-03-04 05-06-07.log");
}

TEST(Log, FileNameFromTheCommandLine) {
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring here = current;
    // The current directory ends in a backslash only at the root of a drive, such as C:\.
    // Elsewhere one is added, so relative names can be expected as here + name.
    if (here.back() != L'\\')
        here += L'\\';
    struct Case {
        const wchar_t* line;
        std::wstring name;
    } cases[] = {
        {L"setup.exe", L""},
        {L"setup.exe -s", L""},
        {L"setup.exe -log C:\\logs\\run.log", L"C:\\logs\\run.log"},
        {L"setup.exe -s -log \"C:\\my logs\\run.log\"", L"C:\\my logs\\run.log"},
        {L"setup.exe -log \"C:\\my logs\\run.log\" -s", L"C:\\my logs\\run.log"},
        {L"setup.exe -LOG C:\\a.log", L"C:\\a.log"},
        {L"setup.exe -log run.log", here + L"run.log"},
        {L"setup.exe -log sub\\..\\run.log", here + L"run.log"},
        // The switch without a name asks for nothing.
        {L"setup.exe -s -log", L""},
        {L"setup.exe -logfile C:\\a.log", L""},
        {L"setup.exe log C:\\a.log", L""},
        // The program's own name is never the switch.
        {L"-log C:\\a.log", L""},
    };
    // A relative name comes back as a full path with its ".." resolved, and the switch is matched
    // as a whole word in either case. An empty result means that no log was asked for.
    for (const Case& c : cases)
        EXPECT_EQ(Log::FileNameFromCommandLine(c.line), c.name) << testenv::Narrow(c.line);
}

TEST(Log, WithoutAFileNothingHappens) {
    Log::Close();
    // A marker value: Write must leave the last error alone, so that a log call placed after a
    // failing API call does not hide its cause.
    SetLastError(1234);
    Log::Write(L"dropped");
    EXPECT_FALSE(Log::IsOpen());
    EXPECT_EQ(Log::FileName(), L"");
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_FALSE(Log::Open(L"Z:\\no such folder here\\x\\run.log"));
    // A failed Open, by contrast, leaves the reason in the last error for the caller to read, and
    // the log stays closed.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(Log::IsOpen());
}
