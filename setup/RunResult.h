// What an install run recorded, and the one place its result is decided from it.
#pragma once
#include "setup/ExitCodes.h"

struct RunRecord {
    // A package failed, a suitable one was left out, or a step of the end failed.
    bool Failed = false;
    // A setup ended with 1618: another installation was in progress.
    bool AnotherInstallation = false;
    // A setup succeeded but asked for a restart.
    bool RestartRequired = false;
    // A stop was asked for before the run reached its end message.
    bool Stopped = false;
};

// RUN_CANCELLED for a stopped run, whatever else happened; else RUN_FAILED for any failure;
// else RUN_ALREADY_RUNNING when a setup found another installation in progress; else
// RUN_RESTART_REQUIRED when one asked for a restart; else RUN_SUCCEEDED.
int DecideRunResult(const RunRecord& record);
