// Caption effects per check state: lazy copies of Unchecked, lookup, notices, copies.
#include <gtest/gtest.h>
#include "controls/GsCheckBoxOuterGlowTextEffect.h"
#include "controls/GsOuterGlowTextEffectPainter.h"
#include "platform/SysUtils.h"
#include "platform/TFont.h"
#include "tests/controls/NoticeLog.h"

namespace {

// Order matters: Hovered is first read after Raised has its radius and red font, so it inherits
// radius 3 before getting its own opacity and blue font. The remaining members are not made here.
void ConfigureUnchecked(GsCheckBoxOuterGlowTextEffect& set) {
    GsButtonOuterGlowTextEffect* u = set.Unchecked();
    u->Raised()->SetRadius(3);
    u->Raised()->Font()->SetColor(clRed);
    u->Hovered()->SetOpacity(100);
    u->Hovered()->Font()->SetColor(clBlue);
}

} // namespace

TEST(GsCheckBoxOuterGlowTextEffect, CheckStateLookupCreatesAndUsesTheRightSet) {
    struct Case {
        int checkState;
        const char* want; // "unchecked", "checked", "grayed"
    };
    // Only 1 and 2 have sets of their own; any other value, negative ones included, is treated as
    // unchecked.
    const Case cases[] = {{0, "unchecked"}, {1, "checked"},   {2, "grayed"},
                          {3, "unchecked"}, {5, "unchecked"}, {-1, "unchecked"}};
    for (const Case& c : cases) {
        // Raised, Hovered, Disabled and an index out of range, which falls back to Raised inside
        // the chosen set.
        for (int face : {0, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << "check " << c.checkState << " face " << face);
            // New for each pair, so the lookup below has to create the checked or grayed set
            // itself, before the getters are called.
            GsCheckBoxOuterGlowTextEffect set;
            ConfigureUnchecked(set);
            GsOuterGlowTextEffectPainter* p = set.GetStatePainter(c.checkState, face);
            GsButtonOuterGlowTextEffect* want = std::string(c.want) == "checked"  ? set.Checked()
                                                : std::string(c.want) == "grayed" ? set.Grayed()
                                                                                  : set.Unchecked();
            // A button set ignores the check state it is given, so 0 serves for all three.
            EXPECT_EQ(p, want->GetStatePainter(0, face));
        }
    }
}

TEST(GsCheckBoxOuterGlowTextEffect, CheckedIsAFullCopyAndGrayedGreysOnlyItsRaisedFont) {
    GsCheckBoxOuterGlowTextEffect set;
    ConfigureUnchecked(set);
    GsButtonOuterGlowTextEffect* checked = set.Checked();
    EXPECT_NE(checked, set.Unchecked());
    // Raised and Hovered are checked apart because they differ: a copy that took only Raised would
    // show red and full opacity on Hovered.
    EXPECT_EQ(checked->Raised()->Radius(), 3u);
    EXPECT_EQ(checked->Raised()->Font()->Color(), clRed);
    EXPECT_EQ(checked->Hovered()->Opacity(), 100);
    EXPECT_EQ(checked->Hovered()->Font()->Color(), clBlue);

    GsButtonOuterGlowTextEffect* grayed = set.Grayed();
    // Greying touches the Raised font alone, after the copy. Disabled keeps the system grey it
    // already had in the copied set, which is a different colour constant.
    EXPECT_EQ(grayed->Raised()->Font()->Color(), clGray);
    EXPECT_EQ(grayed->Raised()->Radius(), 3u);
    EXPECT_EQ(grayed->Hovered()->Font()->Color(), clBlue) << "other states keep Unchecked's";
    EXPECT_EQ(grayed->Disabled()->Font()->Color(), clGrayText);
    EXPECT_EQ(set.Unchecked()->Raised()->Font()->Color(), clRed);

    // The copy created Unchecked's members: they no longer follow its Raised.
    set.Unchecked()->Raised()->SetRadius(8);
    // Active was never read by the test itself; the radius of 3 shows that copying the set made it
    // before Raised went to 8.
    EXPECT_EQ(set.Unchecked()->Active()->Radius(), 3u);
    EXPECT_EQ(set.Checked()->Raised()->Radius(), 3u);
}

TEST(GsCheckBoxOuterGlowTextEffect, NoticesClimbToTheCheckBoxSet) {
    NoticeLog log;
    GsCheckBoxOuterGlowTextEffect set(log.Handler());
    GsButtonOuterGlowTextEffect* grayed = set.Grayed(); // creation copies report too
    // Only asks for some notice, since the number sent while a whole set is copied is not fixed
    // here.
    EXPECT_GT(log.Count(), 0u);
    log.senders.clear();
    set.Unchecked()->Raised()->SetOpacity(3);
    // Sunken already exists because the copy filled all six members. If this read had to create
    // it, a third notice would arrive.
    grayed->Sunken()->SetSpread(4);
    ASSERT_EQ(log.Count(), 2u);
    // The effect reports to its button set, which reports on to the check box set; the handler
    // must see just the outermost one as sender.
    EXPECT_EQ(log.senders[0], &set);
    EXPECT_EQ(log.senders[1], &set);
}

TEST(GsCheckBoxOuterGlowTextEffect, SettersAndAssign) {
    GsCheckBoxOuterGlowTextEffect set;
    GsButtonOuterGlowTextEffect* checked = set.Checked();
    checked->Raised()->SetOpacity(50);
    // Passing the set's own member has to leave both the object and its opacity of 50 as they
    // were.
    set.SetChecked(checked);
    EXPECT_EQ(set.Checked(), checked);
    EXPECT_EQ(checked->Raised()->Opacity(), 50);

    GsButtonOuterGlowTextEffect source;
    source.Raised()->SetRadius(7);
    for (auto setter :
         {&GsCheckBoxOuterGlowTextEffect::SetUnchecked, &GsCheckBoxOuterGlowTextEffect::SetChecked,
          &GsCheckBoxOuterGlowTextEffect::SetGrayed})
        (set.*setter)(&source);
    EXPECT_EQ(set.Unchecked()->Raised()->Radius(), 7u);
    EXPECT_EQ(set.Checked()->Raised()->Radius(), 7u);
    EXPECT_EQ(set.Grayed()->Raised()->Radius(), 7u);
    // Still the pointer read at the start: setters copy values into the member, so pointers held
    // by callers stay valid.
    EXPECT_EQ(set.Checked(), checked);
    EXPECT_THROW(set.SetGrayed(nullptr), EInvalidCast);

    GsCheckBoxOuterGlowTextEffect src, dst;
    ConfigureUnchecked(src);
    // Makes Grayed in the source but leaves Checked unread, so Assign meets one existing member
    // and one it has to create from Unchecked.
    src.Grayed()->Raised()->SetOffsetY(6);
    dst.Assign(&src);
    EXPECT_EQ(dst.Unchecked()->Hovered()->Opacity(), 100);
    EXPECT_EQ(dst.Checked()->Raised()->Font()->Color(), clRed);
    EXPECT_EQ(dst.Grayed()->Raised()->OffsetY(), 6);
    EXPECT_EQ(dst.Grayed()->Raised()->Font()->Color(), clGray);

    GsButtonOuterGlowTextEffect buttonSet;
    // Both classes hold caption effects, yet neither accepts the other as a source.
    EXPECT_THROW(dst.Assign(&buttonSet), EInvalidCast);
    EXPECT_THROW(buttonSet.Assign(&dst), EInvalidCast);
}
