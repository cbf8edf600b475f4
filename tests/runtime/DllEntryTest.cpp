#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/TestEnv.h"

namespace {
std::wstring Events() {
    wchar_t buffer[256] = {};
    GetEnvironmentVariableW(L"TP_ENTRY_EVENTS", buffer, 256);
    return buffer;
}
} // namespace

// Without the runtime's start-up the DLL still gets its constructors before DllMain, DllMain
// for attach and detach, and on unloading what was registered to run at exit, last first.
TEST(DllEntry, ConstructorsThenDllMainAndAtUnloadingTheDestructorsLastFirst) {
    SetEnvironmentVariableW(L"TP_ENTRY_EVENTS", nullptr);
    HMODULE dll = LoadLibraryW(testenv::FromUnixPath(ENTRY_TEST_DLL_UNIX).c_str());
    ASSERT_NE(dll, nullptr) << GetLastError();
    EXPECT_EQ(Events(), L"first second attach");
    auto makeLocal = reinterpret_cast<void(__cdecl*)()>(
        reinterpret_cast<void*>(GetProcAddress(dll, "MakeLocal")));
    ASSERT_NE(makeLocal, nullptr);
    makeLocal();
    makeLocal();
    EXPECT_EQ(Events(), L"first second attach local");
    ASSERT_TRUE(FreeLibrary(dll));
    EXPECT_EQ(Events(), L"first second attach local detach ~local ~second ~first");
    SetEnvironmentVariableW(L"TP_ENTRY_EVENTS", nullptr);
}
