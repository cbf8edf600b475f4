// The demo distribution folder: what lies where, and that the descriptions agree with it.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>

#include "tests/kit/KitFixture.h"

using namespace kittest;

namespace {

const wchar_t* const kPackages[] = {L"Launcher", L"Viewer", L"Server", L"Mobile", L"Editor"};

// Kit() already ends with a backslash, so the package name follows it directly.
std::wstring Ini(const std::wstring& package) {
    return Kit() + package + L"\\BruxSetup.ini";
}

} // namespace

TEST(KitLayout, InstallerFolderAndPackageFolders) {
    const wchar_t* files[] = {
        L"TidepointSetup.exe",
        L"BruxSetup.ini",
        L"IsSupported.dll",
        L"Driver\\TidepointFilter.sys",
        L"Launcher\\BruxSetup.ini",
        L"Launcher\\IsSupported.dll",
        L"Launcher\\TidepointLauncher.exe",
        L"Launcher\\UninstallLauncher.exe",
        L"Launcher\\Resource\\TidepointLauncher.ico",
        L"Viewer\\PackageSetup.exe",
        L"Viewer\\Payload\\TidepointViewer.exe",
        L"Server\\PackageSetup.exe",
        L"Server\\Payload\\TidepointServer.exe",
        L"Mobile\\PackageSetup.exe",
        L"Mobile\\Payload\\TidepointMobile.exe",
        L"Editor\\PackageSetup.exe",
        L"Editor\\Payload\\TidepointEditor.exe",
    };
    for (const wchar_t* f : files)
        EXPECT_TRUE(Exists(Kit() + f)) << Narrow(f);
    // The list above names the description and probe only for the installer and the launcher; this
    // loop covers them for each package.
    for (const wchar_t* p : kPackages) {
        EXPECT_TRUE(Exists(Ini(p))) << Narrow(p);
        EXPECT_TRUE(Exists(Kit() + p + L"\\IsSupported.dll")) << Narrow(p);
    }
}

// The installer registers itself under the version of its description file.
TEST(KitLayout, InstallerDescriptionMatchesTheProgram) {
    const std::wstring ini = Kit() + L"BruxSetup.ini";
    const std::wstring version = IniValue(ini, L"Software", L"version");
    const std::wstring exe = Kit() + L"TidepointSetup.exe";
    DWORD handle = 0, size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    // A program without a version resource gives 0, and nothing after this could be read, so the
    // test stops here.
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    // VerQueryValueW sets this to a place inside info, so it is not freed and info must outlive
    // it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    const std::wstring expected = std::to_wstring(HIWORD(fixed->dwProductVersionMS)) + L"." +
                                  std::to_wstring(LOWORD(fixed->dwProductVersionMS)) + L"." +
                                  std::to_wstring(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(version, expected);
    const std::wstring driver = IniValue(ini, L"DriverService", L"DriverFile");
    EXPECT_FALSE(IniValue(ini, L"DriverService", L"ServiceName").empty());
    // DriverFile is relative to the kit folder, not to the Driver folder below it.
    EXPECT_TRUE(Exists(Kit() + driver)) << Narrow(driver);
}

TEST(KitLayout, ProbesRefuseOnlyTheMobilePackage) {
    struct Case {
        const wchar_t* package;
        // The probe's return value: 1 accepts this system, 0 refuses it.
        int expected;
    } cases[] = {{L"Launcher", 1}, {L"Viewer", 1}, {L"Server", 1}, {L"Mobile", 0}, {L"Editor", 1}};
    // The modules stay loaded until all probes have been called. They share one file name, so each
    // is loaded by its full path to get the package's own copy.
    std::vector<HMODULE> loaded;
    for (const auto& c : cases) {
        HMODULE m = LoadLibraryW((Kit() + c.package + L"\\IsSupported.dll").c_str());
        ASSERT_NE(m, nullptr) << Narrow(c.package);
        loaded.push_back(m);
        // The probe returns a single byte, so the type must be unsigned char: read as an int, the
        // unused upper bits could hold anything. The step through void* avoids a warning about
        // unrelated function types.
        auto fn = reinterpret_cast<unsigned char(__cdecl*)()>(
            reinterpret_cast<void*>(GetProcAddress(m, "IsSupported")));
        ASSERT_NE(fn, nullptr);
        EXPECT_EQ(fn(), c.expected) << Narrow(c.package);
    }
    for (HMODULE m : loaded)
        FreeLibrary(m);
}

TEST(KitLayout, EachSetupCommandNamesAProgramOfItsFolder) {
    // The launcher is left out because it is listed above without a PackageSetup.exe or a payload.
    for (const wchar_t* p : {L"Viewer", L"Server", L"Mobile", L"Editor"}) {
        const std::wstring run = IniValue(Ini(p), L"InstallInfo", L"SilentInstallRun");
        const size_t exe = run.find(L".exe");
        ASSERT_NE(exe, std::wstring::npos) << Narrow(p);
        // For "PackageSetup.exe /S" the find gives 12, so the first 16 characters are the program
        // and the rest must be exactly " /S". A quoted program name would fail, as the quote would
        // become part of the path.
        EXPECT_TRUE(Exists(Kit() + p + L"\\" + run.substr(0, exe + 4))) << Narrow(run);
        EXPECT_EQ(run.substr(exe + 4), L" /S");
    }
}

// The one launcher package: found by its name, its product key is its installed test.
TEST(KitLayout, LauncherPackageDescription) {
    int launchers = 0;
    // Each package adds 0 or 1, so one that matches by both name and path still counts once.
    for (const wchar_t* p : kPackages)
        launchers += IniValue(Ini(p), L"Software", L"name") == L"BRUX Tidepoint Launcher" ||
                     IniValue(Ini(p), L"LauncherInfo", L"Path") == L"BRUX Tidepoint Launcher";
    EXPECT_EQ(launchers, 1);
    const std::wstring ini = Ini(L"Launcher");
    const std::wstring name = IniValue(ini, L"Software", L"name");
    EXPECT_EQ(name, L"BRUX Tidepoint Launcher");
    EXPECT_FALSE(IniValue(ini, L"Software", L"version").empty());
    // The path carries the hive but not the version, and its last part must equal the product
    // name.
    EXPECT_EQ(IniValue(ini, L"InstallInfo", L"Version1RegistryPath"),
              L"HKEY_LOCAL_MACHINE\\SOFTWARE\\BRUX\\" + name);
    EXPECT_TRUE(Exists(Kit() + L"Launcher\\" + IniValue(ini, L"LauncherInfo", L"ExecuteName")));
    EXPECT_TRUE(Exists(Kit() + L"Launcher\\" + IniValue(ini, L"LauncherInfo", L"Icon")));
}

TEST(KitLayout, PackagesHaveDistinctNamesAndVersions) {
    std::vector<std::wstring> names;
    for (const wchar_t* p : kPackages) {
        const std::wstring n = IniValue(Ini(p), L"Software", L"name");
        EXPECT_FALSE(n.empty()) << Narrow(p);
        EXPECT_FALSE(IniValue(Ini(p), L"Software", L"version").empty()) << Narrow(p);
        // Comparing with the names already seen checks each pair once.
        for (const auto& other : names)
            EXPECT_NE(n, other);
        names.push_back(n);
    }
    EXPECT_EQ(IniValue(Ini(L"Server"), L"Software", L"name"), L"BRUX Tidepoint Server");
    // Also shows that a letter outside ASCII survives the reading of the description.
    EXPECT_EQ(IniValue(Ini(L"Editor"), L"Software", L"name"), L"BRUX Tidepoint \u00c9diteur");
}

// The platform reads description files without a byte-order mark in the ANSI code page.
TEST(KitLayout, DescriptionFilesAreAsciiOrUtf16) {
    std::vector<std::wstring> files = {Kit() + L"BruxSetup.ini"};
    for (const wchar_t* p : kPackages)
        files.push_back(Ini(p));
    for (const auto& f : files) {
        std::vector<char> bytes = ReadBytes(f);
        ASSERT_FALSE(bytes.empty()) << Narrow(f);
        // 0xff 0xfe is the byte-order mark of little-endian UTF-16. The size test comes first so
        // that a one-byte file is not read past its end.
        const bool utf16 = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xff &&
                           static_cast<unsigned char>(bytes[1]) == 0xfe;
        bool ascii = true;
        for (char c : bytes)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // UTF-8 text with accented letters fails both tests.
        EXPECT_TRUE(utf16 || ascii) << Narrow(f);
    }
}
