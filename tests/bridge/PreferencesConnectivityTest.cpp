/*
 * Checks how preference and network changes reported by the host reach listeners in the engine. A
 * dispatch call may come from any thread and only queues the news; the callbacks run during a
 * later app.frames call, in the order of posting. Both managers are singletons that outlive a
 * single test, so the fixture takes off the listeners and the log sink afterwards. A test that
 * registers a preference listener must therefore also add it to registered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bridge/ConnectivityManager.h"
#include "bridge/SharedPreferences.h"
#include "engine/base/Log.h"
#include "support/HeadlessApp.h"

namespace {

using nimbus_test::HeadlessApp;

struct Recorded {
    std::vector<std::string> events;
    // The callback holds this, so the Recorded object must stay where it is and outlive every
    // frame that can deliver to the listener. The who prefix tells listeners apart in the shared
    // list: "home" hearing update_version gives "home:update_version".
    OnSharedPreferenceChangeListener* listen(const std::string& who) {
        auto* listener = OnSharedPreferenceChangeListener::create();
        listener->setCallback([this, who](const std::string& key) { events.push_back(who + ":" + key); });
        SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(listener);
        return listener;
    }
};

class BridgeTest : public ::testing::Test {
protected:
    // Callbacks left behind would point at locals of a finished test and would fire in the next
    // one.
    void TearDown() override {
        for (auto* listener : registered) {
            SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(listener);
        }
        ConnectivityManager::getInstance()->setOnNetworkStateChangeListener(nullptr);
        engine::setLogSink(nullptr);
    }
    HeadlessApp app;
    std::vector<OnSharedPreferenceChangeListener*> registered;
};

TEST_F(BridgeTest, PreferenceChangeReachesListenersInRegistrationOrderOnTheNextFrame) {
    Recorded recorded;
    registered.push_back(recorded.listen("home"));
    registered.push_back(recorded.listen("settings"));
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });

    SharedPreferences::getInstance()->dispatchChange("update_version");
    EXPECT_TRUE(recorded.events.empty()) << "delivered before the next frame";
    app.frames(1);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"home:update_version", "settings:update_version"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "SharedPreferences::dispatchChange key: update_version ");
}

TEST_F(BridgeTest, UnregisteringRemovesOneOccurrenceAndUnknownListenersAreIgnored) {
    Recorded recorded;
    auto* twice = recorded.listen("a");
    // The listener is now registered twice, since listen() did it once already. Removing the
    // stranger changes nothing and removing twice takes off one entry, so a single "a:k" arrives.
    // TearDown removes the entry that is left.
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(twice);
    registered.push_back(twice);
    auto* stranger = OnSharedPreferenceChangeListener::create();
    SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(stranger);
    SharedPreferences::getInstance()->unregisterOnSharedPreferenceChangeListener(twice);

    SharedPreferences::getInstance()->dispatchChange("k");
    app.frames(1);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"a:k"}));
}

TEST_F(BridgeTest, ChangeWithNoListenerHasNoEffectBeyondTheLog) {
    // The count is compared with its own starting value, so the test does not assume an empty
    // singleton.
    size_t before = SharedPreferences::getInstance()->getListenerCount();
    SharedPreferences::getInstance()->dispatchChange("main_data");
    app.frames(1);
    EXPECT_EQ(SharedPreferences::getInstance()->getListenerCount(), before);
}

TEST_F(BridgeTest, NetworkStateIsStoredWithoutListenerAndTwoReportsInOneFrameArriveInOrder) {
    auto* connectivity = ConnectivityManager::getInstance();
    connectivity->dispatchNetworkStateChange(true);
    app.frames(1);
    EXPECT_TRUE(connectivity->isConnected());

    std::vector<bool> seen;
    connectivity->setOnNetworkStateChangeListener([&](bool connected) { seen.push_back(connected); });
    connectivity->dispatchNetworkStateChange(false);
    // Both reports wait for the same frame. They must not be merged into the last state: the
    // listener sees false and then true, and isConnected() ends on true.
    connectivity->dispatchNetworkStateChange(true);
    app.frames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(connectivity->isConnected());
}

TEST_F(BridgeTest, NotificationsFromManyHostThreadsAllArriveInOrderPerThread) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 10000;
    std::vector<std::vector<int>> received(kThreads);
    auto* listener = OnSharedPreferenceChangeListener::create();
    // The key carries thread and sequence number: "3|17" appends 17 to received[3]. No lock is
    // needed because delivery happens inside app.frames, on the test's own thread.
    listener->setCallback([&](const std::string& key) {
        size_t bar = key.find('|');
        received[std::stoi(key.substr(0, bar))].push_back(std::stoi(key.substr(bar + 1)));
    });
    SharedPreferences::getInstance()->registerOnSharedPreferenceChangeListener(listener);
    registered.push_back(listener);
    engine::setLogSink([](const std::string&) {});  // 80,000 log lines are not the point here

    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &finished] {
            for (int i = 0; i < kPerThread; ++i) {
                SharedPreferences::getInstance()->dispatchChange(std::to_string(t) + "|" + std::to_string(i));
            }
            // Counted only after the thread's last post, so once the total reaches kThreads
            // nothing more will be queued.
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kThreads) app.frames(1);  // frames run while the hosts post
    for (auto& thread : threads) thread.join();
    // Posts made after the loop's last frame began may still be waiting, and this frame delivers
    // them.
    app.frames(1);

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        // Order is promised within one thread only; how the threads interleave is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}

}  // namespace
