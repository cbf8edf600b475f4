// Run-time loading of system DLLs, from the system folder only.
#include "platform/SystemLibrary.h"
#include "tests/support/TestEnv.h"
#include <gtest/gtest.h>

namespace {

std::wstring ExeFolder() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    std::wstring path(buf, n);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

} // namespace

TEST(SystemLibrary, LoadsASystemDllAndFindsItsExports) {
    using AlphaBlendProc =
        BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    SystemLibrary msimg(L"msimg32.dll");
    ASSERT_TRUE(msimg.Loaded());
    EXPECT_NE(msimg.Proc<AlphaBlendProc>("AlphaBlend"), nullptr);
    EXPECT_EQ(msimg.Proc<AlphaBlendProc>("NoSuchExport"), nullptr);

    SystemLibrary missing(L"tp_no_such_library.dll");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(missing.Proc<AlphaBlendProc>("AlphaBlend"), nullptr);
}

TEST(SystemLibrary, IgnoresACopyBesideTheProgram) {
    // A DLL that exists only in the program's folder: the plain search finds it, we do not.
    wchar_t sys[MAX_PATH];
    GetSystemDirectoryW(sys, MAX_PATH);
    std::wstring name = testenv::UniqueName(L"tp_planted") + L".dll";
    std::wstring planted = ExeFolder() + name;
    ASSERT_TRUE(CopyFileW((std::wstring(sys) + L"\\msimg32.dll").c_str(), planted.c_str(), FALSE));
    HMODULE plain = LoadLibraryW(name.c_str());
    EXPECT_NE(plain, nullptr);
    {
        SystemLibrary lib(name.c_str());
        EXPECT_FALSE(lib.Loaded());
    }
    if (plain)
        FreeLibrary(plain);
    DeleteFileW(planted.c_str());
}
