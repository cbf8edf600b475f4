// Japanese translations drawn in the installer's Latin fonts show real glyphs (font linking),
// not the empty boxes of a missing glyph.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Handles.h"
#include "platform/TBitmap.h"
#include "tests/lang/LangTestSupport.h"

namespace {

constexpr int kCell = 32;

// The character drawn black on white in a kCell square; row-major grey levels.
std::vector<unsigned char> Render(const wchar_t* face, int height, wchar_t c) {
    BITMAPINFO bi = DibInfo(kCell, -kCell, 32);
    void* bits = nullptr;
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    UniqueBitmap bmp(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueFont font(CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                ANTIALIASED_QUALITY, 0, face));
    std::vector<unsigned char> grey;
    if (!dc || !bmp || !font)
        return grey;
    SelectedObject selBmp(dc.get(), bmp.get());
    SelectedObject selFont(dc.get(), font.get());
    RECT r{0, 0, kCell, kCell};
    FillRect(dc.get(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc.get(), RGB(0, 0, 0));
    SetBkMode(dc.get(), TRANSPARENT);
    TextOutW(dc.get(), 4, 4, &c, 1);
    GdiFlush();
    auto px = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < kCell * kCell; ++i)
        grey.push_back(px[4 * i + 1]);
    return grey;
}

// Darkness summed over the cell, in units of one fully black pixel.
int Ink(const std::vector<unsigned char>& grey) {
    int n = 0;
    for (unsigned char g : grey)
        n += 255 - g;
    return n / 255;
}

} // namespace

TEST(JapaneseGlyphs, TranslationsRenderWithRealGlyphsInTheInstallerFonts) {
    // The Japanese catalogue's own texts, taken through the real library.
    langtest::EnvOverride env(L"TIDEPOINT_LANG", L"ja");
    langtest::TempFolder folder(L"tp lang");
    for (const wchar_t* f : {L"BrMultiLang.dll", L"ja.mo"})
        ASSERT_TRUE(
            CopyFileW((langtest::KitLangFiles() + f).c_str(), (folder.path() + f).c_str(), FALSE));
    std::wstring text;
    {
        langtest::DllAt dll(folder.path() + L"BrMultiLang.dll");
        ASSERT_TRUE(dll.Load());
        for (const wchar_t* t : {L"Installing", L"Done", L"Restart later.", L"Hide"})
            text += dll.Translate(t);
    }
    std::set<wchar_t> chars;
    for (wchar_t c : text)
        if (c >= 0x3000)
            chars.insert(c);
    ASSERT_GE(chars.size(), 8u) << "the catalogue gave no Japanese text";

    struct Font {
        const wchar_t* face;
        int height;
    };
    // Row labels and the prompt (Arial 9 pt), buttons and title (Verdana), the dialog font.
    for (const Font& f : {Font{L"Arial", -12}, Font{L"Verdana", 15}, Font{L"Tahoma", -11}}) {
        std::set<std::vector<unsigned char>> shapes;
        for (wchar_t c : chars) {
            std::vector<unsigned char> grey = Render(f.face, f.height, c);
            ASSERT_FALSE(grey.empty());
            EXPECT_GT(Ink(grey), 5) << "no ink for U+" << std::hex << static_cast<int>(c);
            shapes.insert(grey);
        }
        // A missing glyph draws the same box for every character.
        EXPECT_EQ(shapes.size(), chars.size()) << "characters look alike in this font";
    }
}
