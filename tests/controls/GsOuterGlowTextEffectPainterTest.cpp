// The effect painter: the effect's font on the target, the caption moved by the offset in
// bitmaps only, and only R coming back from the moved paint.
#include <gtest/gtest.h>
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/TBitmap.h"
#include "tests/imaging/PixelAccess.h"

using pixels::At;
using pixels::NewBitmap;
using pixels::Px;

namespace {

// Renders short captions into small bitmaps through an effect's painter and compares them pixel by
// pixel with references drawn by the same effect's glow painter. ConfigureEffect gives each effect
// the same glow and font, leaving the offset to the test. A bitmap target takes one of two paths:
// with no offset it is painted directly and ends up with the effect's font, while with an offset
// it receives a moved copy cut to the rectangle. Canvas painting and measuring are held to one
// result whatever the offset.
constexpr uint32_t kRightAligned = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
const Px kBg{20, 40, 60, 255};

// The radius of 3 is relied on by the measuring test, where it adds 2 * 3 = 6 to both width and
// height.
void ConfigureEffect(GsTextRadiationEffect& e, int offsetX, int offsetY) {
    e.SetRadius(3);
    e.SetColor(0x40C0FF);
    e.SetOffsetX(offsetX);
    e.SetOffsetY(offsetY);
    e.Font()->SetName(L"Verdana");
    e.Font()->SetSize(11);
    e.Font()->SetColor(clWhite);
}

// Compares by value, because the canvas and the effect each have a font object of their own.
void ExpectFontOf(TCanvas* c, TFont* f) {
    EXPECT_EQ(c->Font()->Name(), f->Name());
    EXPECT_EQ(c->Font()->Height(), f->Height());
    EXPECT_EQ(c->Font()->Color(), f->Color());
}

} // namespace

TEST(GsOuterGlowTextEffectPainter, WithoutOffsetPaintsStraightIntoTheTargetWithTheEffectFont) {
    GsTextRadiationEffect e;
    ConfigureEffect(e, 0, 0);
    // Both string overloads are held to a reference painted with the wide one, so narrow and wide
    // text must give identical pixels.
    for (bool ansi : {false, true}) {
        SCOPED_TRACE(ansi ? "ansi" : "wide");
        auto b = NewBitmap(130, 50, pf24bit, kBg);
        auto ref = NewBitmap(130, 50, pf24bit, kBg);
        TRect r(10, 10, 110, 40);
        if (ansi)
            e.GetPainter()->PaintText(b.get(), "Install", &r, kRightAligned, false);
        else
            e.GetPainter()->PaintText(b.get(), L"Install", &r, kRightAligned, false);
        ExpectFontOf(b->Canvas(), e.Font());
        // Calling the glow painter directly bypasses the step that puts the effect's font on the
        // target, so the reference needs it set by hand.
        ref->Canvas()->Font()->Assign(e.Font());
        TRect rr(10, 10, 110, 40);
        e.GlowPainter()->PaintText(ref.get(), L"Install", &rr, kRightAligned, false);
        EXPECT_EQ(pixels::CountDifferent(b.get(), ref.get()), 0);
        // Two blank bitmaps would also be equal, so this proves that a caption was really drawn.
        EXPECT_GT(pixels::CountDifferent(b.get(), NewBitmap(130, 50, pf24bit, kBg).get()), 50);
    }
}

TEST(GsOuterGlowTextEffectPainter, OffsetMovesTheCaptionAndCutsItAtR) {
    GsTextRadiationEffect e;
    ConfigureEffect(e, 5, 0);
    auto b = NewBitmap(130, 50, pf24bit, kBg);
    // A font unlike the effect's Verdana acts as a marker: it shows whether the moved paint
    // touches the target's own canvas font.
    b->Canvas()->Font()->SetName(L"Tahoma");
    b->Canvas()->Font()->SetColor(clBlack);
    const TRect R(10, 10, 110, 40);
    TRect r = R;
    e.GetPainter()->PaintText(b.get(), L"Install", &r, kRightAligned, false);
    EXPECT_EQ(b->Canvas()->Font()->Name(), L"Tahoma") << "the moved paint fonts the copy only";

    // What the glow painter draws in the moved rectangle (15, 10, 115, 40).
    auto moved = NewBitmap(130, 50, pf24bit, kBg);
    moved->Canvas()->Font()->Assign(e.Font());
    // Right alignment sets the text against x = 115 here, while R ends at 110, so the end of the
    // caption falls into the strip that must be cut off.
    TRect m(15, 10, 115, 40);
    e.GlowPainter()->PaintText(moved.get(), L"Install", &m, kRightAligned, false);

    // Inside R the moved paint must match an uncut one exactly; the next check then requires the
    // rest of the target to keep its background.
    EXPECT_EQ(pixels::CountDifferent(b.get(), moved.get(), R), 0);
    EXPECT_EQ(pixels::CountChangedOutside(b.get(), R, kBg), 0);
    EXPECT_GT(pixels::CountChangedOutside(moved.get(), R, kBg), 5)
        << "the moved caption reaches past R, so something is cut off";
    pixels::Dump(b.get(), "effect_offset");
}

TEST(GsOuterGlowTextEffectPainter, OffsetPaintKeepsTheTargetsPixelFormat) {
    struct Case {
        int offset;
        TPixelFormat after;
    };
    // Both targets start at 32 bits. Painting straight into the bitmap leaves it at 24, while the
    // offset path hands it back at 32.
    const Case cases[] = {{0, pf24bit}, {5, pf32bit}};
    for (const Case& c : cases) {
        GsTextRadiationEffect e;
        ConfigureEffect(e, c.offset, c.offset);
        auto b = NewBitmap(120, 40, pf32bit, kBg);
        TRect r(0, 0, 120, 40);
        e.GetPainter()->PaintText(b.get(), L"Next", &r, kRightAligned, false);
        EXPECT_EQ(b->PixelFormat(), c.after) << "offset " << c.offset;
    }
}

TEST(GsOuterGlowTextEffectPainter, CanvasPaintAndMeasureIgnoreTheOffset) {
    GsTextRadiationEffect moved, still;
    ConfigureEffect(moved, 5, 3);
    ConfigureEffect(still, 0, 0);
    // A nonzero RadiationX makes its share of the measured width visible below; both effects get
    // it, so the offset stays their only difference.
    moved.SetRadiationX(2);
    still.SetRadiationX(2);
    for (bool layer : {false, true}) {
        SCOPED_TRACE(layer ? "layer" : "direct");
        auto a = NewBitmap(120, 40, pf24bit, kBg);
        auto b = NewBitmap(120, 40, pf24bit, kBg);
        TRect ra(0, 0, 120, 40), rb(0, 0, 120, 40);
        // This overload takes a canvas instead of a bitmap, and an offset of (5, 3) must then
        // change no pixel, with or without the layer flag.
        moved.GetPainter()->PaintText(a->Canvas(), L"Back", &ra, kRightAligned, layer);
        still.GetPainter()->PaintText(b->Canvas(), L"Back", &rb, kRightAligned, layer);
        EXPECT_EQ(pixels::CountDifferent(a.get(), b.get()), 0);
        ExpectFontOf(a->Canvas(), moved.Font());
    }
    auto c = NewBitmap(10, 10, pf24bit, kBg);
    TRect ma(0, 0, 200, 100), mb(0, 0, 200, 100);
    const int ha = moved.GetPainter()->CalcTextRect(c->Canvas(), L"Back", &ma, DT_SINGLELINE);
    ExpectFontOf(c->Canvas(), moved.Font());
    const int hb = still.GetPainter()->CalcTextRect(c->Canvas(), L"Back", &mb, DT_SINGLELINE);
    EXPECT_EQ(ma, mb);
    EXPECT_EQ(ha, hb);
    // The measurement is the glow painter's with the effect's font: 2r + RadiationX wider.
    auto d = NewBitmap(10, 10, pf24bit, kBg);
    d->Canvas()->Font()->Assign(still.Font());
    TRect plain(0, 0, 200, 100);
    // A plain text painter with the same font gives the size without any glow, the base for the
    // sums below.
    TTextPainter().CalcTextRect(d->Canvas(), L"Back", &plain, DT_SINGLELINE);
    EXPECT_EQ(mb.Right, plain.Right + 6 + 2);
    // RadiationY is still 0, so the height grows by 2 * 3 = 6 alone, while the width grows by 6 +
    // 2 = 8.
    EXPECT_EQ(mb.Bottom, plain.Bottom + 6);
}
