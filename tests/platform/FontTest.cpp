// Font heights, sizes in points, and the HFONT following every change.
#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include <gtest/gtest.h>

namespace {

// Measures through a memory DC with the font selected, so the result is what GDI realised, not
// what was asked for. sel is declared after dc and is therefore destroyed before the DC it refers
// to.
TEXTMETRICW MetricsOf(const TFont& font) {
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectedObject sel(dc.get(), font.Handle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    return tm;
}

// Reads back the values the HFONT was created with. Unlike MetricsOf, this gives the request
// itself, so lfHeight keeps its sign.
LOGFONTW LogFontOf(const TFont& font) {
    LOGFONTW lf{};
    GetObjectW(font.Handle(), sizeof(lf), &lf);
    return lf;
}

struct Counter {
    int count = 0;
    TObject* last = nullptr;
    void Changed(TObject* Sender) {
        ++count;
        last = Sender;
    }
};

} // namespace

TEST(Font, PositiveHeightIsTheCellNegativeTheCharacter) {
    // The heights the program uses: exact.
    struct Case {
        const wchar_t* name;
        int height;
        int cell;      // tmHeight, for positive heights
        int character; // tmHeight - tmInternalLeading, for negative ones
    } cases[] = {{L"Verdana", 15, 15, 0},
                 {L"Tahoma", -11, 0, 11},
                 {L"Verdana", -17, 0, 17},
                 {L"Tahoma", 13, 13, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.name) << " " << c.height);
        TFont font;
        font.SetName(c.name);
        font.SetHeight(c.height);
        TEXTMETRICW tm = MetricsOf(font);
        // The sign of the height picks the field to compare, and the 0 in the other is a filler.
        // Tahoma at -11 is checked as tmHeight - tmInternalLeading == 11.
        if (c.height > 0)
            EXPECT_EQ(tm.tmHeight, c.cell);
        else
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.character);
    }
    // Any height: the rasteriser rounds its metrics by up to a pixel, never by the
    // internal leading that tells the two meanings apart.
    for (const wchar_t* name : {L"Tahoma", L"Verdana", L"Arial"}) {
        for (int h = 12; h <= 20; ++h) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(name) << " " << h);
            TFont font;
            font.SetName(name);
            font.SetHeight(h);
            TEXTMETRICW cell = MetricsOf(font);
            // The same object changes sign between two measurements, so this also needs the handle
            // to follow the new height.
            font.SetHeight(-h);
            TEXTMETRICW character = MetricsOf(font);
            EXPECT_LE(std::abs(cell.tmHeight - h), 1);
            EXPECT_LE(std::abs(character.tmHeight - character.tmInternalLeading - h), 1);
            // With h as the character height, the internal leading comes on top, so this cell must
            // be strictly taller than the one where h was the whole cell.
            EXPECT_GT(character.tmHeight, cell.tmHeight);
        }
    }
}

TEST(Font, SizeInPointsAndHeightAtThePixelsPerInch) {
    struct Case {
        int ppi;
        int size;
        int height;
    } cases[] = {{96, 9, -12}, {96, 8, -11}, {96, 13, -17}, {120, 9, -15}, {144, 9, -18}};
    // The height is -(size * ppi / 72), rounded to the nearest: 8 pt at 96 ppi is 10.67, so -11,
    // and 13 pt is 17.33, so -17. Reading back rounds too: 17 * 72 / 96 = 12.75 gives 13 again.
    for (const Case& c : cases) {
        TFont font;
        font.SetPixelsPerInch(c.ppi);
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << c.ppi << " ppi, " << c.size << " pt";
        EXPECT_EQ(font.Size(), c.size);
    }
    TFont cell;
    cell.SetPixelsPerInch(96);
    cell.SetHeight(15);
    // 15 * 72 / 96 = 11.25, rounded to 11, with the sign turned.
    EXPECT_EQ(cell.Size(), -11); // a cell height reads as a negative size

    UniqueMemoryDC screen(CreateCompatibleDC(nullptr));
    TFont fresh;
    EXPECT_EQ(fresh.PixelsPerInch(), GetDeviceCaps(screen.get(), LOGPIXELSY));
    EXPECT_EQ(fresh.Name(), L"Tahoma");
    EXPECT_EQ(fresh.Size(), 8);
    EXPECT_EQ(fresh.Color(), clWindowText);
}

TEST(Font, HandleFollowsEveryChange) {
    TFont font;
    // A fixed resolution makes 12 pt come out as -16 on any screen. It is set before the handler
    // is attached, so it cannot add to the count.
    font.SetPixelsPerInch(96);
    Counter changes;
    font.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));

    font.SetName(L"Arial");
    EXPECT_STREQ(LogFontOf(font).lfFaceName, L"Arial");
    font.SetHeight(20);
    EXPECT_EQ(LogFontOf(font).lfHeight, 20);
    // 12 * 96 / 72 = 16, stored as a character height, so the positive 20 is replaced by -16.
    font.SetSize(12);
    EXPECT_EQ(LogFontOf(font).lfHeight, -16);
    font.SetStyle(TFontStyles{fsBold});
    EXPECT_EQ(LogFontOf(font).lfWeight, FW_BOLD);
    // SetStyle replaces the whole set rather than adding to it, so the bold from the step before
    // is gone and the weight is normal again.
    font.SetStyle(TFontStyles{fsItalic, fsUnderline});
    LOGFONTW lf = LogFontOf(font);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_FALSE(lf.lfStrikeOut);
    EXPECT_EQ(changes.count, 5);
    EXPECT_EQ(changes.last, &font);

    // Setting what it already has is no change.
    font.SetName(L"Arial");
    // SetSize(12) left the height at -16, so this asks for the height the font already has.
    font.SetHeight(-16);
    font.SetColor(font.Color());
    EXPECT_EQ(changes.count, 5);
    // The colour has no place in a LOGFONTW, yet changing it still raises the notice.
    font.SetColor(0x02B559);
    EXPECT_EQ(changes.count, 6);
}

TEST(Font, AssignCopiesEverythingWithOneNotice) {
    TFont source;
    source.SetName(L"Verdana");
    source.SetHeight(15);
    source.SetColor(0x313339);
    source.SetStyle(TFontStyles{fsBold});
    TFont dest;
    Counter changes;
    dest.SetOnChange(TNotifyEvent(&changes, &Counter::Changed));
    // Several properties differ here, but the listener hears of them once, after which the getters
    // give the new values. The second Assign finds nothing different and stays silent.
    dest.Assign(&source);
    EXPECT_EQ(dest.Name(), L"Verdana");
    EXPECT_EQ(dest.Height(), 15);
    EXPECT_EQ(dest.Color(), 0x313339);
    EXPECT_EQ(dest.Style(), TFontStyles{fsBold});
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(MetricsOf(dest).tmHeight, 15);
    dest.Assign(&source);
    EXPECT_EQ(changes.count, 1);
}

TEST(Font, CanvasDrawsWithTheChangedFont) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(60, 40);
    TCanvas* c = bmp.Canvas();
    c->Font()->SetName(L"Tahoma");
    c->Font()->SetHeight(12);
    // Asks the canvas for its handle on each call instead of keeping the HDC, so that a font
    // changed in between is the one measured.
    auto extent = [c](const wchar_t* text) {
        SIZE s{};
        GetTextExtentPoint32W(c->Handle(), text, lstrlenW(text), &s);
        return s;
    };
    int small = extent(L"Hg").cy;
    c->Font()->SetHeight(24);
    EXPECT_EQ(small, 12);
    EXPECT_EQ(extent(L"Hg").cy, 24);
    c->Font()->SetStyle(TFontStyles{fsBold});
    TFont plain;
    // The copy takes name and height from the canvas font and then drops the bold, so the two
    // widths differ by weight alone.
    plain.Assign(c->Font());
    plain.SetStyle(TFontStyles());
    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    SelectedObject sel(dc.get(), plain.Handle());
    SIZE s{};
    GetTextExtentPoint32W(dc.get(), L"WWWW", 4, &s);
    EXPECT_GT(extent(L"WWWW").cx, s.cx); // bold is wider
}
