// Caption effects per face state: lazy copies of Raised, lookup, setters, notices, copies.
#include <gtest/gtest.h>
#include "controls/GsButtonOuterGlowTextEffect.h"
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "tests/controls/NoticeLog.h"

namespace {

using Getter = GsTextRadiationEffect* (GsButtonOuterGlowTextEffect::*)();

// Gives all eight glow values something a new effect does not have, so a copy that drops one of
// them fails in ExpectGlow. The numbers must stay equal to kConfigured; the font settings are not
// part of Glow and are checked apart.
void ConfigureRaised(GsButtonOuterGlowTextEffect& set) {
    GsTextRadiationEffect* r = set.Raised();
    r->SetOpacity(160);
    r->SetRadius(3);
    r->SetSpread(20);
    r->SetColor(0x102030);
    r->SetRadiationX(2);
    r->SetRadiationY(1);
    r->SetOffsetX(4);
    r->SetOffsetY(-2);
    r->Font()->SetName(L"Verdana");
    r->Font()->SetSize(11);
    r->Font()->SetColor(clRed);
}

// Filled by position in GlowOf, kNewEffect and kConfigured, so the order of the fields has to
// match all three.
struct Glow {
    int opacity, radius, spread, color, radX, radY, offX, offY;
};

Glow GlowOf(GsTextRadiationEffect* e) {
    // Radius is compared with unsigned literals in these tests; a braced list refuses to narrow an
    // unsigned value to int without the cast.
    return {e->Opacity(),    int(e->Radius()), e->Spread(),  e->Color(),
            e->RadiationX(), e->RadiationY(),  e->OffsetX(), e->OffsetY()};
}

// Compares field by field so that a failure names the value that differs. Fonts are left to the
// callers.
void ExpectGlow(GsTextRadiationEffect* e, const Glow& g) {
    Glow a = GlowOf(e);
    EXPECT_EQ(a.opacity, g.opacity);
    EXPECT_EQ(a.radius, g.radius);
    EXPECT_EQ(a.spread, g.spread);
    EXPECT_EQ(a.color, g.color);
    EXPECT_EQ(a.radX, g.radX);
    EXPECT_EQ(a.radY, g.radY);
    EXPECT_EQ(a.offX, g.offX);
    EXPECT_EQ(a.offY, g.offY);
}

// What an untouched effect reports: full opacity, no radius, spread or shift. Sunken is expected
// to show these even when Raised is configured.
const Glow kNewEffect{255, 0, 0, 0xBFFFFF, 0, 0, 0, 0};
const Glow kConfigured{160, 3, 20, 0x102030, 2, 1, 4, -2};

} // namespace

TEST(GsButtonOuterGlowTextEffect, StateEffectsStartFromRaisedAsItIsWhenFirstRead) {
    struct Case {
        const char* name;
        Getter get;
        Glow glow;
        TColor fontColor;
    };
    // Sunken is the odd row: it takes the font of Raised but keeps the glow values of a new
    // effect. The other four copy both, and Disabled then replaces the font colour.
    const Case cases[] = {
        {"Sunken takes only the font", &GsButtonOuterGlowTextEffect::Sunken, kNewEffect, clRed},
        {"Hovered", &GsButtonOuterGlowTextEffect::Hovered, kConfigured, clRed},
        {"Disabled greys its font", &GsButtonOuterGlowTextEffect::Disabled, kConfigured,
         clGrayText},
        {"Focused", &GsButtonOuterGlowTextEffect::Focused, kConfigured, clRed},
        {"Active", &GsButtonOuterGlowTextEffect::Active, kConfigured, clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own set, configured before the getter runs: the first read makes the
        // copy, so a member read earlier would still hold the defaults.
        GsButtonOuterGlowTextEffect set;
        ConfigureRaised(set);
        GsTextRadiationEffect* e = (set.*c.get)();
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e, set.Raised());
        EXPECT_EQ((set.*c.get)(), e) << "a second read must return the same member";
        ExpectGlow(e, c.glow);
        EXPECT_EQ(e->Font()->Name(), L"Verdana");
        EXPECT_EQ(e->Font()->Height(), set.Raised()->Font()->Height());
        EXPECT_EQ(e->Font()->Color(), c.fontColor);
        // The two fonts must be separate objects, or greying Disabled would turn the red font of
        // Raised grey as well.
        EXPECT_NE(e->Font(), set.Raised()->Font());
        EXPECT_EQ(set.Raised()->Font()->Color(), clRed) << "Raised must stay as it was";
    }
}

// The late set reads Hovered after the change and gets 160; the early one reads it first, so its
// copy was taken at 255 and stays there.
TEST(GsButtonOuterGlowTextEffect, AMemberReadEarlyDoesNotFollowLaterChangesOfRaised) {
    GsButtonOuterGlowTextEffect late;
    late.Raised()->SetOpacity(160);
    EXPECT_EQ(late.Hovered()->Opacity(), 160);

    GsButtonOuterGlowTextEffect early;
    GsTextRadiationEffect* hovered = early.Hovered();
    early.Raised()->SetOpacity(160);
    EXPECT_EQ(hovered->Opacity(), 255);
}

TEST(GsButtonOuterGlowTextEffect, DisabledFontIsGrayTextWhateverRaisedHas) {
    // Includes clGrayText itself, the case where greying the font changes nothing.
    for (TColor c : {clBlack, clWhite, clGrayText, clRed}) {
        GsButtonOuterGlowTextEffect set;
        set.Raised()->Font()->SetColor(c);
        EXPECT_EQ(set.Disabled()->Font()->Color(), clGrayText) << std::hex << c;
    }
}

TEST(GsButtonOuterGlowTextEffect, StatePainterLookupByFaceState) {
    GsButtonOuterGlowTextEffect set;
    struct Case {
        int index;
        Getter member; // null: Raised
    };
    // Indices 1 to 5 each have a member of their own. Anything else falls back to Raised, tried
    // just past the range, below zero and at the largest int.
    const Case cases[] = {
        {0, nullptr},
        {1, &GsButtonOuterGlowTextEffect::Sunken},
        {2, &GsButtonOuterGlowTextEffect::Hovered},
        {3, &GsButtonOuterGlowTextEffect::Disabled},
        {4, &GsButtonOuterGlowTextEffect::Focused},
        {5, &GsButtonOuterGlowTextEffect::Active},
        {6, nullptr},
        {7, nullptr},
        {-1, nullptr},
        {0x7FFFFFFF, nullptr},
    };
    for (const Case& c : cases) {
        // The check state must make no difference to a button's set, whatever its value.
        for (int checkState : {0, 1, 2, 9}) {
            SCOPED_TRACE(testing::Message() << "index " << c.index << " check " << checkState);
            // The lookup runs before the getter, so on the first pass for an index it has to
            // create the member itself; the getter must then return that same object.
            GsOuterGlowTextEffectPainter* p = set.GetStatePainter(checkState, c.index);
            GsTextRadiationEffect* want = c.member ? (set.*c.member)() : set.Raised();
            EXPECT_EQ(p, want->GetPainter());
            EXPECT_EQ(p->Effect(), want);
        }
    }
}

TEST(GsButtonOuterGlowTextEffect, LookupCreatesAMissingMemberWithItsCopyNotice) {
    NoticeLog log;
    GsButtonOuterGlowTextEffect set(log.Handler());
    set.Raised()->SetRadius(2);
    // Only the SetRadius call has reported so far, so building the set sends no notice.
    ASSERT_EQ(log.Count(), 1u);
    GsOuterGlowTextEffectPainter* p = set.GetStatePainter(0, 3);
    EXPECT_EQ(p->Effect()->Font()->Color(), clGrayText);
    EXPECT_EQ(p->Effect()->Radius(), 2u);
    // One notice covers the whole creation of Disabled: greying its font after the copy adds none.
    EXPECT_EQ(log.Count(), 2u) << "the copy made on creation reports once";
    set.GetStatePainter(0, 3);
    EXPECT_EQ(log.Count(), 2u) << "an existing member is not copied again";
}

TEST(GsButtonOuterGlowTextEffect, NoticesFromMembersArriveWithTheSetAsSender) {
    NoticeLog log;
    GsButtonOuterGlowTextEffect set(log.Handler());
    GsTextRadiationEffect* active = set.Active();
    // Reading Active made it, and that copy reported; clearing the log leaves only the changes
    // below to be counted.
    log.senders.clear();
    set.Raised()->SetColor(clBlue);
    active->SetOffsetX(3);
    // Same value again, so no notice: three setter calls, two entries.
    active->SetOffsetX(3);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.senders[0], &set);
    EXPECT_EQ(log.senders[1], &set);

    GsButtonOuterGlowTextEffect quiet; // no handler: notices end at the set
    quiet.Raised()->SetColor(clBlue);
    EXPECT_EQ(quiet.Raised()->Color(), clBlue);
}

TEST(GsButtonOuterGlowTextEffect, SettersCopyIntoTheMemberAndIgnoreTheMemberItself) {
    struct Case {
        const char* name;
        Getter get;
        void (GsButtonOuterGlowTextEffect::*set)(GsTextRadiationEffect*);
    };
    const Case cases[] = {
        {"Sunken", &GsButtonOuterGlowTextEffect::Sunken, &GsButtonOuterGlowTextEffect::SetSunken},
        {"Hovered", &GsButtonOuterGlowTextEffect::Hovered,
         &GsButtonOuterGlowTextEffect::SetHovered},
        {"Disabled", &GsButtonOuterGlowTextEffect::Disabled,
         &GsButtonOuterGlowTextEffect::SetDisabled},
        {"Focused", &GsButtonOuterGlowTextEffect::Focused,
         &GsButtonOuterGlowTextEffect::SetFocused},
        {"Active", &GsButtonOuterGlowTextEffect::Active, &GsButtonOuterGlowTextEffect::SetActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeLog log;
        GsButtonOuterGlowTextEffect set(log.Handler());
        GsTextRadiationEffect* member = (set.*c.get)();
        member->SetOpacity(77);
        // Taken after the member exists and its opacity is 77, so neither the creation notice nor
        // that change blurs the comparisons below.
        const size_t before = log.Count();
        (set.*c.set)(member);
        EXPECT_EQ(log.Count(), before) << "setting the member itself must change nothing";
        EXPECT_EQ(member->Opacity(), 77);

        GsTextRadiationEffect source;
        source.SetRadius(6);
        source.Font()->SetColor(clLime);
        (set.*c.set)(&source);
        EXPECT_EQ((set.*c.get)(), member) << "the member object is never exchanged";
        EXPECT_EQ(member->Radius(), 6u);
        // The 77 is gone because the setter copies the values the source left at their defaults
        // too.
        EXPECT_EQ(member->Opacity(), 255);
        EXPECT_EQ(member->Font()->Color(), clLime);
        // A whole copy, glow and font together, reports once, not once per changed value.
        EXPECT_EQ(log.Count(), before + 1);

        // A null source is refused with an exception rather than taken as a request to reset the
        // member.
        EXPECT_THROW((set.*c.set)(nullptr), EInvalidCast);
    }
    // A setter on a member not read yet creates it first.
    GsButtonOuterGlowTextEffect fresh;
    // Focused has not been read on the fresh set, so a spread of 9 afterwards shows that the
    // setter made the member and then filled it.
    GsTextRadiationEffect source;
    source.SetSpread(9);
    fresh.SetFocused(&source);
    EXPECT_EQ(fresh.Focused()->Spread(), 9);
}

TEST(GsButtonOuterGlowTextEffect, AssignCopiesAllSixAndCreatesThemOnBothSides) {
    GsButtonOuterGlowTextEffect src, dst;
    ConfigureRaised(src);
    // This read creates Focused alone; Sunken, Hovered, Disabled and Active are still missing in
    // the source when Assign starts.
    src.Focused()->SetOpacity(10); // one member already differs from Raised
    // A value that the copy has to overwrite: the radius must end at 3, not 9.
    dst.Raised()->SetRadius(9);
    dst.Assign(&src);

    ExpectGlow(dst.Raised(), kConfigured);
    // The source's Sunken is made during the copy and takes only the font, so the target gets
    // default glow values with a red font.
    ExpectGlow(dst.Sunken(), kNewEffect);
    EXPECT_EQ(dst.Sunken()->Font()->Color(), clRed);
    ExpectGlow(dst.Hovered(), kConfigured);
    EXPECT_EQ(dst.Disabled()->Font()->Color(), clGrayText);
    EXPECT_EQ(dst.Focused()->Opacity(), 10);
    ExpectGlow(dst.Active(), kConfigured);

    // Every member on the source side existed by the end of the copy: later changes of
    // Raised no longer reach them.
    src.Raised()->SetOpacity(1);
    // A member made only now would copy the opacity of 1 that Raised has by this point; 160 shows
    // it was made earlier.
    for (Getter g : {&GsButtonOuterGlowTextEffect::Hovered, &GsButtonOuterGlowTextEffect::Disabled,
                     &GsButtonOuterGlowTextEffect::Active}) {
        EXPECT_EQ((src.*g)()->Opacity(), 160);
        EXPECT_EQ((dst.*g)()->Opacity(), 160);
    }
}

TEST(GsButtonOuterGlowTextEffect, AssignRefusesOtherClasses) {
    GsButtonOuterGlowTextEffect set;
    GsTextRadiationEffect single;
    // A set and a single effect refuse each other in both directions, and the failed calls leave
    // Raised at its default opacity.
    EXPECT_THROW(set.Assign(&single), EInvalidCast);
    EXPECT_THROW(single.Assign(&set), EInvalidCast);
    EXPECT_EQ(set.Raised()->Opacity(), 255);
}
