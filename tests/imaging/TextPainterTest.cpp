// Text painters on real bitmaps with the bench's fonts: where text and glow land, their
// colour and alpha, output modes, measuring, and rectangles that reach outside the target.
#include <gtest/gtest.h>
#include <climits>
#include <vector>
#include "imaging/Compositing.h"
#include "imaging/NeighborWeightedFilter.h"
#include "imaging/TOuterGlowTextPainter.h"
#include "imaging/TextLayers.h"
#include "tests/imaging/PixelAccess.h"

using pixels::At;
using pixels::NewBitmap;
using pixels::Px;

namespace {

// Paints short captions with the plain, radiating and outer-glow painters and checks the resulting
// pixels. Most tests fill a bitmap with a known colour, set the font on its canvas, paint through
// the bitmap or the canvas overload, and compare with a reference: a plainly painted layer, the
// distance to the text shape, or a blend worked out in the test. The layer flag decides what is
// expected: a layer replaces its rectangle with colour and alpha, while direct painting draws over
// what the target holds.
constexpr uint32_t kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// Four different non-zero bytes, so an untouched pixel can't pass for a clear one or for any text
// or glow colour used here.
const Px kSentinel{0x11, 0x22, 0x33, 0x44};

void UseFont(TCanvas* c, const wchar_t* name, int size, TColor color) {
    c->Font()->SetName(name);
    c->Font()->SetSize(size);
    c->Font()->SetColor(color);
}

// A TColor keeps red in its lowest byte and blue in its third, so 0xFF8000 becomes b 255, g 128, r
// 0.
Px Bgr(TColor c, uint8_t a) {
    return Px{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), a};
}

// The text coverage the plain painter produces in a clear W x H layer.
std::unique_ptr<TBitmap> TextLayer(int w, int h, const TRect& r, const wchar_t* text,
                                   const wchar_t* font, int size, TColor color) {
    // Starts from clear pixels so that any alpha found afterwards comes from the text. Tests use
    // this layer as the map of where text lies.
    auto b = NewBitmap(w, h, pf32bit, Px{});
    UseFont(b->Canvas(), font, size, color);
    TTextPainter plain;
    TRect rr = r;
    plain.PaintText(b.get(), text, &rr, kCentred, true);
    return b;
}

// The glow alpha a mask value of 255 gets at the kernel's centre.
int CoreAlpha(uint8_t opacity) {
    // Truncates twice, first the weight and then the product, and a rounded formula would be off
    // by one. Opacity 200 gives the weight 200 and 255 * 200 / 256 = 199; opacity 255 gives 255.
    const float intensity = static_cast<float>(opacity * (1.0 / 255));
    return 255 * static_cast<int>(256 * intensity) / 256;
}

struct Target {
    const char* name;
    bool canvas;
};
const Target kTargets[] = {{"bitmap", false}, {"canvas", true}};

// Takes the rectangle by value, so callers can pass a constant or a temporary although PaintText
// wants a pointer to a modifiable one.
void Paint(TTextPainter& p, TBitmap* b, bool onCanvas, const wchar_t* text, TRect r,
           uint32_t format, bool layer) {
    if (onCanvas)
        p.PaintText(b->Canvas(), text, &r, format, layer);
    else
        p.PaintText(b, text, &r, format, layer);
}

} // namespace

TEST(TextPainter, GlowInsetIsTheRadiusUpToAQuarterOfTheIntRange) {
    // INT_MAX / 4 is 536870911, and four such insets still add up within an int. UINT32_MAX stands
    // for radii that don't fit an int at all.
    const struct {
        uint32_t radius;
        int inset;
    } cases[] = {{0, 0},
                 {7, 7},
                 {INT_MAX / 4, INT_MAX / 4},
                 {INT_MAX / 4 + 1, INT_MAX / 4},
                 {UINT32_MAX, INT_MAX / 4}};
    for (const auto& c : cases)
        EXPECT_EQ(textlayers::InsetOf(c.radius), c.inset) << c.radius;
}

// Paints one caption four ways, through both targets and as wide and ANSI text. The first result
// is checked and kept, and the later ones must match it pixel for pixel.
TEST(TextPainter, LayerHoldsTheFontColourWithCoverageAlpha) {
    // DejaVu Sans (for Verdana) is anti-aliased: edges carry intermediate alpha.
    const TRect R(5, 5, 105, 35);
    std::unique_ptr<TBitmap> first;
    for (const Target& t : kTargets)
        for (bool ansi : {false, true}) {
            SCOPED_TRACE(testing::Message() << t.name << (ansi ? " ansi" : " wide"));
            auto b = NewBitmap(110, 40, pf32bit, kSentinel);
            UseFont(b->Canvas(), L"Verdana", 12, clRed);
            TTextPainter p;
            TRect r = R;
            // The narrow literal selects the ANSI overload, which the Paint helper doesn't cover.
            if (ansi && t.canvas)
                p.PaintText(b->Canvas(), "Glow Ag", &r, kCentred, true);
            else if (ansi)
                p.PaintText(b.get(), "Glow Ag", &r, kCentred, true);
            else
                Paint(p, b.get(), t.canvas, L"Glow Ag", R, kCentred, true);
            EXPECT_EQ(r, R) << "painting leaves the rectangle alone";
            int solid = 0, edge = 0, wrong = 0;
            for (int y = R.Top; y < R.Bottom; ++y)
                for (int x = R.Left; x < R.Right; ++x) {
                    Px v = At(b.get(), x, y);
                    if (v.Zero())
                        continue;
                    // The colour is not multiplied by the alpha: a half-covered edge pixel must
                    // still have r 255 and show its coverage in a alone.
                    wrong += !(v.b == 0 && v.g == 0 && v.r == 255 && v.a > 0);
                    solid += v.a == 255;
                    edge += v.a < 255;
                }
            EXPECT_EQ(wrong, 0) << "pixels that are neither clear nor pure red";
            // Both kinds must be there in number; a layer left entirely clear would otherwise pass
            // the colour check.
            EXPECT_GT(solid, 20);
            EXPECT_GT(edge, 20);
            EXPECT_EQ(pixels::CountChangedOutside(b.get(), R, kSentinel), 0);
            // The bitmap is moved away here, so this has to stay the last use of b in the loop.
            if (!first)
                first = std::move(b);
            else
                EXPECT_EQ(pixels::CountDifferent(first.get(), b.get()), 0);
        }
    pixels::Dump(first.get(), "plain_layer");
}

TEST(TextPainter, LayerModeOnA24BitBitmapWritesA32BitLayer) {
    auto b = NewBitmap(60, 20, pf24bit, Px{9, 9, 9, 255});
    UseFont(b->Canvas(), L"Tahoma", 9, clBlue);
    TTextPainter p;
    TRect r(0, 0, 60, 20);
    p.PaintText(b.get(), L"Next", &r, kCentred, true);
    // An assertion that stops the test, because the scan below looks for clear pixels and a 24-bit
    // bitmap has no alpha to hold them.
    ASSERT_EQ(b->PixelFormat(), pf32bit);
    int text = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            Px v = At(b.get(), x, y);
            // Pixels without text must be clear as well: the grey fill of 9, 9, 9 may not survive
            // anywhere in the rectangle.
            ASSERT_TRUE(v.Zero() || (v.b == 255 && v.g == 0 && v.r == 0)) << x << "," << y;
            text += !v.Zero();
        }
    EXPECT_GT(text, 10);
}

TEST(OuterGlowTextPainter, RadiusZeroDrawsOnlyTheTextInTheShortenedRectangle) {
    struct Case {
        uint8_t opacity, spread;
        TColor color;
    };
    // Opacity, spread and colour vary widely although none of them may have an effect without a
    // glow.
    const Case cases[] = {{255, 0, 0xBFFFFF}, {255, 255, clRed}, {0, 128, clWhite}};
    const TRect R(0, 0, 100, 30);
    for (const Case& c : cases) {
        for (const Target& t : kTargets) {
            SCOPED_TRACE(testing::Message() << t.name << " opacity " << int(c.opacity));
            auto b = NewBitmap(100, 30, pf32bit, Px{40, 50, 60, 255});
            auto ref = NewBitmap(100, 30, pf32bit, Px{40, 50, 60, 255});
            auto full = NewBitmap(100, 30, pf32bit, Px{40, 50, 60, 255});
            for (TBitmap* x : {b.get(), ref.get(), full.get()})
                UseFont(x->Canvas(), L"Tahoma", 9, clBlack);
            // SetRadius is not called, so the test also relies on a new painter having no glow.
            TOuterGlowTextPainter glow;
            glow.SetOpacity(c.opacity);
            glow.SetSpread(c.spread);
            glow.SetColor(c.color);
            glow.SetRadiation(TPoint(6, 4));
            Paint(glow, b.get(), t.canvas, L"Install", R, kCentred, false);
            TTextPainter plain;
            // The radiation (6, 4) is taken off the right and bottom edges: 100 - 6 = 94 and 30 -
            // 4 = 26.
            Paint(plain, ref.get(), t.canvas, L"Install", TRect(0, 0, 94, 26), kCentred, false);
            Paint(plain, full.get(), t.canvas, L"Install", R, kCentred, false);
            EXPECT_EQ(b->PixelFormat(), pf32bit);
            EXPECT_EQ(pixels::CountDifferent(b.get(), ref.get()), 0);
            // Guards the comparison above. Centring in the shorter rectangle moves the middle from
            // (50, 15) to (47, 13), so a painter that ignored the radiation would be caught.
            EXPECT_GT(pixels::CountDifferent(b.get(), full.get()), 0)
                << "the shortened rectangle must place the text differently";
        }
    }
}

// Radius 3, Radiation (2, 2), R = (0, 0, 100, 30): the text is laid out in (3, 3, 95, 25),
// its glow comes from the same text laid out in (5, 5, 97, 27).
class GlowLayout : public testing::Test {
protected:
    static constexpr int W = 100, H = 30, Rad = 3, Sx = 2, Sy = 2;
    static constexpr TColor kGlow = 0xFF8000; // B 255, G 128, R 0
    // Less than full, so a painter that ignored the opacity would give the core alpha 255 instead
    // of the expected 199.
    static constexpr uint8_t kOpacity = 200;

    // Renders the text by itself with the plain painter and derives the glow's shape from it,
    // before any glow painter runs. The tests judge each pixel against these two.
    void SetUp() override {
        text_ = TextLayer(W, H, TRect(Rad, Rad, W - Rad - Sx, H - Rad - Sy), L"Install", L"Tahoma",
                          9, clRed);
        // Any coverage counts as shape, even a faint edge. A text pixel at (10, 12) gives the
        // shape point (12, 14), and points pushed off the bitmap are dropped.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (At(text_.get(), x, y).a > 0 && x + Sx < W && y + Sy < H)
                    shape_.push_back(TPoint(x + Sx, y + Sy));
        // Too small a shape would make the distance checks meaningless, so the test stops here.
        ASSERT_GT(shape_.size(), 30u);
    }

    // Shared by both tests of the fixture, so the layer painter and the direct painter produce the
    // same glow. The text colour is not set here; it comes from the canvas font.
    void Configure(TOuterGlowTextPainter& p) const {
        p.SetRadius(Rad);
        p.SetRadiation(TPoint(Sx, Sy));
        p.SetColor(kGlow);
        p.SetOpacity(kOpacity);
    }

    // Squared distance to the nearest pixel of the glow's text shape.
    int ShapeDistance2(int x, int y) const {
        // Squares are compared to stay in whole numbers. With radius 3, an offset of (2, 2) gives
        // 8 and lies inside, while (3, 0) gives 9 and already counts as beyond.
        int best = INT_MAX;
        for (const TPoint& s : shape_)
            best = std::min(best, (s.X - x) * (s.X - x) + (s.Y - y) * (s.Y - y));
        return best;
    }

    // Includes the anti-aliased edges, not just fully covered pixels.
    bool IsText(int x, int y) const { return At(text_.get(), x, y).a > 0; }

    // The text alone, in its own unshifted position and with the bitmap's origin as the origin of
    // R.
    std::unique_ptr<TBitmap> text_;
    // The glow's source pixels, that is the text pixels moved by (Sx, Sy).
    std::vector<TPoint> shape_;
};

// Sorts every pixel into text, shape core, direct neighbour of the shape or the rest, and counts
// violations for each, so one failure doesn't flood the log.
TEST_F(GlowLayout, LayerHasTextOnTopAndGlowOnlyWithinTheRadiusOfTheShiftedShape) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        auto b = NewBitmap(W, H, pf32bit, kSentinel);
        UseFont(b->Canvas(), L"Tahoma", 9, clRed);
        TOuterGlowTextPainter p;
        Configure(p);
        Paint(p, b.get(), t.canvas, L"Install", TRect(0, 0, W, H), kCentred, true);
        ASSERT_EQ(b->PixelFormat(), pf32bit);
        // The glow has another colour than the text, and the caller's font must still be red after
        // painting.
        EXPECT_EQ(b->Canvas()->Font()->Color(), clRed);
        int textWrong = 0, colourWrong = 0, beyond = 0, missing = 0, coreWrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Px v = At(b.get(), x, y);
                if (IsText(x, y)) {
                    // The whole pixel must match, alpha included, so no glow may be mixed into the
                    // soft edges of the text.
                    textWrong += v != At(text_.get(), x, y);
                    continue;
                }
                const int d2 = ShapeDistance2(x, y);
                // Faint shape pixels are held to the full core alpha too: the glow starts from
                // where text is, not from how strongly it covers.
                if (d2 == 0)
                    coreWrong += v != Bgr(kGlow, uint8_t(CoreAlpha(kOpacity)));
                else if (d2 == 1)
                    missing += v.a == 0;
                if (v.Zero())
                    continue;
                // Uses the pixel's own alpha on both sides, so that only the colour is judged.
                colourWrong += v != Bgr(kGlow, v.a);
                // The bound is 9 for radius 3, and a pixel exactly at the radius must already be
                // clear.
                beyond += d2 >= Rad * Rad;
            }
        EXPECT_EQ(textWrong, 0) << "text pixels must come from the text layout (3, 3, 95, 25)";
        EXPECT_EQ(coreWrong, 0) << "the shifted shape must glow at full strength";
        EXPECT_EQ(missing, 0) << "next to the shape there must be glow";
        EXPECT_EQ(colourWrong, 0);
        EXPECT_EQ(beyond, 0) << "glow reaching the radius or beyond";
        pixels::Dump(b.get(), std::string("glow_layer_") + t.name);
    }
}

TEST_F(GlowLayout, DirectModeBlendsThatGlowAndDrawsTheTextOnTopInItsOwnColour) {
    // The same caption inside a larger bitmap: R = (10, 10, 110, 40).
    const Px bg{30, 60, 90, 255};
    // Renders the glow once as a layer; its alpha then predicts how strongly each pixel must be
    // blended in direct mode.
    TOuterGlowTextPainter layerPainter;
    Configure(layerPainter);
    auto layer = NewBitmap(W, H, pf32bit, Px{});
    UseFont(layer->Canvas(), L"Tahoma", 9, clRed);
    TRect lr(0, 0, W, H);
    layerPainter.PaintText(layer.get(), L"Install", &lr, kCentred, true);

    for (const Target& t : kTargets)
        for (TPixelFormat format : {pf24bit, pf32bit}) {
            SCOPED_TRACE(testing::Message() << t.name << " format " << format);
            // Ten pixels of margin on every side show whether painting leaves its rectangle, and
            // the offset shows whether positions are taken relative to it.
            auto b = NewBitmap(W + 20, H + 20, format, bg);
            UseFont(b->Canvas(), L"Tahoma", 9, clRed);
            TOuterGlowTextPainter p;
            Configure(p);
            Paint(p, b.get(), t.canvas, L"Install", TRect(10, 10, 10 + W, 10 + H), kCentred, false);
            EXPECT_EQ(b->Canvas()->Font()->Color(), clRed) << "the caller's colour comes back";
            // Only the bitmap overload is held to the change to 24 bits; through a canvas the
            // format is not checked.
            if (!t.canvas) {
                EXPECT_EQ(b->PixelFormat(), pf24bit);
            }
            int wrong = 0, glowing = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Px v = At(b.get(), x + 10, y + 10);
                    Px want;
                    if (IsText(x, y)) {
                        // Partly covered pixels mix text, glow and background, so they are left
                        // out. Full coverage must give pure red.
                        if (At(text_.get(), x, y).a != 255)
                            continue;
                        want = Bgr(clRed, 0);
                    } else {
                        const uint8_t a = At(layer.get(), x, y).a;
                        glowing += a > 0;
                        // Blue, green and red of the glow colour over the same channel of the
                        // background, weighted by the layer's alpha. The last 0 is a filler, as
                        // the comparison leaves alpha out.
                        want = Px{blend::Channel(0xFF, bg.b, 1.0, a),
                                  blend::Channel(0x80, bg.g, 1.0, a),
                                  blend::Channel(0x00, bg.r, 1.0, a), 0};
                    }
                    wrong += v.b != want.b || v.g != want.g || v.r != want.r;
                }
            EXPECT_EQ(wrong, 0);
            // Makes sure the blend was really exercised and not only plain background compared.
            EXPECT_GT(glowing, 100);
            const Px outside = format == pf24bit ? bg : Px{bg.b, bg.g, bg.r, 255};
            EXPECT_EQ(pixels::CountChangedOutside(b.get(), TRect(10, 10, 10 + W, 10 + H), outside),
                      0);
            if (format == pf24bit)
                pixels::Dump(b.get(), std::string("glow_direct_") + t.name);
        }
}

TEST(OuterGlowTextPainter, DirectPaintOnABitmapTurnsIt24BitOnlyWhenThereIsAGlow) {
    struct Case {
        uint32_t radius;
        TPixelFormat before, after;
    };
    // Radius 0 keeps whatever format there was; radius 3 ends in 24 bits from either start.
    const Case cases[] = {
        {0, pf32bit, pf32bit}, {0, pf24bit, pf24bit}, {3, pf32bit, pf24bit}, {3, pf24bit, pf24bit}};
    for (const Case& c : cases) {
        auto b = NewBitmap(80, 24, c.before, Px{0, 0, 0, 255});
        TOuterGlowTextPainter p;
        p.SetRadius(c.radius);
        TRect r(0, 0, 80, 24);
        p.PaintText(b.get(), L"Back", &r, kCentred, false);
        EXPECT_EQ(b->PixelFormat(), c.after) << "radius " << c.radius;
    }
}

TEST(OuterGlowTextPainter, ZeroOpacityLeavesNothingUnderTheGlow) {
    const TRect R(0, 0, 90, 28);
    // The inset applies on all sides and the radiation on the right and bottom: 90 - 3 - 2 = 85
    // and 28 - 3 - 1 = 24. An invisible glow still takes its room in the layout.
    const TRect textRect(3, 3, 85, 24); // radius 3, radiation (2, 1)
    for (bool layer : {false, true}) {
        SCOPED_TRACE(layer ? "layer" : "direct");
        // Direct painting with a radius leaves a bitmap in 24 bits, so both start that way and the
        // reference, which has no glow, ends in the same format.
        const TPixelFormat format = layer ? pf32bit : pf24bit;
        auto b = NewBitmap(90, 28, format, layer ? Px{} : Px{70, 80, 90, 255});
        auto ref = NewBitmap(90, 28, format, layer ? Px{} : Px{70, 80, 90, 255});
        for (TBitmap* x : {b.get(), ref.get()})
            UseFont(x->Canvas(), L"Arial", 10, clRed);
        TOuterGlowTextPainter p;
        p.SetRadius(3);
        p.SetRadiation(TPoint(2, 1));
        p.SetOpacity(0);
        p.SetColor(clWhite);
        Paint(p, b.get(), false, L"Finish", R, kCentred, layer);
        TTextPainter plain;
        Paint(plain, ref.get(), false, L"Finish", textRect, kCentred, layer);
        EXPECT_EQ(pixels::CountDifferent(b.get(), ref.get()), 0);
    }
}

TEST(TextPainters, MeasuringAddsTheRoomTheGlowLayoutNeeds) {
    auto b = NewBitmap(10, 10, pf32bit, Px{});
    UseFont(b->Canvas(), L"Tahoma", 9, clBlack);
    TTextPainter plain;
    TRect base(10, 20, 300, 200);
    // Shrinks base to the size of the text while its left and top stay put. The result is the
    // yardstick for all painters below.
    const int32_t baseHeight = plain.CalcTextRect(b->Canvas(), L"Setup", &base, DT_SINGLELINE);
    ASSERT_GT(base.Width(), 0);
    ASSERT_GT(base.Height(), 0);
    EXPECT_EQ(base.Left, 10);
    EXPECT_EQ(base.Top, 20);

    TRadiateTextPainter radiate;
    radiate.SetRadius(3);
    TOuterGlowTextPainter outer;
    outer.SetRadius(3);
    outer.SetRadiation(TPoint(2, 1));
    // Has a radiation but no radius, to show that the shift alone already asks for room.
    TOuterGlowTextPainter noGlow;
    noGlow.SetRadiation(TPoint(2, 1));
    struct Case {
        const char* name;
        TTextPainter* painter;
        int dw, dh;
    };
    // The extra room is twice the radius plus the radiation: for the third case 2 * 3 + 2 = 8 wide
    // and 2 * 3 + 1 = 7 high.
    const Case cases[] = {{"plain", &plain, 0, 0},
                          {"radiate r3", &radiate, 6, 6},
                          {"outer r3 (2,1)", &outer, 8, 7},
                          {"outer r0 (2,1)", &noGlow, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRect r(10, 20, 300, 200);
        // The returned height stays that of the bare text; only the rectangle grows by the glow's
        // room.
        EXPECT_EQ(c.painter->CalcTextRect(b->Canvas(), L"Setup", &r, DT_SINGLELINE), baseHeight);
        EXPECT_EQ(r, TRect(10, 20, base.Right + c.dw, base.Bottom + c.dh));
        TRect ra(10, 20, 300, 200);
        c.painter->CalcTextRect(b->Canvas(), "Setup", &ra, DT_SINGLELINE);
        EXPECT_EQ(ra, r) << "the ANSI form measures the same";
        // Nothing measured, nothing added.
        TRect e(10, 20, 300, 200);
        // With empty text the right edge falls back to the left one, 10, with no glow room added.
        c.painter->CalcTextRect(b->Canvas(), L"", &e, DT_SINGLELINE);
        EXPECT_EQ(e.Right, 10);
    }
}

TEST(RadiateTextPainter, EachPaintUsesTheCurrentOpacityAndSpreadForTheKernel) {
    struct Step {
        uint8_t opacity, spread;
        int centre, oneStep; // kernel [4][4] and [4][5] for radius 4
    };
    // Spread 0: one step is d = 0.25, (0.75)^2 * 256 * I. Spread 255: flat inside d <= 1.
    const Step steps[] = {{255, 0, 256, 144},
                          {255, 0, 256, 144},
                          {128, 0, 128, 72},
                          {128, 255, 128, 128},
                          {255, 255, 256, 256}};
    auto b = NewBitmap(60, 20, pf32bit, Px{});
    TRadiateTextPainter p;
    p.SetRadius(4);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message()
                     << "opacity " << int(s.opacity) << " spread " << int(s.spread));
        p.SetOpacity(s.opacity);
        p.SetSpread(s.spread);
        TRect r(0, 0, 60, 20);
        // The painting comes before the look at the kernel, since the test is about the settings a
        // paint hands to the factory.
        p.PaintText(b.get(), L"ab", &r, kCentred, true);
        Filter* f = p.Factory()->CreateFilter(4);
        auto* nw = dynamic_cast<NeighborWeightedFilter*>(f);
        ASSERT_NE(nw, nullptr);
        EXPECT_EQ(nw->Kernel()[4][4], s.centre);
        EXPECT_EQ(nw->Kernel()[4][5], s.oneStep);
        // The filter goes back to the factory that created it, before the next step paints with
        // that factory again.
        p.Factory()->ReleaseFilter(f);
    }
}

// Layer mode replaces every pixel of R, and rectangles that reach outside the target (or a
// negative glow shift) only touch the target's own pixels.
TEST(OuterGlowTextPainter, LayerReplacesAllOfRAndStaysInsideTheTarget) {
    struct Case {
        const char* name;
        uint32_t radius;
        TPoint shift;
        TRect r;
    };
    const Case cases[] = {
        {"r0 shift (5,4)", 0, TPoint(5, 4), TRect(4, 3, 84, 30)},
        {"r2 shift (5,4)", 2, TPoint(5, 4), TRect(4, 3, 84, 30)},
        {"r2 negative shift", 2, TPoint(-3, -2), TRect(4, 3, 84, 30)},
        {"r3 beyond every edge", 3, TPoint(2, 2), TRect(-12, -6, 100, 40)},
        {"r0 beyond every edge", 0, TPoint(2, 2), TRect(-12, -6, 100, 40)},
    };
    // Pure green, so glow can be told from the red text by its channels.
    const TColor glowColour = 0x00C000;
    for (const Case& c : cases)
        for (const Target& t : kTargets) {
            SCOPED_TRACE(testing::Message() << c.name << " " << t.name);
            // Leaves a few pixels around (4, 3, 84, 30) on every side, where the sentinel must
            // survive. The rectangles beyond every edge leave no such pixels.
            auto b = NewBitmap(88, 34, pf32bit, kSentinel);
            UseFont(b->Canvas(), L"Tahoma", 9, clRed);
            TOuterGlowTextPainter p;
            p.SetRadius(c.radius);
            p.SetRadiation(c.shift);
            p.SetColor(glowColour);
            Paint(p, b.get(), t.canvas, L"Options", c.r, kCentred, true);
            int stale = 0, text = 0;
            for (int y = 0; y < 34; ++y)
                for (int x = 0; x < 88; ++x) {
                    Px v = At(b.get(), x, y);
                    if (!pixels::Inside(c.r, x, y)) {
                        stale += v != kSentinel; // outside R: untouched
                        continue;
                    }
                    text += v == Bgr(clRed, 255);
                    // Inside R a pixel may be clear, red of any coverage or glow of any strength.
                    // A leftover sentinel matches none of these and is counted.
                    stale += !(v.Zero() || (v.b == 0 && v.g == 0 && v.r == 255) ||
                               v == Bgr(glowColour, v.a));
                }
            EXPECT_EQ(stale, 0);
            EXPECT_GT(text, 10);
        }
}

TEST(OuterGlowTextPainter, DirectPaintWithARectangleBeyondTheBitmapIsClipped) {
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        // On black, a red glow leaves green and blue at 0, which keeps it apart from the white
        // text and its grey edges.
        auto b = NewBitmap(50, 16, pf24bit, Px{0, 0, 0, 255});
        UseFont(b->Canvas(), L"Tahoma", 9, clWhite);
        TOuterGlowTextPainter p;
        p.SetRadius(4);
        p.SetRadiation(TPoint(-2, 3));
        p.SetColor(clRed);
        // Reaches past all four edges, yet its middle (25, 10) lies inside the 50 x 16 bitmap, so
        // part of the centred caption has to show.
        Paint(p, b.get(), t.canvas, L"Cancel", TRect(-20, -10, 70, 30), kCentred, false);
        int white = 0, reddish = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 50; ++x) {
                Px v = At(b.get(), x, y);
                white += v.r == 255 && v.g == 255 && v.b == 255;
                reddish += v.r > 0 && v.g == 0 && v.b == 0;
            }
        EXPECT_GT(white, 10);
        EXPECT_GT(reddish, 10);
    }
}

// The text is const: flags that would make DrawText write into it are not passed on, and a
// null text draws nothing.
TEST(TextPainters, TextIsNeverWrittenToAndNullTextDrawsNothing) {
    // DT_MODIFYSTRING lets DrawText store the shortened text with its ellipsis in the caller's
    // buffer. The text is much wider than the 40 pixel box, so shortening would happen.
    static const wchar_t kLong[] = L"A caption far too long for its box";
    const std::wstring before = kLong;
    const uint32_t format = DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING;
    TOuterGlowTextPainter glow;
    glow.SetRadius(2);
    TTextPainter plain;
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (TTextPainter* p : {&plain, static_cast<TTextPainter*>(&glow)})
        for (bool layer : {false, true}) {
            auto b = NewBitmap(40, 16, pf32bit, Px{});
            UseFont(b->Canvas(), L"Tahoma", 9, clWhite);
            TRect r(0, 0, 40, 16);
            p->PaintText(b.get(), kLong, &r, format, layer);
            p->PaintText(b->Canvas(), kLong, &r, format, layer);
            // Measuring comes last because it may change r, which the two paints before it share.
            p->CalcTextRect(b->Canvas(), kLong, &r, format);
            EXPECT_EQ(std::wstring(kLong), before);

            const Px bg{0x11, 0x22, 0x33, 255};
            auto empty = NewBitmap(40, 16, pf24bit, bg);
            TRect e(0, 0, 40, 16);
            // The casts choose between the wide and the ANSI overload; a bare nullptr would fit
            // both.
            p->PaintText(empty.get(), static_cast<const wchar_t*>(nullptr), &e, format, false);
            p->PaintText(empty->Canvas(), static_cast<const char*>(nullptr), &e, format, false);
            // The excluded rectangle is empty, so every pixel of the bitmap must still hold the
            // background.
            EXPECT_EQ(pixels::CountChangedOutside(empty.get(), TRect(), bg), 0);
        }
}

// The radiating painter on its own: only a halo in the canvas font's colour, the text shape
// laid out Radius in from R, the same pixels through a canvas as in place.
TEST(RadiateTextPainter, DrawsOnlyAGlowInTheFontColour) {
    const int w = 90, h = 28, rad = 3;
    // The layout is inset by the radius on every side and not shifted, as this painter has no
    // radiation.
    auto text = TextLayer(w, h, TRect(rad, rad, w - rad, h - rad), L"Glow", L"Tahoma", 9, clLime);
    std::unique_ptr<TBitmap> first;
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        auto b = NewBitmap(w, h, pf32bit, kSentinel);
        UseFont(b->Canvas(), L"Tahoma", 9, clLime);
        TRadiateTextPainter p;
        p.SetRadius(rad);
        Paint(p, b.get(), t.canvas, L"Glow", TRect(0, 0, w, h), kCentred, true);
        int wrong = 0, core = 0, glow = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Px v = At(b.get(), x, y);
                // Only fully covered pixels count as core; the soft edges of the text fall under
                // glow below.
                if (At(text.get(), x, y).a == 255) {
                    core += v == Bgr(clLime, 255);
                    continue;
                }
                if (v.Zero())
                    continue;
                ++glow;
                wrong += v != Bgr(clLime, v.a);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(core, 30) << "the text shape itself glows at full strength";
        // Without this, a painter that drew just the text in the font colour would pass.
        EXPECT_GT(glow, core) << "the halo reaches around the shape";
        if (!first)
            first = std::move(b);
        else
            EXPECT_EQ(pixels::CountDifferent(first.get(), b.get()), 0);
    }
    // Direct: blended over what the target holds, in both target kinds alike.
    auto onBitmap = NewBitmap(w, h, pf24bit, Px{50, 0, 50, 255});
    auto onCanvas = NewBitmap(w, h, pf24bit, Px{50, 0, 50, 255});
    TRadiateTextPainter p;
    p.SetRadius(rad);
    // The glow colour comes from the canvas font, so both bitmaps need the same font for their
    // results to be comparable.
    for (TBitmap* b : {onBitmap.get(), onCanvas.get()})
        UseFont(b->Canvas(), L"Tahoma", 9, clLime);
    Paint(p, onBitmap.get(), false, L"Glow", TRect(0, 0, w, h), kCentred, false);
    Paint(p, onCanvas.get(), true, L"Glow", TRect(0, 0, w, h), kCentred, false);
    EXPECT_EQ(pixels::CountDifferent(onBitmap.get(), onCanvas.get()), 0);
    // The layout starts at (3, 3), more than 4 pixels from the corner and so out of reach of
    // radius 3; the background must be intact there.
    EXPECT_EQ(At(onBitmap.get(), 0, 0), (Px{50, 0, 50, 255}));
}
