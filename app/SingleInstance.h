// One installer per machine: a named mutex in the global namespace, owned by the installer that
// runs for as long as it runs.
#pragma once
#include "platform/Handles.h"
#include "setup/ExitCodes.h"

class SingleInstance {
public:
    // Takes the machine-wide installer mutex; no file, key or window is touched. A mutex left
    // by an installer that ended without releasing it (killed, say) is free and taken.
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another installer holds it.
    bool Held() const { return held_; }
    // True when it was taken over from an installer that ended without releasing it.
    bool Abandoned() const { return abandoned_; }
    // Gives it up before this installer defers to another one, so the next installer is not
    // kept waiting by a box this one shows. Called on the thread that took it.
    void Release();

private:
    UniqueHandle mutex_;
    bool held_ = false;
    bool owned_ = false;
    bool abandoned_ = false;
};

// What a second start does instead of installing: the interactive one brings the running
// installer's window to the front, or, when that one shows none, says that another installation
// is in progress. Returns the exit code: RUN_ALREADY_RUNNING when silent, else 0.
int DeferToRunningInstaller(bool silent);

// Once the run log is open: logs a lock taken over from an installer that ended without
// releasing it, and makes sure no setup started by an earlier installer still runs. When one
// does, the lock is released, the reason logged and, with a window, said; the start installs
// nothing and ends with exitCode (RUN_ALREADY_RUNNING when silent, else 0). False then.
bool BeginTurn(SingleInstance& running, bool silent, int& exitCode);
