// The run log: whole lines from concurrent threads, free file names, the file it is asked for.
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
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // "a\r\nb\r\n" gives "a" and "b": after the second break `start` equals the size and the
        // loop ends, adding no empty line. An unfinished last line is still kept, through the
        // branch below.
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

// Closes the log even when a failed ASSERT leaves the test early.
struct LogClosed {
    ~LogClosed() { Log::Close(); }
};
} // namespace

TEST(Log, LinesOfTwoThreadsStayWhole) {
    TempFolder dir(L"log");
    // Declared after the folder and so destroyed before it: the log file is closed by the time the
    // folder goes.
    LogClosed closed;
    ASSERT_TRUE(Log::Open(dir.path() + L"run.log"));
    constexpr int PerThread = 2000;
    // Long enough that a torn write would show inside a line.
    const std::wstring body(300, L'\x00e9');
    // Run by both threads at once. The mark tells their lines apart and the number shows the
    // order.
    auto writer = [&](wchar_t mark) {
        for (int i = 0; i < PerThread; ++i)
            Log::Write(std::wstring(1, mark) + std::to_wstring(i) + L" " + body);
    };
    std::thread other(writer, L'w');
    writer(L'u');
    other.join();
    Log::Close();

    std::vector<std::string> lines = Lines(ReadText(dir.path() + L"run.log"));
    // Two threads with 2000 lines each make 4000; a lost or split line changes the count.
    ASSERT_EQ(lines.size(), 2u * PerThread);
    const std::string bodyUtf8 = testenv::Narrow(body);
    std::set<std::string> seen;
    int nextUi = 0, nextWorker = 0;
    for (const std::string& line : lines) {
        // "yyyy-mm-dd hh:mm:ss.mmm [ui] u17 ééé..."
        ASSERT_GE(line.size(), 24u) << line;
        const std::string stamp = line.substr(0, 23);
        ASSERT_EQ(stamp.size(), 23u);
        for (size_t i : {4u, 7u})
            EXPECT_EQ(stamp[i], '-') << line;
        EXPECT_EQ(stamp[10], ' ');
        EXPECT_EQ(stamp[13], ':');
        EXPECT_EQ(stamp[16], ':');
        EXPECT_EQ(stamp[19], '.');
        std::string rest = line.substr(24);
        // The tag must fit the thread: lines marked u were written here and must carry [ui], those
        // marked w [worker].
        const bool ui = rest.compare(0, 5, "[ui] ") == 0;
        ASSERT_TRUE(ui || rest.compare(0, 9, "[worker] ") == 0) << line;
        rest = rest.substr(ui ? 5 : 9);
        // Each thread's lines arrive whole and in its own order.
        const std::string expected =
            (ui ? "u" + std::to_string(nextUi++) : "w" + std::to_string(nextWorker++)) + " " +
            bodyUtf8;
        // Compared with the next number due from that thread, so a torn, lost, repeated or swapped
        // line fails. It stops at the first one, since the counters would be out of step from
        // there on.
        ASSERT_EQ(rest, expected);
        // Lines() splits only at a full CRLF, so a lone CR or LF would still be inside the line.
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
    // Each break character becomes one space: two for "\r\n" after "one", one for "\n" after
    // "two". The first 24 characters are the time stamp and its space.
    EXPECT_EQ(lines[0].substr(24), "[ui] one  two three");
}

TEST(Log, TakenNamesGetANumberedSuffix) {
    TempFolder dir(L"log");
    LogClosed closed;
    const std::wstring name = dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05.log";
    testenv::WriteBytes(name, {'x'});
    testenv::WriteBytes(dir.path() + L"Tidepoint Setup 2026-01-02 03-04-05 (2).log", {'y'});
    ASSERT_TRUE(Log::OpenFirstFree(name));
    // The plain name and (2) are taken, so the numbering, which starts at 2, arrives at (3).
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
    GetTempPathW(MAX_PATH + 1, temp);
    // Month 3 is written as 03, and the time has hyphens because a Windows file name cannot
    // contain colons. GetTempPathW ends its path with a backslash, so the name is simply appended.
    EXPECT_EQ(Log::DefaultFileName(t),
              std::wstring(temp) + L"Tidepoint Setup 2026-03-04 05-06-07.log");
}

TEST(Log, StartTakesARelativeNameFromTheCurrentFolder) {
    TempFolder dir(L"tp log start");
    wchar_t saved[MAX_PATH];
    // The current folder belongs to the whole process. It is put back at the end, also because
    // Windows does not remove a folder that is still current.
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.path().c_str()));
    CreateDirectoryW((dir.path() + L"sub").c_str(), nullptr);
    // The second name shows that FileName() gives the full path with ".." resolved, not the name
    // as it was passed.
    struct Case {
        const wchar_t* name;
        std::wstring file;
    } cases[] = {
        {L"run.log", dir.path() + L"run.log"},
        {L"sub\\..\\second.log", dir.path() + L"second.log"},
        {L"sub\\third.log", dir.path() + L"sub\\third.log"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Log::Start(c.name)) << testenv::Narrow(c.name);
        EXPECT_EQ(Log::FileName(), c.file);
        Log::Write(L"a line");
        Log::Close();
        // The bracket closes the thread tag and the CRLF ends the line, so the message must stand
        // between them with nothing added.
        EXPECT_NE(ReadText(c.file).find("] a line\r\n"), std::string::npos);
    }
    // A name that cannot be opened: the default place, whose first line says why, by full name.
    EXPECT_TRUE(Log::Start(L"no such folder\\x.log"));
    const std::wstring fallback = Log::FileName();
    Log::Close();
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    EXPECT_EQ(fallback.compare(0, wcslen(temp), temp), 0) << testenv::Narrow(fallback);
    // Error 3 is ERROR_PATH_NOT_FOUND: the folder is missing, not just the file.
    EXPECT_NE(ReadText(fallback).find("] log file " + testenv::Narrow(dir.path()) +
                                      "no such folder\\x.log could not be opened: error 3"),
              std::string::npos);
    // The fallback lies outside the test's own folder, so it has to be deleted separately.
    DeleteFileW(fallback.c_str());
    SetCurrentDirectoryW(saved);
}

TEST(Log, WithoutAFileNothingHappens) {
    Log::Close();
    // A marker that must survive Write, so that logging does not disturb an error code the caller
    // has yet to read.
    SetLastError(1234);
    Log::Write(L"dropped");
    EXPECT_FALSE(Log::IsOpen());
    EXPECT_EQ(Log::FileName(), L"");
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_FALSE(Log::Open(L"Z:\\no such folder here\\x\\run.log"));
    // A failed Open, on the other hand, leaves its cause in the last error. It is read straight
    // away, before another call can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(Log::IsOpen());
}
