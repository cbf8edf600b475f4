// The real language library from the kit: language choice, catalogues, damaged catalogues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/lang/LangTestSupport.h"

using langtest::DllAt;
using langtest::EnvOverride;
using langtest::TempFolder;

namespace {

// Loads the language library from private copies of the kit's files and checks which language it
// picks and what it translates. A typical test makes a LangCopy, sets the variable through
// EnvOverride and perhaps writes a setting file, and only then loads the library through DllAt, so
// every choice is in place whenever the library reads it. DllAt is declared last and so destroyed
// first, before the variable is restored and the folder goes. Damaged or missing catalogues are
// made in the copy, which leaves the kit as it was.
const wchar_t* const kLangVariable = L"TIDEPOINT_LANG";

// A private copy of the kit's LangFiles, so each test gets a freshly loaded library.
class LangCopy {
public:
    // The copy stands before && ok_, so each file is attempted even after a failure, and one
    // failure keeps ok_ false. Tests must assert Ok() before relying on the folder.
    LangCopy() {
        for (const wchar_t* f : {L"BrMultiLang.dll", L"de.mo", L"fr.mo", L"ja.mo"})
            ok_ = CopyFileW((langtest::KitLangFiles() + f).c_str(), (folder_.path() + f).c_str(),
                            FALSE) &&
                  ok_;
    }
    bool Ok() const { return ok_; }
    std::wstring Path(const wchar_t* file) const { return folder_.path() + file; }
    // Puts the setting beside the copied library. An empty lang still writes the file, with
    // nothing after Name=, which differs from having no file.
    void SetSetting(const std::string& lang) {
        langtest::WriteText(Path(L"Language.ini"), "[Language]\r\nName=" + lang + "\r\n");
    }

private:
    TempFolder folder_{L"tp lang"};
    bool ok_ = true;
};

// A missing export yields a readable value that matches no tag, so the comparison fails instead of
// a null pointer being called.
std::wstring LangName(DllAt& dll) {
    wchar_t name[32] = {};
    if (!dll.LangNameExport())
        return L"(none)";
    dll.LangNameExport()(name, 32);
    return name;
}

struct Translation {
    const wchar_t* lang;
    const wchar_t* text;
    const wchar_t* expected;
};

// Lookups are exact, so each text must be spelled just as the catalogue's source is; changing a
// letter here asks for a different entry.
const Translation kTranslations[] = {
    {L"de", L"Install", L"Installieren"},
    {L"de", L"Not Installed", L"Nicht installiert"},
    {L"de", L"Failed", L"Fehlgeschlagen"},
    {L"de", L"Install Sucessful! Computer will be restart now.",
     L"Installation erfolgreich! Der Computer wird jetzt neu gestartet."},
    {L"de", L"Restart later.", L"Sp\u00e4ter neu starten."},
    {L"fr", L"Close", L"Fermer"},
    {L"fr", L"Installation finished with errors.",
     L"L\u2019installation s\u2019est termin\u00e9e avec des erreurs."},
    {L"fr", L"Failed", L"\u00c9chec"},
    {L"ja", L"Install", L"\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"},
    {L"ja", L"Done", L"\u5b8c\u4e86"},
    {L"ja", L"Install Tidepoint Software",
     L"Tidepoint \u30bd\u30d5\u30c8\u30a6\u30a7\u30a2\u306e\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"},
};

} // namespace

TEST(LanguageLibrary, EnvironmentVariableChoosesTheCatalogue) {
    for (const Translation& t : kTranslations) {
        LangCopy copy;
        ASSERT_TRUE(copy.Ok());
        EnvOverride env(kLangVariable, t.lang);
        DllAt dll(copy.Path(L"BrMultiLang.dll"));
        ASSERT_TRUE(dll.Load());
        EXPECT_EQ(dll.Translate(t.text), t.expected) << t.lang << " " << t.text;
        EXPECT_EQ(LangName(dll), t.lang);
    }
}

TEST(LanguageLibrary, SettingFileChoosesTheCatalogue) {
    for (const Translation& t : kTranslations) {
        LangCopy copy;
        ASSERT_TRUE(copy.Ok());
        // Removes the variable, which would otherwise win over the file if the calling environment
        // had set it.
        EnvOverride env(kLangVariable, L"");
        char lang[8] = {};
        // The cast is enough because tags are ASCII, and stopping at 7 leaves the last element as
        // terminator.
        for (int i = 0; t.lang[i] && i < 7; ++i)
            lang[i] = static_cast<char>(t.lang[i]);
        copy.SetSetting(lang);
        DllAt dll(copy.Path(L"BrMultiLang.dll"));
        ASSERT_TRUE(dll.Load());
        EXPECT_EQ(dll.Translate(t.text), t.expected) << t.lang << " " << t.text;
    }
}

TEST(LanguageLibrary, OverridePrecedenceAndTagForms) {
    struct Case {
        const wchar_t* env;  // "" = not set
        const char* setting; // nullptr = no file
        const wchar_t* lang;
        const wchar_t* install;
    };
    // A malformed value does not pass the choice on: ..\de in the variable gives en although the
    // file says fr. A well-formed tag without a catalogue is kept as the language name, so xx is
    // reported while the text stays English.
    const Case cases[] = {
        {L"fr", "de", L"fr", L"Installer"}, // the variable wins over the file
        {L"", "ja", L"ja", L"\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"},
        {L"en", "de", L"en", L"Install"}, // English forced over a German setting
        {L"de-DE", nullptr, L"de", L"Installieren"},
        {L"FR_ca", nullptr, L"fr", L"Installer"},
        {L"ja-JP", nullptr, L"ja", L"\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"},
        {L"xx", nullptr, L"xx", L"Install"},  // no catalogue for it
        {L"..\\de", "fr", L"en", L"Install"}, // not a tag: never a path
        {L"de.mo", nullptr, L"en", L"Install"},
        {L"", "d", L"en", L"Install"},
        {L"", "", L"en", L"Install"}, // empty setting: the UI language decides
    };
    for (const Case& c : cases) {
        LangCopy copy;
        ASSERT_TRUE(copy.Ok());
        if (c.setting)
            copy.SetSetting(c.setting);
        EnvOverride env(kLangVariable, c.env);
        DllAt dll(copy.Path(L"BrMultiLang.dll"));
        ASSERT_TRUE(dll.Load());
        // With an empty setting the UI language decides, and the row's en is certain only on an
        // English Windows, so elsewhere it is skipped once the library has loaded.
        if (c.setting && !*c.setting && PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_ENGLISH)
            continue;
        EXPECT_EQ(LangName(dll), c.lang) << c.env;
        EXPECT_EQ(dll.Translate(L"Install"), c.install) << c.env;
    }
}

TEST(LanguageLibrary, TextsWithoutTranslationComeBackUnchanged) {
    // The near misses differ from a real key by case or a trailing space. The lone surrogate has
    // no valid UTF-8 form, so it cannot match an entry and must still come back intact.
    const wchar_t* const texts[] = {
        L"",                        // never the catalogue's header
        L"BRUX Tidepoint Launcher", // product names stay as they are
        L"1.0",
        L"install", // the key is exact
        L"Install ",
        L"Gr\u00f6\u00dfe",
        L"\xd800 lone surrogate",
    };
    for (const wchar_t* lang : {L"de", L"fr", L"ja"}) {
        LangCopy copy;
        ASSERT_TRUE(copy.Ok());
        EnvOverride env(kLangVariable, lang);
        DllAt dll(copy.Path(L"BrMultiLang.dll"));
        ASSERT_TRUE(dll.Load());
        for (const wchar_t* text : texts)
            EXPECT_EQ(dll.Translate(text), text) << lang;
    }
}

// The return value is the full length without terminator, 12 for Installieren, however little was
// written. A caller can thus ask with no buffer first and then allocate one more than the answer.
TEST(LanguageLibrary, ContractOfTheTranslateExport) {
    LangCopy copy;
    ASSERT_TRUE(copy.Ok());
    EnvOverride env(kLangVariable, L"de");
    DllAt dll(copy.Path(L"BrMultiLang.dll"));
    ASSERT_TRUE(dll.Load());
    auto translate = dll.TranslateExport();
    ASSERT_NE(translate, nullptr);
    const std::wstring full = L"Installieren";
    struct Case {
        int size;
        std::wstring written;
    };
    // The size counts the terminator: 13 holds all 12 letters, 12 cuts to 11, 5 leaves Inst and 1
    // leaves only the terminator.
    const Case cases[] = {{64, full}, {13, full}, {12, full.substr(0, 11)}, {5, L"Inst"}, {1, L""}};
    for (const Case& c : cases) {
        // Four extra elements filled with # lie beyond the size passed in, so a write past the end
        // shows up as a changed mark.
        std::vector<wchar_t> buf(static_cast<size_t>(c.size) + 4, L'#');
        EXPECT_EQ(translate(L"Install", buf.data(), c.size), static_cast<int>(full.size()));
        EXPECT_EQ(std::wstring(buf.data()), c.written) << c.size;
        for (size_t i = static_cast<size_t>(c.size); i < buf.size(); ++i)
            EXPECT_EQ(buf[i], L'#') << "written past the size " << c.size;
    }
    // No buffer at all: only the length is answered.
    EXPECT_EQ(translate(L"Install", nullptr, 0), static_cast<int>(full.size()));
}

TEST(LanguageLibrary, DamagedCatalogueTranslatesNothing) {
    std::vector<char> good = langtest::ReadBytes(langtest::KitLangFiles() + L"de.mo");
    // The cuts and patches below use the first 28 bytes, so a shorter file must stop the test
    // here.
    ASSERT_GT(good.size(), 28u);
    // Overwrites four bytes in this machine's byte order. It checks no bounds, so the caller must
    // keep at + 4 within the data.
    auto word = [](std::vector<char>& d, size_t at, uint32_t v) { memcpy(&d[at], &v, 4); };
    uint32_t originals = 0;
    // The word at byte 12 is where the table of source strings starts. Its entries take 8 bytes,
    // length then offset, so with a table at 28 the second entry has its length at 36 and its
    // offset at 40.
    memcpy(&originals, &good[12], 4);
    struct Case {
        const char* what;
        std::vector<char> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // The count still announces entries, but both tables are gone.
    cases.push_back({"cut after the header", std::vector<char>(good.begin(), good.begin() + 28)});
    cases.push_back(
        {"cut in half", std::vector<char>(good.begin(), good.begin() + good.size() / 2)});
    {
        auto d = good;
        d[0] = 'X';
        cases.push_back({"bad magic", d});
    }
    {
        auto d = good;
        // Eight bytes for each of these entries make 0x3fffffff8, which does not fit 32 bits; with
        // a table at 28, a 32-bit end position would wrap to 0x14 and look valid.
        word(d, 8, 0x7fffffffu);
        cases.push_back({"huge count", d});
    }
    {
        auto d = good;
        // Only 16 bytes short of 2^32, so adding two table entries of 8 bytes already wraps to 0
        // in 32 bits.
        word(d, 12, 0xfffffff0u);
        cases.push_back({"table beyond the end", d});
    }
    {
        auto d = good;
        word(d, originals + 12, 0xfffffff0u); // second entry's offset
        cases.push_back({"string beyond the end", d});
    }
    {
        auto d = good;
        // Adding 1 for the terminator wraps this length to 0 in 32 bits, so a check on the sum
        // alone would pass.
        word(d, originals + 8, 0xffffffffu); // second entry's length
        cases.push_back({"string length overflows", d});
    }
    for (const Case& c : cases) {
        LangCopy copy;
        ASSERT_TRUE(copy.Ok());
        ASSERT_TRUE(langtest::WriteBytes(copy.Path(L"de.mo"), c.data));
        EnvOverride env(kLangVariable, L"de");
        DllAt dll(copy.Path(L"BrMultiLang.dll"));
        ASSERT_TRUE(dll.Load());
        // The library must still load, and one bad entry drops the whole catalogue: at most one of
        // these two texts can be the damaged second entry, yet both must stay English.
        EXPECT_EQ(dll.Translate(L"Install"), L"Install") << c.what;
        EXPECT_EQ(dll.Translate(L"Done"), L"Done") << c.what;
    }
}

// The library has to load without its catalogue and hand the text back.
TEST(LanguageLibrary, MissingCatalogueTranslatesNothing) {
    LangCopy copy;
    ASSERT_TRUE(copy.Ok());
    ASSERT_TRUE(DeleteFileW(copy.Path(L"fr.mo").c_str()));
    EnvOverride env(kLangVariable, L"fr");
    DllAt dll(copy.Path(L"BrMultiLang.dll"));
    ASSERT_TRUE(dll.Load());
    EXPECT_EQ(dll.Translate(L"Install"), L"Install");
}

TEST(LanguageLibrary, ImportsOnlySystemDllsAndExportsPlainNames) {
    // The flag maps the file as an image without running its DllMain or loading its imports, so
    // the addresses in its headers can simply be added to the module base.
    HMODULE m = LoadLibraryExW((langtest::KitLangFiles() + L"BrMultiLang.dll").c_str(), nullptr,
                               DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(m, nullptr);
    auto base = reinterpret_cast<const BYTE*>(m);
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    // The casts to 32-bit headers hold only for an x86 image, which this confirms.
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(imports.VirtualAddress, 0u);
    // Import names vary in case, so they are lower-cased before being compared with this list.
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "msvcrt.dll",
                                              "advapi32.dll"};
    // The import table carries no count; a descriptor whose Name is 0 ends it.
    for (auto imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         imp->Name != 0; ++imp) {
        std::string name = reinterpret_cast<const char*>(base + imp->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](char c) {
            return static_cast<char>(tolower(static_cast<unsigned char>(c)));
        });
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
    }
    const auto& exports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(exports.VirtualAddress, 0u);
    auto dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
    auto names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
    std::vector<std::string> exported;
    for (DWORD i = 0; i < dir->NumberOfNames; ++i)
        exported.push_back(reinterpret_cast<const char*>(base + names[i]));
    std::sort(exported.begin(), exported.end());
    // Comparing the whole sorted list catches an extra export as well as a decorated name, such as
    // one with a stdcall @ suffix.
    EXPECT_EQ(exported, (std::vector<std::string>{"BrGetLangName", "BrTranslateStr"}));
    FreeLibrary(m);
}

// Without an override the user's UI language decides. Run as discovered (the bench's own UI
// language) and again by CTest under German, Austrian German, French and Japanese locales, with
// TP_EXPECT_UI_LANG naming the catalogue that must be chosen.
TEST(UiLanguage, LibraryFollowsTheWindowsUiLanguage) {
    LangCopy copy;
    ASSERT_TRUE(copy.Ok());
    // With the variable removed and no Language.ini in a fresh LangCopy, neither override is
    // present.
    EnvOverride env(kLangVariable, L"");
    DllAt dll(copy.Path(L"BrMultiLang.dll"));
    ASSERT_TRUE(dll.Load());
    std::wstring expected = testenv::EnvVar(L"TP_EXPECT_UI_LANG");
    // When the expected tag is not given, only the translation check below applies.
    if (!expected.empty()) {
        EXPECT_EQ(LangName(dll), expected)
            << "UI language " << std::hex << GetUserDefaultUILanguage();
    }
    struct Case {
        WORD primary;
        const wchar_t* install;
    };
    const Case cases[] = {{LANG_GERMAN, L"Installieren"},
                          {LANG_FRENCH, L"Installer"},
                          {LANG_JAPANESE, L"\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"}};
    // Stays the expectation for a UI language other than the three below, whose text comes back
    // untranslated.
    std::wstring install = L"Install";
    // Compares primary languages, so Austrian German expects the German text.
    for (const Case& c : cases)
        if (PRIMARYLANGID(GetUserDefaultUILanguage()) == c.primary)
            install = c.install;
    EXPECT_EQ(dll.Translate(L"Install"), install);
}
