// The built installer: it starts, and its manifest and version resource read back as written.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <algorithm>
#include <string>
#include <vector>
#include "tests/support/TestEnv.h"

namespace {
// Checks the built installer from outside, first as a file and then as a running process. The
// resource tests read the manifest, the version block and the icon count without starting it.
// ImportedDlls maps the image and walks its import table for the two tests that limit which DLLs
// it may name. The last test starts the program, looks for its main window by process and title,
// closes it and checks the exit code.
std::wstring Exe() {
    return testenv::KitDir() + L"TidepointSetup.exe";
}
} // namespace

TEST(Executable, ManifestAsksForAdministratorAndDeclaresX86) {
    // Mapped as data only, so none of the installer's code runs and its DLLs are not loaded.
    HMODULE m = LoadLibraryExW(Exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    // Type 24 is RT_MANIFEST, and id 1 is where the system looks for a program's own manifest.
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(r, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(m, r)));
    // Copied with its explicit size, because a resource need not end in a zero, and copied before
    // FreeLibrary takes the mapping away.
    std::string manifest(data, SizeofResource(m, r));
    FreeLibrary(m);
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
    // Windows 7, 8, 8.1 and 10/11
    for (const char* id :
         {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
          "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
        EXPECT_NE(manifest.find(id), std::string::npos) << id;
}

// What the system reads from the manifest: per-monitor (v2) awareness where it is known, and
// system awareness for systems that read only the older setting.
TEST(Executable, ManifestDeclaresPerMonitorAwarenessWithSystemFallback) {
    // Kept in a variable because ctx.lpSource only points to the text; a temporary would be gone
    // before CreateActCtxW reads it.
    const std::wstring exe = Exe();
    ACTCTXW ctx{};
    ctx.cbSize = sizeof(ctx);
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ctx.lpSource = exe.c_str();
    ctx.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&ctx);
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not with null.
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    const wchar_t* const ns2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
    const wchar_t* const ns2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    struct Setting {
        const wchar_t* ns;
        const wchar_t* name;
        const wchar_t* value;
    };
    for (const Setting& s : {Setting{ns2005, L"dpiAware", L"true"},
                             Setting{ns2016, L"dpiAwareness", L"PerMonitorV2, System"}}) {
        // Zeroed, so that after a failed query the comparison below reads an empty string rather
        // than leftover memory.
        wchar_t value[64] = {};
        SIZE_T written = 0;
        EXPECT_TRUE(QueryActCtxSettingsW(0, context, s.ns, s.name, value, 64, &written))
            << testing::PrintToString(std::wstring(s.name)) << " error " << GetLastError();
        EXPECT_STREQ(value, s.value);
    }
    ReleaseActCtx(context);
}

TEST(Executable, VersionResourceAndIcon) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(Exe().c_str(), &handle);
    ASSERT_GT(size, 0u);
    // The pointers that VerQueryValueW hands out below point into this buffer, so it has to
    // outlive them.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(Exe().c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    // The high word is the major and the low word the minor number, so 0x00010000 is 1.0; the
    // lower half of the version is not checked.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    wchar_t* product = nullptr;
    // The block name joins language 0409, US English, with code page 04B0, which is 1200 or
    // Unicode.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &len));
    EXPECT_STREQ(product, L"Tidepoint");
    // Index -1 without output arrays asks only for the number of icons, so there are none to
    // destroy.
    EXPECT_GE(ExtractIconExW(Exe().c_str(), -1, nullptr, nullptr, 0), 1u);
}

namespace {
// The DLLs the installer imports, in lower case; also checks the image's kind.
std::vector<std::string> ImportedDlls() {
    std::vector<std::string> names;
    // Maps the image with its sections laid out as for running, so that an address in its headers
    // can simply be added to the base. Its imports are not loaded.
    HMODULE m = LoadLibraryExW(Exe().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    EXPECT_NE(m, nullptr);
    // ASSERT_NE cannot be used in a function that returns a value, so a failed load ends in an
    // empty list, which both callers report.
    if (!m)
        return names;
    auto base = reinterpret_cast<const BYTE*>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    EXPECT_NE(dir.VirtualAddress, 0u);
    // An entry whose Name is 0 ends the table. The test of VirtualAddress keeps the loop from
    // reading the file header as import entries when there is no table.
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         dir.VirtualAddress != 0 && imp->Name != 0; ++imp) {
        std::string name = reinterpret_cast<const char*>(base + imp->Name);
        // The case of a DLL name in an import table varies. The cast to unsigned char is needed
        // because tolower is undefined for negative values.
        for (auto& c : name)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    FreeLibrary(m);
    return names;
}
} // namespace

TEST(Executable, ImportsOnlySystemDlls) {
    const std::vector<std::string> allowed = {
        "kernel32.dll", "user32.dll",  "gdi32.dll",  "advapi32.dll", "shell32.dll", "ole32.dll",
        "oleaut32.dll", "shlwapi.dll", "msvcrt.dll", "imm32.dll",    "comdlg32.dll"};
    const std::vector<std::string> imported = ImportedDlls();
    // Without this, an empty list would pass the loop below unnoticed.
    EXPECT_FALSE(imported.empty());
    for (const auto& name : imported)
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end())
            << "imports " << name;
}

TEST(Executable, LoadsTheShellAndComOnlyWhenACallNeedsThem) {
    const std::vector<std::string> imported = ImportedDlls();
    // Shows that the list was really read, since the checks for absence below would also hold for
    // an empty one. Delay-loaded DLLs are listed in a separate table and do not appear here.
    EXPECT_NE(std::find(imported.begin(), imported.end(), "user32.dll"), imported.end());
    for (const char* late : {"shell32.dll", "shlwapi.dll", "ole32.dll", "oleaut32.dll"})
        EXPECT_EQ(std::find(imported.begin(), imported.end(), late), imported.end())
            << "imports " << late;
}

namespace {
// Carries the process id into the enumeration callback and the window found back out.
struct WindowSearch {
    DWORD pid;
    HWND found;
};
// Comparing the process id keeps a window of the same title in another process from matching.
// Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (pid == search->pid && IsWindowVisible(hwnd) &&
        std::wstring(title) == L"Install Tidepoint Software") {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}
} // namespace

// The installer opens its main window and ends with exit code 0 when that window is closed.
TEST(Executable, StartsShowsItsWindowAndEnds) {
    // Quoted because the path may contain spaces, and held in a string of its own because
    // CreateProcessW may write to the command line.
    std::wstring cmd = L"\"" + Exe() + L"\"";
    STARTUPINFOW si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(Exe().c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                               testenv::KitDir().c_str(), &si, &pi));
    WindowSearch search{pi.dwProcessId, nullptr};
    // Looks up to 300 times with 100 ms between, about 30 seconds. The wait on the process serves
    // as the pause and ends the search early if the installer has already exited.
    for (int i = 0; i < 300 && !search.found; ++i) {
        if (WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    }
    EXPECT_NE(search.found, nullptr);
    if (search.found)
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    // Starts at a value other than 0, so that a failed query cannot pass as a clean exit.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    // A program that is still running after the wait is ended here, so that it does not outlive
    // the test.
    if (code == STILL_ACTIVE)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
