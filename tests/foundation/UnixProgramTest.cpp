// Host programs run from a test: waited for, their status answered, and no handle of the
// test's process touched.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/UnixProgram.h"

using testenv::RunUnixProgram;

namespace {

// The handle values the process has open (the system hands them out in steps of 4).
std::vector<uintptr_t> OpenHandles() {
    std::vector<uintptr_t> open;
    for (uintptr_t v = 4; v < 0x4000; v += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(v), &flags))
            open.push_back(v);
    }
    return open;
}

} // namespace

// The answer comes once the program has ended: what it wrote is there at once.
TEST(UnixProgram, AnswersOnceTheProgramHasEnded) {
    const std::wstring name = testenv::UniqueName(L"tp-unixprogram");
    const std::wstring seen = L"Z:\\tmp\\" + name;
    ASSERT_TRUE(RunUnixProgram(L"/bin/sh", L"-c 'sleep 0.3; echo done > /tmp/" + name + L"'"));
    EXPECT_NE(GetFileAttributesW(seen.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(seen.c_str());
}

struct Status {
    const wchar_t* program;
    const wchar_t* args;
    bool ok;
};

TEST(UnixProgram, TrueOnlyForStatusZero) {
    const Status cases[] = {
        {L"/bin/true", L"", true},
        {L"/bin/false", L"", false},
        {L"/bin/sh", L"-c 'exit 3'", false},
        {L"/bin/sh", L"-c 'exit 10'", false},
        {L"/no/such/program", L"", false},
        {L"/bin/echo", L"a \"quoted\" word", false}, // refused: would cut the command short
    };
    for (const Status& c : cases)
        EXPECT_EQ(RunUnixProgram(c.program, c.args), c.ok)
            << testing::PrintToString(std::wstring(c.program) + L" " + c.args);
}

// Wine gives back no handles for a host program, and the handle fields of its answer hold
// whatever lay on the stack: none of them is closed, so every handle the process had stays
// open. (Wine itself keeps the program's file open, one handle a run.)
TEST(UnixProgram, LeavesTheProcessHandlesOpen) {
    const std::vector<uintptr_t> before = OpenHandles();
    ASSERT_FALSE(before.empty());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunUnixProgram(L"/bin/true", L""));
    const std::vector<uintptr_t> after = OpenHandles();
    std::vector<uintptr_t> closed;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::back_inserter(closed));
    EXPECT_TRUE(closed.empty()) << testing::PrintToString(closed);
}
