// The run's result from what the run recorded.
#include <gtest/gtest.h>
#include "setup/RunResult.h"

TEST(RunResult, DecidedFromTheRecordInOneOrder) {
    // The rows fix the precedence: Stopped beats Failed, which beats AnotherInstallation, which
    // beats RestartRequired. With the first three flags set and Stopped clear, the result is
    // RUN_FAILED; setting Stopped too makes it RUN_CANCELLED.
    struct Case {
        bool failed, another, restart, stopped;
        int result;
    } cases[] = {
        {false, false, false, false, RUN_SUCCEEDED},
        {false, false, true, false, RUN_RESTART_REQUIRED},
        {false, true, false, false, RUN_ALREADY_RUNNING},
        {false, true, true, false, RUN_ALREADY_RUNNING},
        {true, false, false, false, RUN_FAILED},
        {true, true, true, false, RUN_FAILED},
        {false, false, false, true, RUN_CANCELLED},
        {false, false, true, true, RUN_CANCELLED},
        {false, true, false, true, RUN_CANCELLED},
        {true, true, true, true, RUN_CANCELLED},
    };
    for (const auto& c : cases) {
        RunRecord r;
        r.Failed = c.failed;
        r.AnotherInstallation = c.another;
        r.RestartRequired = c.restart;
        r.Stopped = c.stopped;
        // The flags are streamed in column order, so a failing row names itself: 0110 is another
        // and restart.
        EXPECT_EQ(DecideRunResult(r), c.result) << c.failed << c.another << c.restart << c.stopped;
    }
}
