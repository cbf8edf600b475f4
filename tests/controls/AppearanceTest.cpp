// State bitmap sets: fall-back lookup, change notices and copies.
#include "controls/GsButtonAppearance.h"
#include "controls/GsCheckBoxAppearance.h"
#include "platform/SysUtils.h"
#include "Skins.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Records change notices in order. The handler keeps a pointer to this object, so the tests
// declare it before the set that uses it, and it is destroyed after that set.
struct Notices {
    std::vector<std::pair<TObject*, int>> seen;
    void Changed(TObject* Sender, int Index) { seen.emplace_back(Sender, Index); }
    GsAppearanceChangeEvent Handler() { return GsAppearanceChangeEvent(this, &Notices::Changed); }
    bool Saw(int index) const {
        for (auto& s : seen)
            if (s.second == index)
                return true;
        return false;
    }
};

// Turns a face state index into its bitmap, in the order Raised, Sunken, Hovered, Disabled,
// Focused, Active. The index is not checked and must be 0 to 5.
TBitmap* StateBitmap(GsButtonAppearance& a, int index) {
    TBitmap* all[] = {a.Raised(), a.Sunken(), a.Hovered(), a.Disabled(), a.Focused(), a.Active()};
    return all[index];
}

// Gives the states named in mask (bit i = face state i) a 4 x 3 picture.
void Load(GsButtonAppearance& a, unsigned mask) {
    // Mask 5, for example, loads Raised and Hovered and leaves the other four empty.
    for (int i = 0; i < 6; ++i)
        if (mask & (1u << i))
            skins::Fill(StateBitmap(a, i), 4, 3, skins::Opaque(RGB(10 * i, 0, 0)));
}

} // namespace

TEST(ButtonAppearance, LookupFallsBackInFixedOrder) {
    constexpr unsigned R = 1, S = 2, H = 4, D = 8, F = 16, A = 32;
    struct Case {
        unsigned present;
        // An empty Sunken, Focused or Active gives way to Hovered and then to Raised; an empty
        // Hovered or Disabled goes straight to Raised. With Raised and Hovered present, Sunken
        // therefore yields 2 but Disabled 0. Raised ends each chain and is returned even when
        // empty.
        int used[6]; // for Raised, Sunken, Hovered, Disabled, Focused, Active
    } cases[] = {
        {R, {0, 0, 0, 0, 0, 0}},
        {R | H, {0, 2, 2, 0, 2, 2}},
        {R | S | D, {0, 1, 0, 3, 0, 0}},
        {R | F | A, {0, 0, 0, 0, 4, 5}},
        {R | S | H | D | F | A, {0, 1, 2, 3, 4, 5}},
        {H | D, {0, 2, 2, 3, 2, 2}}, // Raised empty: chains that reach it end empty
        {0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GsButtonAppearance a;
        Load(a, c.present);
        for (int state = 0; state < 6; ++state) {
            // Starts at a value no lookup returns, so a call that leaves it unwritten fails the
            // comparison.
            int used = -1;
            TBitmap* b = a.GetStateBitmap(0, state, used);
            EXPECT_EQ(used, c.used[state]) << "present " << c.present << " state " << state;
            EXPECT_EQ(b, StateBitmap(a, used)) << "present " << c.present << " state " << state;
        }
    }
}

TEST(ButtonAppearance, OutOfRangeStateIsRaised) {
    GsButtonAppearance a;
    Load(a, 0x3F);
    // Negative values count as out of range too. All six pictures are loaded, so the result comes
    // from the range rule and not from falling back.
    for (int state : {6, 7, 100, -1}) {
        int used = -1;
        EXPECT_EQ(a.GetStateBitmap(1, state, used), a.Raised()) << state;
        EXPECT_EQ(used, 0) << state;
    }
}

TEST(ButtonAppearance, ReportsTheIndexOfTheChangedBitmap) {
    Notices n;
    GsButtonAppearance a(n.Handler());
    for (int i = 0; i < 6; ++i) {
        n.seen.clear();
        // Loading in place, as the skin loader does.
        skins::Fill(StateBitmap(a, i), 2, 2, skins::Opaque(RGB(1, 2, 3)));
        ASSERT_FALSE(n.seen.empty()) << i;
        // One load may report more than one change, so the number is left open, but each notice
        // must carry this set and this index.
        for (auto& s : n.seen) {
            EXPECT_EQ(s.first, &a);
            EXPECT_EQ(s.second, i);
        }
    }
    n.seen.clear();
    auto pic = skins::Solid(5, 6, skins::Opaque(RGB(9, 9, 9)));
    // The setter copies the picture into the set's Disabled bitmap, so the caller still owns pic.
    a.SetDisabled(pic.get());
    EXPECT_TRUE(n.Saw(3));
    ASSERT_FALSE(n.seen.empty());
    EXPECT_EQ(n.seen.back().second, 3);
    EXPECT_EQ(a.Disabled()->Width(), 5);
    EXPECT_NE(a.Disabled(), pic.get()) << "the set keeps its own bitmap objects";
}

TEST(ButtonAppearance, AssignCopiesEveryBitmapByIndex) {
    GsButtonAppearance src;
    // Width and red differ for every index, 3 and 0 up to 8 and 100, so two swapped bitmaps would
    // show.
    for (int i = 0; i < 6; ++i)
        skins::Fill(StateBitmap(src, i), 3 + i, 2, skins::Opaque(RGB(20 * i, 7, 0)));
    Notices n;
    GsButtonAppearance dst(n.Handler());
    TBitmap* ownRaised = dst.Raised();
    dst.Assign(&src);
    // Assign fills the existing bitmaps and does not replace them, so pointers taken earlier stay
    // valid.
    EXPECT_EQ(dst.Raised(), ownRaised);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(StateBitmap(dst, i)->Width(), 3 + i);
        EXPECT_EQ(skins::PixelOf(StateBitmap(dst, i), 1, 1).r, 20 * i);
        EXPECT_TRUE(n.Saw(i)) << i;
    }
}

TEST(ButtonAppearance, AssignToAnotherClassIsRefused) {
    GsButtonAppearance a;
    Load(a, 1);
    GsCheckBoxAppearance box;
    EXPECT_THROW(box.Assign(&a), EInvalidCast);
    // The source's Raised was loaded, so an empty one here shows that nothing was copied before
    // the exception.
    EXPECT_TRUE(box.Unchecked()->Raised()->Empty());
    TBitmap plain;
    EXPECT_THROW(plain.Assign(&a), EInvalidCast);
}

// Results 0 to 5 are faces of the Unchecked set and 6 to 11 those of the Checked set. Checked with
// face 5 and only Raised present falls back inside its set to 6 + 0 = 6. Only when that chain ends
// empty does the lookup turn to Unchecked, with the face first asked for, as in the row that gives
// 3.
TEST(CheckBoxAppearance, LookupUsesCheckedOrUncheckedSet) {
    struct Case {
        const char* name;
        unsigned unchecked, checked, gray; // present face states per set
        int checkState, faceState, used;
    } cases[] = {
        {"unchecked, own picture", 0x3F, 0x3F, 0x3F, 0, 2, 2},
        {"checked, own picture", 0x3F, 0x3F, 0x3F, 1, 2, 8},
        {"checked, falls back in its set", 0x3F, 0x01, 0, 1, 5, 6},
        {"checked, empty set: unchecked picture", 0x3F, 0, 0, 1, 3, 3},
        {"grayed uses unchecked, never the Gray set", 0x3F, 0x3F, 0x3F, 2, 1, 1},
        {"unknown check state is unchecked", 0x05, 0x3F, 0, 7, 4, 2},
        {"checked, face state out of range", 0x01, 0x3F, 0, 1, 9, 6},
    };
    for (const Case& c : cases) {
        GsCheckBoxAppearance a;
        Load(*a.Unchecked(), c.unchecked);
        Load(*a.Checked(), c.checked);
        Load(*a.Gray(), c.gray);
        int used = -1;
        TBitmap* b = a.GetStateBitmap(c.checkState, c.faceState, used);
        EXPECT_EQ(used, c.used) << c.name;
        // Undoes the combined index: 8 is the Checked set's face 2.
        GsButtonAppearance* set = used >= 6 ? a.Checked() : a.Unchecked();
        EXPECT_EQ(b, StateBitmap(*set, used % 6)) << c.name;
    }
}

TEST(CheckBoxAppearance, ChangesCarryTheCombinedIndex) {
    Notices n;
    GsCheckBoxAppearance a(n.Handler());
    struct Case {
        GsButtonAppearance* set;
        int face, combined;
    } cases[] = {{a.Unchecked(), 0, 0}, {a.Unchecked(), 5, 5}, {a.Checked(), 1, 7},
                 {a.Checked(), 0, 6},   {a.Gray(), 3, 15},     {a.Gray(), 0, 12}};
    // The sets start at 0, 6 and 12, so face 3 of Gray reports 15. Gray reports its changes
    // although the lookup does not use its pictures.
    for (const Case& c : cases) {
        n.seen.clear();
        skins::Fill(StateBitmap(*c.set, c.face), 2, 2, skins::Opaque(RGB(5, 5, 5)));
        ASSERT_FALSE(n.seen.empty());
        for (auto& s : n.seen) {
            // The sender is the check box set and not the inner set that changed, so a listener
            // deals with one object only.
            EXPECT_EQ(s.first, &a);
            EXPECT_EQ(s.second, c.combined);
        }
    }
}

TEST(CheckBoxAppearance, ChildNoticeFromAnotherClassIsRefused) {
    Notices n;
    GsCheckBoxAppearance a(n.Handler());
    TBitmap stranger;
    EXPECT_THROW(a.ChildChanged(&stranger, 1), EInvalidCast);
    // The sender's class is checked before anything is passed on, so the listener hears nothing of
    // the refused call.
    EXPECT_TRUE(n.seen.empty());
}

TEST(CheckBoxAppearance, AssignCopiesAllThreeSetsIntoOwnObjects) {
    GsCheckBoxAppearance src;
    skins::Fill(src.Unchecked()->Hovered(), 3, 3, skins::Opaque(RGB(1, 0, 0)));
    skins::Fill(src.Checked()->Sunken(), 4, 4, skins::Opaque(RGB(2, 0, 0)));
    skins::Fill(src.Gray()->Active(), 5, 5, skins::Opaque(RGB(3, 0, 0)));
    Notices n;
    GsCheckBoxAppearance dst(n.Handler());
    // The inner sets also stay the same objects; Assign copies into them.
    GsButtonAppearance* ownGray = dst.Gray();
    dst.Assign(&src);
    EXPECT_EQ(dst.Gray(), ownGray);
    EXPECT_EQ(skins::PixelOf(dst.Unchecked()->Hovered(), 0, 0).r, 1);
    EXPECT_EQ(skins::PixelOf(dst.Checked()->Sunken(), 0, 0).r, 2);
    EXPECT_EQ(skins::PixelOf(dst.Gray()->Active(), 0, 0).r, 3);
    // The three loaded faces in combined numbers: Hovered is 0 + 2, Sunken 6 + 1 and Active 12 +
    // 5.
    EXPECT_TRUE(n.Saw(2));
    EXPECT_TRUE(n.Saw(7));
    EXPECT_TRUE(n.Saw(17));
}
