// The owning pointer keeps exactly the references it says it holds.
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The counter belongs to the test, so it can be read after the object is gone.
class Counted : public engine::Ref {
public:
    explicit Counted(int* deaths) : _deaths(deaths) {}
    ~Counted() override { ++*_deaths; }

private:
    int* _deaths;
};

TEST(RefPtr, AdoptTakesTheCallersReferenceAndSharingAddsOne) {
    int deaths = 0;
    {
        // A new object starts with a count of 1, which adoptRef takes over as it is. Building a
        // RefPtr from the plain pointer adds one, and a move hands that one on, so the count stays
        // at 2.
        auto owner = engine::adoptRef(new Counted(&deaths));
        EXPECT_EQ(owner->getReferenceCount(), 1u);
        engine::RefPtr<Counted> shared(owner.get());
        EXPECT_EQ(owner->getReferenceCount(), 2u);
        engine::RefPtr<Counted> moved(std::move(shared));
        EXPECT_FALSE(shared);
        EXPECT_EQ(owner->getReferenceCount(), 2u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, ResetToTheObjectItHoldsKeepsItAlive) {
    int deaths = 0;
    auto owner = engine::adoptRef(new Counted(&deaths));
    // Releasing the old object before retaining the new one would destroy it here, as both are the
    // same and this is the last reference.
    owner.reset(owner.get());
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    const engine::RefPtr<Counted>& same = owner;
    owner = same;
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    owner = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, LeakHandsTheReferenceBack) {
    int deaths = 0;
    auto owner = engine::adoptRef(new Counted(&deaths));
    // The pointer gives up its reference without releasing it, so the caller now owes the
    // release().
    Counted* raw = owner.leak();
    EXPECT_FALSE(owner);
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    raw->release();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
