#include "setup/RunResult.h"

int DecideRunResult(const RunRecord& record) {
    if (record.Stopped)
        return RUN_CANCELLED;
    if (record.Failed)
        return RUN_FAILED;
    if (record.AnotherInstallation)
        return RUN_ALREADY_RUNNING;
    return record.RestartRequired ? RUN_RESTART_REQUIRED : RUN_SUCCEEDED;
}
