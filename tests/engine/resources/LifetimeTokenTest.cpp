/*
 * Checks that callbacks wrapped by a token's guard() run while the token lives and do nothing once
 * it is destroyed or invalidated. The tests wrap lambdas that change local variables, end or copy
 * the token, then call the wrapper and read the locals and weak handles to see whether the body
 * ran.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/LifetimeToken.h"

using engine::LifetimeToken;

TEST(LifetimeTokenTest, GuardedCallbackRunsOnlyWhileTheOwnerLives) {
    int calls = 0;
    std::string seen;
    auto owner = std::make_unique<LifetimeToken>();
    // std::function needs a copyable callable, and both arguments have to pass through the wrapper
    // unchanged.
    std::function<void(int, const std::string&)> callback =
        owner->guard([&](int n, const std::string& text) { calls += n, seen = text; });
    LifetimeToken::Weak weak = owner->weak();

    callback(2, "alive");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, "alive");
    EXPECT_FALSE(weak.expired());

    owner.reset();
    callback(5, "dead");
    EXPECT_EQ(calls, 2) << "a callback of a destroyed owner must be dropped";
    EXPECT_EQ(seen, "alive");
    EXPECT_TRUE(weak.expired());
}

TEST(LifetimeTokenTest, InvalidateDropsEarlierCallbacksButNotLaterOnes) {
    LifetimeToken token;
    int early = 0, late = 0;
    auto before = token.guard([&] { ++early; });
    LifetimeToken::Weak weakBefore = token.weak();
    // The token object itself lives on: handles taken so far expire, while the guard made next
    // works again.
    token.invalidate();
    auto after = token.guard([&] { ++late; });
    before();
    after();
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(weakBefore.expired());
    EXPECT_FALSE(token.weak().expired());
}

TEST(LifetimeTokenTest, CopiesAreIndependentOwners) {
    // An owner copied with its token must not keep the original's callbacks alive, nor end them.
    auto original = std::make_unique<LifetimeToken>();
    int calls = 0;
    auto callback = original->guard([&] { ++calls; });
    LifetimeToken copy(*original);
    LifetimeToken assigned;
    // Copy construction and assignment take separate paths, so both run before the original goes.
    assigned = *original;
    original.reset();
    callback();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(copy.weak().expired());
    EXPECT_FALSE(assigned.weak().expired());
}

TEST(LifetimeTokenTest, DefaultWeakHandleIsExpired) {
    LifetimeToken::Weak nothing;
    EXPECT_TRUE(nothing.expired());
}
