// The accessible objects' answers to questions they cannot answer: no place for the answer,
// a child id they do not have, a window whose content is gone. Whatever the answer, what the
// caller's out pointer points at is cleared first, so a caller never frees what it did not get.
#include "platform/AccessibleObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "tests/support/AccessibleKit.h"

namespace {

using testenv::ChildId;

// A hidden window and the objects of its client area, holding one static text.
class AccessibleObjectTest : public ::testing::Test {
protected:
    // Builds the window first, then the source over it, then the object over the source, since
    // each step takes the one before. If the window cannot be made, the assertion ends SetUp and
    // googletest skips the test body, but TearDown still runs.
    void SetUp() override {
        // WS_POPUP without WS_VISIBLE keeps the window off the screen. It has no border or caption
        // and sits at 0,0, so its client coordinates equal screen coordinates.
        window_ = CreateWindowExW(0, L"STATIC", L"Questions", WS_POPUP, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        // The content comes from a callback that returns a fresh list with one element, so 1 is
        // the only child id that names an element in these tests.
        source_ = std::make_shared<AccessibleSource>(window_, [] {
            AccessibleElement text;
            text.Role = ROLE_SYSTEM_STATICTEXT;
            text.Name = L"text";
            // In a 200 x 100 window this rectangle holds the point 20,20 that the hit tests use.
            text.Bounds = TRect(10, 10, 90, 30);
            return std::vector<AccessibleElement>{text};
        });
        object_ = NewAccessibleObject(source_);
    }
    // Both checks are needed because SetUp may have stopped before the window or the object
    // existed. The object is released while its window is still there.
    void TearDown() override {
        if (object_)
            object_->Release();
        if (window_)
            DestroyWindow(window_);
    }

    HWND window_ = nullptr;
    // Kept beside the object so that a test can detach the content while the object is still held.
    std::shared_ptr<AccessibleSource> source_;
    // A raw COM pointer: the fixture owns one reference, given back in TearDown.
    IAccessible* object_ = nullptr;
};

using Question = std::function<HRESULT(IAccessible*)>;

TEST_F(AccessibleObjectTest, EveryQuestionWithoutAPlaceForTheAnswerIsRefused) {
    const VARIANT self = ChildId(CHILDID_SELF);
    // The starting values of 7 show whether a refused location call wrote anything: untouched, x,
    // y and h add up to 21. In that call only the width has no place.
    long x = 7, y = 7, h = 7, topic = 0;
    const std::pair<const char*, Question> questions[] = {
        {"parent", [](IAccessible* a) { return a->get_accParent(nullptr); }},
        {"child count", [](IAccessible* a) { return a->get_accChildCount(nullptr); }},
        {"child", [](IAccessible* a) { return a->get_accChild(ChildId(1), nullptr); }},
        {"name", [&](IAccessible* a) { return a->get_accName(self, nullptr); }},
        {"value", [&](IAccessible* a) { return a->get_accValue(self, nullptr); }},
        {"description", [&](IAccessible* a) { return a->get_accDescription(self, nullptr); }},
        {"role", [&](IAccessible* a) { return a->get_accRole(self, nullptr); }},
        {"state", [&](IAccessible* a) { return a->get_accState(self, nullptr); }},
        {"help", [&](IAccessible* a) { return a->get_accHelp(self, nullptr); }},
        {"help topic", [&](IAccessible* a) { return a->get_accHelpTopic(nullptr, self, &topic); }},
        {"shortcut", [&](IAccessible* a) { return a->get_accKeyboardShortcut(self, nullptr); }},
        {"focus", [](IAccessible* a) { return a->get_accFocus(nullptr); }},
        {"selection", [](IAccessible* a) { return a->get_accSelection(nullptr); }},
        {"default action", [&](IAccessible* a) { return a->get_accDefaultAction(self, nullptr); }},
        {"location", [&](IAccessible* a) { return a->accLocation(&x, &y, nullptr, &h, self); }},
        {"navigation",
         [&](IAccessible* a) { return a->accNavigate(NAVDIR_FIRSTCHILD, self, nullptr); }},
        {"hit test", [](IAccessible* a) { return a->accHitTest(20, 20, nullptr); }},
    };
    for (const auto& [what, ask] : questions)
        EXPECT_EQ(ask(object_), E_POINTER) << what;
    EXPECT_EQ(x + y + h, 21) << "a location without all its places leaves the others alone";
}

// What a question answered: its result, and whether the answer's place was cleared.
struct Asked {
    HRESULT result;
    // How this is judged depends on the answer's type: VT_EMPTY for a variant, null for a text or
    // object, 0 for numbers.
    bool cleared;
};

// Each asks with its out pointer holding something left over from before.
Asked WithVariant(const std::function<HRESULT(VARIANT*)>& ask) {
    // Starts as a child id, so vt is VT_EMPTY afterwards only if the question reset it. Nothing is
    // freed here, so this suits questions expected to give no answer.
    VARIANT v = ChildId(7);
    const HRESULT hr = ask(&v);
    return {hr, v.vt == VT_EMPTY};
}
Asked WithText(const std::function<HRESULT(BSTR*)>& ask) {
    // An ordinary array, not a string from SysAllocString, so the question must overwrite the
    // pointer without freeing what it held.
    wchar_t left[] = L"left over";
    BSTR b = left;
    const HRESULT hr = ask(&b);
    return {hr, b == nullptr};
}
Asked WithObject(const std::function<HRESULT(IDispatch**)>& ask) {
    // The address of a plain int stands in for a stale interface pointer. It is only compared with
    // null; calling or releasing through it would be invalid.
    int left = 0;
    IDispatch* d = reinterpret_cast<IDispatch*>(&left);
    const HRESULT hr = ask(&d);
    return {hr, d == nullptr};
}
Asked WithCount(const std::function<HRESULT(long*)>& ask) {
    long n = 7;
    const HRESULT hr = ask(&n);
    return {hr, n == 0};
}
// All four numbers must become 0; a single 7 left behind counts as not cleared.
Asked WithLocation(const std::function<HRESULT(long*, long*, long*, long*)>& ask) {
    long x = 7, y = 7, w = 7, h = 7;
    const HRESULT hr = ask(&x, &y, &w, &h);
    return {hr, x == 0 && y == 0 && w == 0 && h == 0};
}

// A question asked, what it answered and what it should have.
struct Case {
    const char* what;
    // Already filled in when the list is built, so every question of a list has been asked before
    // ExpectCleared compares the first one.
    Asked asked;
    HRESULT result;
};

// Uses EXPECT rather than ASSERT, so one wrong answer does not hide those after it.
void ExpectCleared(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(c.asked.result, c.result) << c.what;
        EXPECT_TRUE(c.asked.cleared) << c.what << ": the answer's place was not cleared";
    }
}

TEST_F(AccessibleObjectTest, AChildItDoesNotHaveClearsTheAnswer) {
    IAccessible* a = object_;
    // The window has one element, so 99 is far beyond its child ids. Help gives S_FALSE even for
    // this id, where the other questions that take it give E_INVALIDARG.
    const VARIANT none = ChildId(99);
    ExpectCleared({
        {"child", WithObject([&](auto o) { return a->get_accChild(none, o); }), E_INVALIDARG},
        {"name", WithText([&](auto t) { return a->get_accName(none, t); }), E_INVALIDARG},
        {"value", WithText([&](auto t) { return a->get_accValue(none, t); }), E_INVALIDARG},
        {"description", WithText([&](auto t) { return a->get_accDescription(none, t); }),
         E_INVALIDARG},
        {"role", WithVariant([&](auto v) { return a->get_accRole(none, v); }), E_INVALIDARG},
        {"state", WithVariant([&](auto v) { return a->get_accState(none, v); }), E_INVALIDARG},
        {"location", WithLocation([&](auto x, auto y, auto w, auto h) {
             return a->accLocation(x, y, w, h, none);
         }),
         E_INVALIDARG},
        {"navigation", WithVariant([&](auto v) { return a->accNavigate(NAVDIR_NEXT, none, v); }),
         E_INVALIDARG},
        // Questions without a child id, and those no element has an answer to.
        {"help", WithText([&](auto t) { return a->get_accHelp(none, t); }), S_FALSE},
        {"selection", WithVariant([&](auto v) { return a->get_accSelection(v); }), S_FALSE},
        {"hit test outside", WithVariant([&](auto v) { return a->accHitTest(-5000, -5000, v); }),
         S_FALSE},
    });
}

TEST_F(AccessibleObjectTest, AWindowWhoseContentIsGoneClearsTheAnswer) {
    IAccessible* a = object_;
    const VARIANT self = ChildId(CHILDID_SELF);
    // Asking for the count first proves that the object did answer, so the results below come from
    // the detaching and not from a faulty setup.
    long count = 0;
    ASSERT_EQ(a->get_accChildCount(&count), S_OK);
    ASSERT_EQ(count, 1) << "answers while the content is there";
    // Only the content goes: the window still exists and the fixture still holds its reference.
    // From here even child 1, valid until now, gives the disconnected result.
    source_->Detach();
    const HRESULT gone = RPC_E_DISCONNECTED;
    ExpectCleared({
        {"parent", WithObject([&](auto o) { return a->get_accParent(o); }), gone},
        {"child count", WithCount([&](auto n) { return a->get_accChildCount(n); }), gone},
        {"child", WithObject([&](auto o) { return a->get_accChild(ChildId(1), o); }), gone},
        {"name", WithText([&](auto t) { return a->get_accName(self, t); }), gone},
        {"role", WithVariant([&](auto v) { return a->get_accRole(self, v); }), gone},
        {"focus", WithVariant([&](auto v) { return a->get_accFocus(v); }), gone},
        {"location", WithLocation([&](auto x, auto y, auto w, auto h) {
             return a->accLocation(x, y, w, h, self);
         }),
         gone},
        {"navigation",
         WithVariant([&](auto v) { return a->accNavigate(NAVDIR_FIRSTCHILD, self, v); }), gone},
        {"hit test", WithVariant([&](auto v) { return a->accHitTest(20, 20, v); }), gone},
    });
}

} // namespace
