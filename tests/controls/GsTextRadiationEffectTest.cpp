// One caption effect: defaults, where values live, change notices, font handling, copies.
#include <gtest/gtest.h>
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "controls/GsTextRadiationEffect.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "tests/controls/NoticeLog.h"

namespace {

// Checks one caption effect as the front for its glow painter: glow values set on the effect are
// read back from the painter, while the offsets and an owned font are reached through the effect
// itself. Setters report to the handler given at construction, and only when a value really
// changes. SetFont and Assign copy by value and report once, so the objects stay independent
// afterwards. Editing the owned font in place goes unreported, which is why Configure can style it
// without adding notices.
void Configure(GsTextRadiationEffect& e) {
    e.SetOpacity(160);
    e.SetRadius(4);
    e.SetSpread(30);
    e.SetColor(0x123456);
    e.SetRadiationX(2);
    e.SetRadiationY(-1);
    e.SetOffsetX(5);
    e.SetOffsetY(-3);
    e.Font()->SetName(L"Verdana");
    e.Font()->SetSize(11);
    e.Font()->SetColor(clRed);
}

// Besides name, height and colour this compares the style, and it never looks at object identity;
// tests that care about identity compare the pointers themselves.
void ExpectSameFont(TFont* a, TFont* b) {
    EXPECT_EQ(a->Name(), b->Name());
    EXPECT_EQ(a->Height(), b->Height());
    EXPECT_EQ(a->Color(), b->Color());
    EXPECT_TRUE(a->Style() == b->Style());
}

} // namespace

TEST(GsTextRadiationEffect, NewEffectHasTheGlowPaintersDefaultsAndThePlatformFont) {
    GsTextRadiationEffect e;
    EXPECT_EQ(e.Opacity(), 255);
    EXPECT_EQ(e.Radius(), 0u);
    EXPECT_EQ(e.Spread(), 0);
    EXPECT_EQ(e.Color(), 0xBFFFFF);
    EXPECT_EQ(e.RadiationX(), 0);
    EXPECT_EQ(e.RadiationY(), 0);
    EXPECT_EQ(e.OffsetX(), 0);
    EXPECT_EQ(e.OffsetY(), 0);
    // Comparing with a freshly made font keeps the test independent of which face and size the
    // platform uses by default.
    TFont platformDefault;
    ExpectSameFont(e.Font(), &platformDefault);
    ASSERT_NE(e.GetPainter(), nullptr);
    // The painter must point back to its own effect, since that is where it finds the font and
    // offset to paint with.
    EXPECT_EQ(e.GetPainter()->Effect(), &e);
}

TEST(GsTextRadiationEffect, SettersStoreInTheGlowPainterAndReportOnlyRealChanges) {
    // Plain function pointers are enough because the lambdas capture nothing. Values travel as int
    // and are narrowed in the row's own setter, so each test value has to fit its target type; 160
    // and 128, for example, fit in uint8_t.
    struct Case {
        const char* name;
        void (*set)(GsTextRadiationEffect&, int);
        int (*read)(GsTextRadiationEffect&);   // through the effect
        int (*stored)(GsTextRadiationEffect&); // where the value lives
        int initial, value;
    };
    // For the offsets, read and stored use the same getter, because the effect is where those two
    // values are read from. The other rows look into the glow painter to prove that the value
    // arrived there.
    const Case cases[] = {
        {"Opacity", [](GsTextRadiationEffect& e, int v) { e.SetOpacity(uint8_t(v)); },
         [](GsTextRadiationEffect& e) { return int(e.Opacity()); },
         [](GsTextRadiationEffect& e) { return int(e.GlowPainter()->Opacity()); }, 255, 160},
        {"Radius", [](GsTextRadiationEffect& e, int v) { e.SetRadius(uint32_t(v)); },
         [](GsTextRadiationEffect& e) { return int(e.Radius()); },
         [](GsTextRadiationEffect& e) { return int(e.GlowPainter()->Radius()); }, 0, 3},
        {"Spread", [](GsTextRadiationEffect& e, int v) { e.SetSpread(uint8_t(v)); },
         [](GsTextRadiationEffect& e) { return int(e.Spread()); },
         [](GsTextRadiationEffect& e) { return int(e.GlowPainter()->Spread()); }, 0, 128},
        {"Color", [](GsTextRadiationEffect& e, int v) { e.SetColor(v); },
         [](GsTextRadiationEffect& e) { return int(e.Color()); },
         [](GsTextRadiationEffect& e) { return int(e.GlowPainter()->Color()); }, 0xBFFFFF,
         0x00FF00},
        {"RadiationX", [](GsTextRadiationEffect& e, int v) { e.SetRadiationX(v); },
         [](GsTextRadiationEffect& e) { return e.RadiationX(); },
         [](GsTextRadiationEffect& e) { return e.GlowPainter()->Radiation().X; }, 0, 2},
        {"RadiationY", [](GsTextRadiationEffect& e, int v) { e.SetRadiationY(v); },
         [](GsTextRadiationEffect& e) { return e.RadiationY(); },
         [](GsTextRadiationEffect& e) { return e.GlowPainter()->Radiation().Y; }, 0, -2},
        {"OffsetX", [](GsTextRadiationEffect& e, int v) { e.SetOffsetX(v); },
         [](GsTextRadiationEffect& e) { return e.OffsetX(); },
         [](GsTextRadiationEffect& e) { return e.OffsetX(); }, 0, 5},
        {"OffsetY", [](GsTextRadiationEffect& e, int v) { e.SetOffsetY(v); },
         [](GsTextRadiationEffect& e) { return e.OffsetY(); },
         [](GsTextRadiationEffect& e) { return e.OffsetY(); }, 0, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeLog log;
        // A new effect for each row keeps the counts separate. The zero count checked after the
        // first set also shows that construction sends no notice.
        GsTextRadiationEffect e(log.Handler());
        // Setting the expected default must be silent, so a wrong initial value in the table would
        // show up here as a notice.
        c.set(e, c.initial);
        EXPECT_EQ(log.Count(), 0u) << "same value reported as a change";
        c.set(e, c.value);
        EXPECT_EQ(c.read(e), c.value);
        EXPECT_EQ(c.stored(e), c.value);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.senders[0], &e);
        // The second identical set must leave the count at 1.
        c.set(e, c.value);
        EXPECT_EQ(log.Count(), 1u);
    }
    // RadiationX and RadiationY share one point: setting one keeps the other.
    GsTextRadiationEffect e;
    e.SetRadiationX(3);
    e.SetRadiationY(4);
    e.SetRadiationX(5);
    // Setting X to 3, Y to 4 and then X to 5 must end at (5, 4): a setter that rebuilt the point
    // from its own coordinate alone would lose the 4.
    EXPECT_EQ(e.GlowPainter()->Radiation(), TPoint(5, 4));
}

TEST(GsTextRadiationEffect, SetFontCopiesIntoTheOwnedFontAndReports) {
    NoticeLog log;
    GsTextRadiationEffect e(log.Handler());
    // Kept to show that SetFont fills the existing font and does not replace the object, so
    // pointers obtained earlier still refer to the effect's font.
    TFont* owned = e.Font();
    TFont other;
    other.SetName(L"Arial");
    other.SetSize(12);
    other.SetColor(clBlue);
    e.SetFont(&other);
    EXPECT_EQ(e.Font(), owned);
    ExpectSameFont(e.Font(), &other);
    EXPECT_EQ(log.Count(), 1u);

    e.SetFont(e.Font()); // its own font: nothing to copy
    EXPECT_EQ(log.Count(), 1u);
    e.Font()->SetColor(clLime); // in-place edits are not reported
    EXPECT_EQ(log.Count(), 1u);
    // The lime edit above went to the effect's copy, so the caller's font is still blue.
    EXPECT_EQ(other.Color(), clBlue) << "the given font must not be shared";

    // A null font is refused with the same exception as a bad Assign, and the font copied earlier
    // survives.
    EXPECT_THROW(e.SetFont(nullptr), EInvalidCast);
    EXPECT_EQ(e.Font()->Name(), L"Arial");
}

TEST(GsTextRadiationEffect, AssignCopiesEveryValueWithOneNoticeOnTheDestination) {
    NoticeLog srcLog, dstLog;
    GsTextRadiationEffect src(srcLog.Handler()), dst(dstLog.Handler());
    Configure(src);
    // Configure has already made the source report its own changes; clearing them leaves only what
    // Assign might add.
    srcLog.senders.clear();
    dst.Assign(&src);
    EXPECT_EQ(dst.Opacity(), 160);
    EXPECT_EQ(dst.Radius(), 4u);
    EXPECT_EQ(dst.Spread(), 30);
    EXPECT_EQ(dst.Color(), 0x123456);
    EXPECT_EQ(dst.RadiationX(), 2);
    EXPECT_EQ(dst.RadiationY(), -1);
    EXPECT_EQ(dst.OffsetX(), 5);
    EXPECT_EQ(dst.OffsetY(), -3);
    ExpectSameFont(dst.Font(), src.Font());
    // Equal values but different objects: sharing the pointer would tie the two effects together.
    EXPECT_NE(dst.Font(), src.Font());
    // Eight values and the font change, yet listeners hear of it once, not once per value.
    ASSERT_EQ(dstLog.Count(), 1u);
    EXPECT_EQ(dstLog.senders[0], &dst);
    EXPECT_TRUE(srcLog.senders.empty());
    // The copy is independent of its source.
    src.Font()->SetColor(clBlue);
    src.SetOpacity(1);
    EXPECT_EQ(dst.Font()->Color(), clRed);
    EXPECT_EQ(dst.Opacity(), 160);
}

TEST(GsTextRadiationEffect, AssignRefusesOtherClassesBeforeCopyingAnything) {
    struct Other : TPersistent {};
    NoticeLog log;
    GsTextRadiationEffect e(log.Handler());
    Other other;
    EXPECT_THROW(other.Assign(&e), EInvalidCast);
    EXPECT_THROW(e.Assign(&other), EInvalidCast);
    EXPECT_THROW(e.Assign(nullptr), EInvalidCast);
    // Opacity is still at its default and nothing was reported, so the refusals left no trace.
    EXPECT_EQ(e.Opacity(), 255);
    EXPECT_EQ(log.Count(), 0u);
}
