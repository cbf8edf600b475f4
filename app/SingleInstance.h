// One installer per machine: a named mutex in the global namespace, held for the whole run.
#pragma once
#include "platform/Handles.h"
#include "setup/ExitCodes.h"

class SingleInstance {
public:
    // Takes the machine-wide installer mutex; no file, key or window is touched.
    SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another installer holds it.
    bool Held() const { return held_; }

private:
    UniqueHandle mutex_;
    bool held_ = false;
};

// What a second start does instead of installing: the interactive one brings the running
// installer's window to the front, or, when that one shows none, says that another installation
// is in progress. Returns the exit code: RUN_ALREADY_RUNNING when silent, else 0.
int DeferToRunningInstaller(bool silent);
