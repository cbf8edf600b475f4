// Facts about the two kinds of Windows that the rest of the program depends on.
#include <gtest/gtest.h>
#include <shlobj.h>
#include "tests/support/TestEnv.h"

using testenv::On64BitWindows;

// Pins down how this 32-bit process sees each kind of Windows, with On64BitWindows choosing the
// expected answers. On a 64-bit system the process runs under WOW64, and its Program Files folder
// and registry writes are redirected; on a 32-bit one there is a single place for each.
TEST(WindowsKind, NativeArchitectureMatchesPrefix) {
    SYSTEM_INFO si{};
    GetNativeSystemInfo(&si);
    EXPECT_EQ(si.wProcessorArchitecture,
              On64BitWindows() ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL);
    BOOL wow = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow));
    EXPECT_EQ(wow != FALSE, On64BitWindows());
}

TEST(WindowsKind, ProgramFilesFolders) {
    wchar_t pf[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, pf, CSIDL_PROGRAM_FILES, FALSE));
    // This variable leads a 32-bit process to the 64-bit folder; on 32-bit Windows it is not set.
    std::wstring w6432 = testenv::EnvVar(L"ProgramW6432");
    if (On64BitWindows()) {
        EXPECT_STREQ(pf, L"C:\\Program Files (x86)");
        EXPECT_EQ(w6432, L"C:\\Program Files");
    } else {
        EXPECT_STREQ(pf, L"C:\\Program Files");
        EXPECT_TRUE(w6432.empty());
    }
    wchar_t desk[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desk, CSIDL_COMMON_DESKTOPDIRECTORY, FALSE));
    EXPECT_STREQ(desk, L"C:\\users\\Public\\Desktop");
}

TEST(WindowsKind, RegistryWritesLandInThe32BitView) {
    std::wstring name = testenv::UniqueName(L"TidepointBenchKey");
    std::wstring path = L"SOFTWARE\\" + name;
    HKEY key = nullptr;
    // No view flag is given, so the key lands wherever the system sends a 32-bit process by
    // default.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // Any failure to open counts as absent, not just a missing key.
    auto exists = [](const std::wstring& p, REGSAM view) {
        HKEY k = nullptr;
        LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, p.c_str(), 0, KEY_READ | view, &k);
        if (rc == ERROR_SUCCESS)
            RegCloseKey(k);
        return rc == ERROR_SUCCESS;
    };
    EXPECT_TRUE(exists(path, KEY_WOW64_32KEY));
    if (On64BitWindows()) {
        EXPECT_FALSE(exists(path, KEY_WOW64_64KEY));
        EXPECT_TRUE(exists(L"SOFTWARE\\WOW6432Node\\" + name, KEY_WOW64_64KEY));
    } else {
        // With only one registry the view flag makes no difference, so the same key is found.
        EXPECT_TRUE(exists(path, KEY_WOW64_64KEY));
    }
    // Deletion names the view the key was created in; the 64-bit view would not find it under this
    // path.
    EXPECT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WOW64_32KEY, 0), ERROR_SUCCESS);
    EXPECT_FALSE(exists(path, KEY_WOW64_32KEY));
}
