// Ownership, persistence errors and method references.
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records its own destruction in a shared log.
class Tracked : public TComponent {
public:
    Tracked(TComponent* owner, std::vector<int>* log, int id)
        : TComponent(owner), log_(log), id_(id) {}
    ~Tracked() override { log_->push_back(id_); }

private:
    std::vector<int>* log_;
    int id_;
};

} // namespace

TEST(Component, OwnerDeletesEachOwnedComponentOnce) {
    std::vector<int> log;
    auto* owner = new Tracked(nullptr, &log, 0);
    auto* a = new Tracked(owner, &log, 1);
    new Tracked(owner, &log, 2);
    new Tracked(a, &log, 3);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(a->Owner(), owner);
    delete owner;
    // Owner's destructor body first, then the owned ones last first, each once.
    EXPECT_EQ(log, (std::vector<int>{0, 2, 1, 3}));
}
