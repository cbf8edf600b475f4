// For tests that hold one decode of the decoding ahead: a release run on a thread of its own
// once a take waits for a decode in progress.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "imaging/SkinPrefetch.h"

namespace prefetchtest {

// Bounds the waits that only a fault makes endless, so that it fails the test, not hangs it.
constexpr DWORD FAULT_GUARD_MS = 20000;

// Waits until the prefetch's counts are as done says; false when the fault guard runs out first.
inline bool WaitForCounts(const std::function<bool(const SkinPrefetch::Counts&)>& done) {
    for (DWORD waited = 0; !done(SkinPrefetch::CurrentCounts()); ++waited) {
        if (waited >= FAULT_GUARD_MS)
            return false;
        Sleep(1);
    }
    return true;
}

// Waits until the workers have decoded count files.
inline bool WaitForDecodes(int count) {
    return WaitForCounts([count](const SkinPrefetch::Counts& c) { return c.decoded >= count; });
}

// Runs release once a take waits for a decode (or, should none ever wait, once the fault guard
// runs out), keeping how many takes had been served by then. Joined when it goes.
class ReleaseWhenATakeWaits {
public:
    explicit ReleaseWhenATakeWaits(std::function<void()> release)
        : thread_([this, release] {
              WaitForCounts([](const SkinPrefetch::Counts& c) { return c.waited > 0; });
              takenBefore_ = SkinPrefetch::CurrentCounts().taken;
              release();
          }) {}
    ~ReleaseWhenATakeWaits() { thread_.join(); }
    ReleaseWhenATakeWaits(const ReleaseWhenATakeWaits&) = delete;
    ReleaseWhenATakeWaits& operator=(const ReleaseWhenATakeWaits&) = delete;

    // The takes served before the release; -1 before it.
    int TakenBefore() const { return takenBefore_; }

private:
    std::atomic<int> takenBefore_{-1};
    std::thread thread_;
};

} // namespace prefetchtest
