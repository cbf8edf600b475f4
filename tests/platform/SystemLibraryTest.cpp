// System libraries loaded on first use, and the COM apartment that goes through one.
#include "platform/SystemLibrary.h"
#include "platform/Handles.h"
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <thread>

namespace {
// The result ends in a backslash. If the lookup fails the string is empty, find_last_of gives
// npos, npos + 1 wraps to 0, and the result is empty too.
std::wstring FolderOf(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

// Finds the module whose image contains the function. The reference count stays unchanged, as an
// extra reference would keep the library loaded and break the check that it is freed. Null comes
// back if no module holds the address.
HMODULE ModuleOf(FARPROC f) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(f), &module);
    return module;
}
} // namespace

TEST(SystemLibrary, LoadsOnFirstLookupFromTheSystemFolderAndFreesOnDestruction) {
    // A library this test program neither imports nor loads otherwise.
    ASSERT_EQ(GetModuleHandleW(L"cabinet.dll"), nullptr);
    {
        SystemLibrary cabinet(L"cabinet.dll");
        EXPECT_EQ(GetModuleHandleW(L"cabinet.dll"), nullptr) << "loaded before any lookup";
        FARPROC f = cabinet.Find("FCICreate");
        ASSERT_NE(f, nullptr);
        // GetModuleHandleW takes no reference either, so the SystemLibrary object stays the one
        // holder and its destructor really unloads the library.
        const HMODULE module = GetModuleHandleW(L"cabinet.dll");
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(ModuleOf(f), module);
        // kernel32.dll is loaded from the system folder in every process, which makes it the
        // yardstick for where this library came from.
        EXPECT_EQ(FolderOf(module), FolderOf(GetModuleHandleW(L"kernel32.dll")));
        EXPECT_EQ(cabinet.Find("FCIDestroy"), GetProcAddress(module, "FCIDestroy"));
    }
    EXPECT_EQ(GetModuleHandleW(L"cabinet.dll"), nullptr);
}

TEST(SystemLibrary, TypedFunctionCallsThrough) {
    // decltype only reads the function's type. It makes no call and needs no import, so the
    // address really comes from the lookup by name.
    auto findFileName =
        ShlwapiLibrary().Function<decltype(&PathFindFileNameW)>("PathFindFileNameW");
    ASSERT_NE(findFileName, nullptr);
    EXPECT_STREQ(findFileName(L"C:\\Kit\\Launcher\\Launcher.exe"), L"Launcher.exe");
    // The accessor hands out one shared object, not a new one for each call.
    EXPECT_EQ(&ShlwapiLibrary(), &ShlwapiLibrary());
}

TEST(SystemLibrary, WhatCannotBeFoundIsNullWithItsError) {
    struct Case {
        const wchar_t* library;
        const char* function;
        DWORD error;
    } cases[] = {
        {L"tp-no-such-library.dll", "Anything", ERROR_MOD_NOT_FOUND},
        {L"shlwapi.dll", "NoSuchFunctionAnywhere", ERROR_PROC_NOT_FOUND},
        // Only the system folder is searched: a path elsewhere is no system library.
        {L"..\\tp-no-such-library.dll", "Anything", ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SystemLibrary library(c.library);
        // The second attempt shows that a repeated lookup reports the same error again, also when
        // the library itself could not be loaded.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Cleared each time, or the code left by the first attempt could satisfy the second.
            SetLastError(ERROR_SUCCESS);
            EXPECT_EQ(library.Find(c.function), nullptr) << c.function;
            EXPECT_EQ(GetLastError(), c.error) << c.function << " attempt " << attempt;
        }
    }
    EXPECT_EQ(SystemLibrary(L"shell32.dll").CallName("ShellExecuteExW"),
              L"ShellExecuteExW of shell32.dll");
}

TEST(SystemLibrary, ComApartmentIsSetUpAndUndoneOnItsThread) {
    // COM is set up per thread. A new thread surely has no apartment yet, so the first result can
    // be S_OK whatever the test runner's thread has done.
    std::thread([] {
        {
            ComApartment outer;
            EXPECT_EQ(outer.Result(), S_OK);
            {
                ComApartment inner;
                // S_FALSE means the thread already has an apartment of this model. It still counts
                // as a success and needs its own CoUninitialize.
                EXPECT_EQ(inner.Result(), S_FALSE);
                EXPECT_TRUE(inner.Usable());
            }
            ComApartment other(COINIT_MULTITHREADED);
            // A request for the other model fails and must not be undone, as that would take away
            // the outer set-up. COM stays usable through the outer apartment.
            EXPECT_EQ(other.Result(), RPC_E_CHANGED_MODE);
            EXPECT_TRUE(other.Usable());
        }
        // Every successful set-up was undone: the thread starts afresh, in either model.
        ComApartment again(COINIT_MULTITHREADED);
        // One missing undo would give RPC_E_CHANGED_MODE here, since the first apartment was of
        // the other model.
        EXPECT_EQ(again.Result(), S_OK);
    }).join();
}
