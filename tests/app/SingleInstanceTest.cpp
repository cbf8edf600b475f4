// The installer lock is owned by the installer that runs: a start that found it taken does not
// keep it taken, and one that ended without letting go leaves it free.
#include <gtest/gtest.h>

#include "app/SingleInstance.h"

#include <future>
#include <memory>
#include <thread>

namespace {

// An installer's lock taken on a thread of its own, which ends when told: letting go of it as
// an installer that ends normally does, or still owning it, as when it is killed.
class OtherInstaller {
public:
    OtherInstaller() {
        std::promise<void> ready;
        std::future<void> isReady = ready.get_future();
        thread_ = std::thread([this, &ready] {
            lock_ = std::make_unique<SingleInstance>();
            ready.set_value();
            if (release_.get_future().get())
                lock_.reset();
        });
        isReady.wait();
    }
    ~OtherInstaller() { End(true); }
    OtherInstaller(const OtherInstaller&) = delete;
    OtherInstaller& operator=(const OtherInstaller&) = delete;

    bool Held() const { return lock_->Held(); }
    // The thread ends; without release it ends owning the lock, whose handle stays open here.
    void End(bool release) {
        if (!thread_.joinable())
            return;
        release_.set_value(release);
        thread_.join();
    }

private:
    std::unique_ptr<SingleInstance> lock_;
    std::promise<bool> release_;
    std::thread thread_;
};

TEST(SingleInstanceTest, TakenWhenNoInstallerRuns) {
    SingleInstance lock;
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(lock.Abandoned());
}

TEST(SingleInstanceTest, NotTakenWhileAnotherInstallerOwnsIt) {
    OtherInstaller running;
    ASSERT_TRUE(running.Held());
    SingleInstance second;
    EXPECT_FALSE(second.Held());
}

TEST(SingleInstanceTest, AStartThatDeferredDoesNotKeepItTaken) {
    auto running = std::make_unique<OtherInstaller>();
    ASSERT_TRUE(running->Held());
    // Deferred, and still alive (showing its box).
    SingleInstance deferred;
    ASSERT_FALSE(deferred.Held());
    running.reset();
    SingleInstance third;
    EXPECT_TRUE(third.Held());
    EXPECT_FALSE(third.Abandoned());
}

TEST(SingleInstanceTest, AnInstallerEndedWithoutLettingGoLeavesItFree) {
    OtherInstaller killed;
    ASSERT_TRUE(killed.Held());
    killed.End(false);
    SingleInstance next;
    EXPECT_TRUE(next.Held());
    EXPECT_TRUE(next.Abandoned());
    OtherInstaller after;
    EXPECT_FALSE(after.Held());
}

TEST(SingleInstanceTest, ReleasedBeforeItsEndLetsTheNextOneTakeIt) {
    SingleInstance lock;
    ASSERT_TRUE(lock.Held());
    {
        OtherInstaller blocked;
        EXPECT_FALSE(blocked.Held());
    }
    lock.Release();
    OtherInstaller next;
    EXPECT_TRUE(next.Held());
}

} // namespace
