// Caption margins: defaults, change notices, copies.
#include <gtest/gtest.h>
#include "controls/GsTextMargins.h"
#include "platform/SysUtils.h"
#include "tests/controls/NoticeLog.h"

// Exercises the four caption margins as plain stored numbers with one shared change handler. A
// setter reports on each call, even when the value stays the same, whereas Assign copies all four
// and reports once, on the destination. A refused Assign changes and reports nothing. Handlers are
// attached after the starting values are set where notices are counted, so the setup stays out of
// the log.
TEST(GsTextMargins, StartsAtZeroWithoutHandler) {
    GsTextMargins m;
    EXPECT_EQ(m.Left(), 0);
    EXPECT_EQ(m.Right(), 0);
    EXPECT_EQ(m.Top(), 0);
    EXPECT_EQ(m.Bottom(), 0);
    EXPECT_FALSE(static_cast<bool>(m.OnChange()));
    m.SetLeft(4); // no handler: nothing to call, nothing breaks
    EXPECT_EQ(m.Left(), 4);
}

TEST(GsTextMargins, EverySetterStoresAndReportsEvenUnchangedValues) {
    struct Case {
        const char* name;
        void (GsTextMargins::*set)(int);
        int (GsTextMargins::*get)() const;
    };
    // Member pointers let one sequence of calls run against each setter and its matching getter.
    const Case cases[] = {
        {"Left", &GsTextMargins::SetLeft, &GsTextMargins::Left},
        {"Right", &GsTextMargins::SetRight, &GsTextMargins::Right},
        {"Top", &GsTextMargins::SetTop, &GsTextMargins::Top},
        {"Bottom", &GsTextMargins::SetBottom, &GsTextMargins::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GsTextMargins m;
        NoticeLog log;
        m.SetOnChange(log.Handler());
        (m.*c.set)(7);
        EXPECT_EQ((m.*c.get)(), 7);
        (m.*c.set)(7);
        (m.*c.set)(-2);
        EXPECT_EQ((m.*c.get)(), -2);
        // The calls with 7, 7 and -2 give three notices, so the repeated 7 counts too. Negative
        // margins are stored as given.
        ASSERT_EQ(log.senders.size(), 3u);
        EXPECT_EQ(log.senders[0], &m);
        // The other three stay untouched.
        EXPECT_EQ(m.Left() + m.Right() + m.Top() + m.Bottom(), -2);
    }
}

TEST(GsTextMargins, AssignCopiesAllFourAndReportsOnceOnTheDestination) {
    GsTextMargins src, dst;
    src.SetLeft(1);
    src.SetRight(2);
    src.SetTop(3);
    src.SetBottom(4);
    NoticeLog srcLog, dstLog;
    // The source is logged as well, to show that being copied from sends no notice.
    src.SetOnChange(srcLog.Handler());
    dst.SetOnChange(dstLog.Handler());
    dst.Assign(&src);
    EXPECT_EQ(dst.Left(), 1);
    EXPECT_EQ(dst.Right(), 2);
    EXPECT_EQ(dst.Top(), 3);
    EXPECT_EQ(dst.Bottom(), 4);
    ASSERT_EQ(dstLog.senders.size(), 1u);
    EXPECT_EQ(dstLog.senders[0], &dst);
    EXPECT_TRUE(srcLog.senders.empty());
}

TEST(GsTextMargins, RefusesOtherClassesAndNull) {
    struct Other : TPersistent {};
    GsTextMargins m;
    m.SetLeft(9);
    NoticeLog log;
    m.SetOnChange(log.Handler());
    Other other;
    // The opposite direction is refused too: margins cannot be copied into an unrelated persistent
    // class.
    EXPECT_THROW(other.Assign(&m), EInvalidCast);
    EXPECT_THROW(m.Assign(&other), EInvalidCast);
    EXPECT_THROW(m.Assign(nullptr), EInvalidCast);
    EXPECT_EQ(m.Left(), 9);
    EXPECT_TRUE(log.senders.empty());
}
