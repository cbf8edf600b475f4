// Window tests that use the screen and the pointer hold this lock: CTest keeps the executables
// apart, and the named mutex also keeps tests apart when one process runs several by hand.
#pragma once
#include <windows.h>

namespace testenv {

class ScreenLock {
public:
    ScreenLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\TidepointTestScreen")) {
        if (mutex_)
            WaitForSingleObject(mutex_, 120000);
    }
    ~ScreenLock() {
        if (mutex_) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    HANDLE mutex_;
};

} // namespace testenv
