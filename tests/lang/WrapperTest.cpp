// The wrapper against stand-in libraries: buffer growth, and every kind of faulty library.
#include <gtest/gtest.h>

#include "platform/SysUtils.h"
#include "tests/lang/LangTestSupport.h"

using langtest::DllAt;
using langtest::FixturePath;

namespace {

using CallSizesProc = int(__stdcall*)(int*, int);

// Reads back the buffer sizes a fixture library has logged, one for each call to its translate
// export. GetModuleHandleW only finds a library that is already loaded, so a DllAt for the same
// mode has to be alive here.
std::vector<int> CallSizes(const wchar_t* mode) {
    HMODULE m = GetModuleHandleW((L"lang_fixture_" + std::wstring(mode) + L".dll").c_str());
    auto proc = reinterpret_cast<CallSizesProc>(
        reinterpret_cast<void*>(GetProcAddress(m, "FixtureCallSizes")));
    if (!proc)
        return {};
    std::vector<int> sizes(256);
    int n = proc(sizes.data(), 256);
    // A reported count above the 256 slots offered is cut to 256, so the list holds no entry the
    // library had no room to write.
    sizes.resize(n < 256 ? n : 256);
    return sizes;
}

} // namespace

// A program like ours: the library search is restricted to the system folder before any load.
class RestrictedSearch : public ::testing::Environment {
public:
    void SetUp() override {
        using Proc = BOOL(WINAPI*)(DWORD);
        auto set = reinterpret_cast<Proc>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
        ASSERT_NE(set, nullptr);
        // The setting holds for the whole process. A fatal failure in a global environment makes
        // gtest skip the tests, so none of them runs with the ordinary search order.
        ASSERT_TRUE(set(LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
};
// Registered during static initialisation, because gtest has to know its environments before the
// tests are run. It takes ownership of the object, so nothing here deletes it.
static ::testing::Environment* const restricted =
    ::testing::AddGlobalTestEnvironment(new RestrictedSearch);

// An answer that fills the buffer up to its terminator is taken as possibly cut off, so another
// call with 1024 more follows. 1022 characters leave a slot free in 1024 and are accepted; 1023
// and the terminator would just fit, yet 2048 is tried as well.
TEST(LangWrapperGrowth, BufferGrowsInStepsUntilTheTranslationFits) {
    struct Case {
        int length;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {0, {1024}},
        {1022, {1024}},
        {1023, {1024, 2048}},
        {2046, {1024, 2048}},
        {2047, {1024, 2048, 3072}},
        {5000, {1024, 2048, 3072, 4096, 5120}},
        {5119, {1024, 2048, 3072, 4096, 5120, 6144}},
    };
    for (const Case& c : cases) {
        DllAt dll(FixturePath(L"echo"));
        ASSERT_TRUE(dll.Load());
        // The log may already hold calls, so its length is noted first and that many entries are
        // dropped before the comparison.
        size_t before = CallSizes(L"echo").size();
        std::wstring got = dll.Translate((L"repeat:" + std::to_wstring(c.length)).c_str());
        EXPECT_EQ(got, std::wstring(static_cast<size_t>(c.length), L'x')) << c.length;
        std::vector<int> sizes = CallSizes(L"echo");
        sizes.erase(sizes.begin(), sizes.begin() + static_cast<long>(before));
        EXPECT_EQ(sizes, c.sizes) << c.length;
    }
}

TEST(LangWrapperGrowth, LongestAcceptedTranslationAndOneBeyond) {
    DllAt dll(FixturePath(L"echo"));
    ASSERT_TRUE(dll.Load());
    EXPECT_EQ(dll.Translate(L"repeat:65536"), std::wstring(65536, L'x'));
    // One character over the limit makes the translation fail, and the fallback is the input
    // itself, here the command text meant for the fixture.
    EXPECT_EQ(dll.Translate(L"repeat:65537"), L"repeat:65537");
}

TEST(LangWrapperGrowth, EmptyTextGoesThroughTheLibrary) {
    DllAt dll(FixturePath(L"echo"));
    ASSERT_TRUE(dll.Load());
    // The fixture puts brackets around what it gets, so they prove that the empty text went to the
    // library and did not take the fallback.
    EXPECT_EQ(dll.Translate(L""), L"[]");
    EXPECT_EQ(dll.Translate(L"Install"), L"[Install]");
    EXPECT_EQ(dll.Translate(nullptr), L"[]");
}

TEST(LangWrapperFaults, FaultyAnswersGiveTheTextUnchanged) {
    // maxCalls bounds the library calls of one Translate. In steps of 1024, 65 buffers reach
    // 66560, the first size that holds 65536 characters and a terminator; 66 leaves one call to
    // spare.
    struct Case {
        const wchar_t* mode;
        size_t maxCalls;
    };
    // greedy: grows up to the limit once, then gives up
    const Case cases[] = {{L"negative", 1}, {L"huge", 1}, {L"greedy", 66}};
    for (const Case& c : cases) {
        DllAt dll(FixturePath(c.mode));
        ASSERT_TRUE(dll.Load()) << c.mode;
        ASSERT_NE(dll.TranslateExport(), nullptr) << c.mode;
        size_t before = CallSizes(c.mode).size();
        EXPECT_EQ(dll.Translate(L"Install"), L"Install") << c.mode;
        EXPECT_EQ(dll.Translate(L""), L"") << c.mode;
        // Two texts were translated since the count was taken, so half the new entries is the
        // number of calls for one text.
        size_t calls = (CallSizes(c.mode).size() - before) / 2;
        EXPECT_GE(calls, 1u) << c.mode;
        EXPECT_LE(calls, c.maxCalls) << c.mode;
    }
}

TEST(LangWrapperFaults, NoUsableLibraryGivesTheTextUnchanged) {
    langtest::TempFolder folder(L"tp lang");
    std::wstring notADll = folder.path() + L"BrMultiLang.dll";
    ASSERT_TRUE(langtest::WriteText(notADll, "this is not a library"));
    struct Case {
        const char* what;
        std::wstring path;
        bool loads;
    };
    const Case cases[] = {
        {"no file", folder.path() + L"missing\\BrMultiLang.dll", false},
        {"a folder", folder.path(), false},
        {"not a library", notADll, false},
        {"empty path", L"", false},
        {"bare name", L"kernel32.dll", false}, // never looked up on a search path
        {"relative path", L"fixtures\\lang_fixture_echo.dll", false},
        {"no translate export", FixturePath(L"noexport"), true},
    };
    for (const Case& c : cases) {
        DllAt dll(c.path);
        EXPECT_EQ(dll.Load(), c.loads) << c.what;
        EXPECT_EQ(dll.HasLibrary(), c.loads) << c.what;
        EXPECT_EQ(dll.TranslateExport(), nullptr) << c.what;
        EXPECT_EQ(dll.Translate(L"Install"), L"Install") << c.what;
        EXPECT_EQ(dll.Translate(L""), L"") << c.what;
    }
}

TEST(LangWrapperFaults, MissingExportStillKeepsTheOtherOne) {
    DllAt dll(FixturePath(L"noexport"));
    ASSERT_TRUE(dll.Load());
    ASSERT_NE(dll.LangNameExport(), nullptr);
    wchar_t name[16];
    // The return value is the length without the terminator: 7 for "fixture".
    EXPECT_EQ(dll.LangNameExport()(name, 16), 7);
    EXPECT_STREQ(name, L"fixture");
}

TEST(LangWrapperPath, LibraryIsLookedForInLangFilesBesideTheProgram) {
    const std::wstring folder = ModuleFolder();
    ASSERT_FALSE(folder.empty());
    BrMultiLangDll dll;
    EXPECT_EQ(dll.GetDllPath(), folder + L"LangFiles\\BrMultiLang.dll");
    // The test program has no LangFiles folder: the singleton holds no library.
    EXPECT_FALSE(BrMultiLangDll::Instance()->HasLibrary());
    EXPECT_EQ(BrMultiLangDll::Instance(), BrMultiLangDll::Instance());
    EXPECT_EQ(TranslateText(L"Install Tidepoint Software"), L"Install Tidepoint Software");
    EXPECT_EQ(TranslateText(L""), L"");
}
