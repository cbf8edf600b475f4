// Our own libraries still load and work once the DLL search is restricted to the system folder.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/DllSearch.h"
#include "imaging/PngManager.h"
#include "lang/BrMultiLangDll.h"
#include "platform/Handles.h"
#include "platform/TBitmap.h"
#include "platform/TFileStream.h"
#include "tests/support/TestEnv.h"

namespace {

using IsSupportedProc = unsigned char(__cdecl*)();

TEST(DllSearch, OurLibrariesLoadAndWorkUnderTheSystemFolderSearch) {
    // Each test runs in a process of its own; a library loaded earlier would prove nothing.
    for (const wchar_t* name : {L"pngio.dll", L"BrMultiLang.dll", L"IsSupported.dll"})
        if (GetModuleHandleW(name))
            GTEST_SKIP() << "needs a process that has not loaded our libraries yet";
    SetEnvironmentVariableW(L"TIDEPOINT_LANG", L"de");

    RestrictDllSearch();
    // The restriction holds: pngio.dll lies beside this executable, yet by its bare name it is
    // no longer found there.
    UniqueModule byName(LoadLibraryW(L"pngio.dll"));
    EXPECT_FALSE(byName) << "the executable's folder is still searched";

    const std::wstring kit = testenv::KitDir();
    // The PNG reader, loaded by full path, decodes a skin.
    PngManager png(kit + L"pngio.dll");
    ASSERT_TRUE(png.Available()) << "pngio.dll did not load by full path";
    TFileStream file(kit + L"Resource\\Background\\background.png", fmOpenRead);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    EXPECT_TRUE(png.LoadFromStream(&file, &bitmap));
    EXPECT_EQ(bitmap.Width(), 620);
    EXPECT_EQ(bitmap.Height(), 374);

    // The language library, found by the wrapper beside the executable, translates.
    EXPECT_TRUE(BrMultiLangDll::Instance()->HasLibrary());
    EXPECT_NE(BrMultiLangDll::Instance()->TranslateExport(), nullptr);
    EXPECT_EQ(TranslateText(L"Install"), L"Installieren");

    // The support libraries of the packages answer: the viewer suits this computer, the
    // mobile package (made for another processor) does not.
    struct Probe {
        const wchar_t* folder;
        unsigned char supported;
    };
    for (const Probe& p : {Probe{L"Viewer", 1}, Probe{L"Mobile", 0}}) {
        UniqueModule lib(LoadLibraryW((kit + p.folder + L"\\IsSupported.dll").c_str()));
        ASSERT_TRUE(lib) << "IsSupported.dll of " << testing::PrintToString(std::wstring(p.folder))
                         << ", error " << GetLastError();
        auto isSupported = reinterpret_cast<IsSupportedProc>(
            reinterpret_cast<void*>(GetProcAddress(lib.get(), "IsSupported")));
        ASSERT_NE(isSupported, nullptr);
        EXPECT_EQ(isSupported(), p.supported) << testing::PrintToString(std::wstring(p.folder));
    }
}

} // namespace
