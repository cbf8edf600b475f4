// Ownership, persistence errors and method references.
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/TBrush.h"
#include "platform/TFont.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records its own destruction, and whether it saw csDestroying then, in shared logs.
class Tracked : public TComponent {
public:
    // The owner passed to TComponent takes the object into its list and deletes it later. The log
    // is only borrowed and has to outlive every object that writes to it.
    Tracked(TComponent* owner, std::vector<int>* log, int id)
        : TComponent(owner), log_(log), id_(id) {}
    ~Tracked() override {
        // The id comes first and its negative follows only if the mark is absent. The owner must
        // therefore set csDestroying before it deletes, since this body runs ahead of the base
        // destructor.
        log_->push_back(id_);
        if (!ComponentState().Contains(csDestroying))
            log_->push_back(-id_);
    }

private:
    std::vector<int>* log_;
    int id_;
};

} // namespace

TEST(Component, OwnerDeletesEachOwnedComponentOnceLastFirst) {
    std::vector<int> log;
    auto* owner = new TComponent(nullptr);
    auto* a = new Tracked(owner, &log, 1);
    new Tracked(owner, &log, 2);
    // Owned by a and not by owner, so the count below is 2.
    new Tracked(a, &log, 3);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(a->Owner(), owner);
    delete owner;
    // Last first, each once, each marked as being destroyed (no negative entry).
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
}

TEST(Component, ComponentDeletedFirstLeavesItsOwnersList) {
    std::vector<int> log;
    auto* owner = new TComponent(nullptr);
    auto* a = new Tracked(owner, &log, 1);
    auto* b = new Tracked(owner, &log, 2);
    auto* c = new Tracked(owner, &log, 3);
    // The deleted component takes itself out of the owner's list. If it stayed there, deleting the
    // owner would delete it a second time.
    delete b;
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), c);
    delete owner;
    // b's own deletion was not marked (-2): it was deleted on its own, not by the owner.
    EXPECT_EQ(log, (std::vector<int>{2, -2, 3, 1}));
}

TEST(Component, DestroyComponentsEmptiesTheOwnerAtOnce) {
    std::vector<int> log;
    TComponent owner(nullptr);
    new Tracked(&owner, &log, 1);
    new Tracked(&owner, &log, 2);
    owner.DestroyComponents();
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(Component, InsertingIntoAnotherOwnerMovesTheComponent) {
    std::vector<int> log;
    auto* first = new TComponent(nullptr);
    auto* second = new TComponent(nullptr);
    auto* a = new Tracked(first, &log, 1);
    // The component leaves its first owner before it joins the second, so it is never in two lists
    // that would both delete it.
    second->InsertComponent(a);
    EXPECT_EQ(first->ComponentCount(), 0);
    EXPECT_EQ(a->Owner(), second);
    // The old owner must no longer reach the component, so the log is still empty after this.
    delete first;
    EXPECT_TRUE(log.empty());
    delete second;
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST(Persistent, UnsupportedPairsAndNullAreRefusedWithTheClassNames) {
    TFont font;
    TBrush brush;
    struct Case {
        TPersistent* dest;
        TPersistent* source;
        const wchar_t* message;
    } cases[] = {
        {&font, &brush, L"Cannot assign a TBrush to a TFont"},
        {&brush, &font, L"Cannot assign a TFont to a TBrush"},
        {&font, nullptr, L"Cannot assign a nil to a TFont"},
    };
    // The loop goes through TPersistent pointers, so the names in the messages come from the
    // objects' real classes. A null source is reported as nil.
    for (const Case& c : cases) {
        try {
            c.dest->Assign(c.source);
            ADD_FAILURE() << "no exception for " << testing::PrintToString(c.message);
        } catch (const EInvalidCast& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // Nothing was copied by the refused calls.
    EXPECT_EQ(font.Name(), L"Tahoma");
    // Both values are still the defaults a new font and a new brush start with.
    EXPECT_EQ(brush.Color(), clWhite);
}

namespace {

struct Listener {
    std::vector<TObject*> senders;
    int sum = 0;
    void Notify(TObject* Sender) { senders.push_back(Sender); }
    void Mouse(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        // Each argument gets its own decimal places, so a swapped or lost one shows in the sum.
        // The middle button with Shift at (3, 4) gives 2000 + 100 + 30 + 4.
        sum = Button * 1000 + (Shift.Contains(ssShift) ? 100 : 0) + X * 10 + Y;
    }
    void Other(TObject*) {}
};

} // namespace

TEST(Method, CallsTheBoundMemberOfTheBoundObject) {
    Listener a, b;
    TObject sender;
    TNotifyEvent empty;
    EXPECT_FALSE(empty);
    empty(&sender); // an empty reference does nothing

    TNotifyEvent onA(&a, &Listener::Notify);
    TNotifyEvent onB(&b, &Listener::Notify);
    ASSERT_TRUE(onA);
    onA(&sender);
    // A null sender is passed on like any other; only an empty reference skips the call.
    onA(nullptr);
    EXPECT_EQ(a.senders, (std::vector<TObject*>{&sender, nullptr}));
    EXPECT_TRUE(b.senders.empty());

    TMouseEvent mouse(&b, &Listener::Mouse);
    mouse(&sender, mbMiddle, TShiftState{ssShift}, 3, 4);
    EXPECT_EQ(b.sum, 2000 + 100 + 34);

    // Two references are equal when both the object and the member match. Changing either one
    // makes them differ.
    EXPECT_EQ(onA, TNotifyEvent(&a, &Listener::Notify));
    EXPECT_NE(onA, onB);
    EXPECT_NE(onA, TNotifyEvent(&a, &Listener::Other));
    EXPECT_NE(onA, empty);
}

namespace {

// As the first base it pushes Base away from the start of Derived, and its value shows whether a
// call has written to the wrong part of the object.
struct Padding {
    virtual ~Padding() = default;
    int pad = 7;
};
struct Base {
    virtual ~Base() = default;
    int seen = 0;
    void Handle(TObject*) { ++seen; }
};
// The handler's class is a second base: the object pointer must be adjusted to it.
struct Derived : Padding, Base {};

} // namespace

TEST(Method, BindsAMethodOfABaseClass) {
    Derived d;
    TNotifyEvent e(&d, &Base::Handle);
    e(nullptr);
    e(nullptr);
    EXPECT_EQ(d.seen, 2);
    EXPECT_EQ(d.pad, 7);
    // The stored pointer is that of the Base part, not of the whole object. Unadjusted, the
    // handler would count in memory that belongs to Padding.
    EXPECT_EQ(e.Object(), static_cast<Base*>(&d));
}

TEST(Set, IncludeExcludeAndContains) {
    TShiftState s{ssLeft, ssCtrl};
    EXPECT_TRUE(s.Contains(ssLeft));
    EXPECT_TRUE(s.Contains(ssCtrl));
    EXPECT_FALSE(s.Contains(ssRight));
    // These operators change the set itself, unlike the usual shifts, which return a new value.
    s << ssRight;
    s >> ssLeft;
    EXPECT_EQ(s, (TShiftState{ssCtrl, ssRight}));
    // Equality needs the same members; a set that is merely contained in the other is not equal.
    EXPECT_FALSE(s == TShiftState{ssCtrl});
}
