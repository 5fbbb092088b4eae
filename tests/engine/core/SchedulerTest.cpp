/*
 * Drives timers and main-thread tasks by calling the director's main loop with a fixed frame time,
 * so results are exact frame numbers and no real time passes. Callbacks write into local counters
 * or logs, which the tests compare after a known number of frames. The cases cover timing,
 * replacing and removing timers from inside callbacks, pausing with the node's life in the scene,
 * and the order of tasks posted by several threads. The director is shared by the tests, so it is
 * reset before and after each one.
 */
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SchedulerTest : public ::testing::Test {
protected:
    // The scene is already running when this returns, so nodes added to it get their timers from
    // the first mainLoop call of the test.
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }

    // Runs frames 1..count and returns the frames in which `runs` grew.
    std::vector<int> framesWithRuns(const int& runs, int count) {
        std::vector<int> frames;
        for (int frame = 1; frame <= count; ++frame) {
            // The counter is read through a reference that the timer's callback changes during
            // mainLoop. Several runs within one frame would still list that frame once.
            int before = runs;
            director->mainLoop(kFrame);
            if (runs != before)
                frames.push_back(frame);
        }
        return frames;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
};

// Interval and delay are in seconds, and expected holds 1-based frame numbers. The repeat value
// counts the runs after the first: 2 gives three runs in all, 0 gives one.
struct TimingCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    int frames;
    std::vector<int> expected;
};

TEST_F(SchedulerTest, RunsAtTheFramesItsTimingNames) {
    // At 1/60 s a frame, 0.05 s is 3 frames and 0.1 s is 6. So a delay of 0.1 s with an interval
    // of 0.05 s and one repeat runs at frames 6 and 9. The 0.8 s row guards against rounding: 48
    // float additions must not push the run to frame 49.
    const std::vector<TimingCase> cases = {
        {"every frame", 0, Scheduler::REPEAT_FOREVER, 0, 4, {1, 2, 3, 4}},
        {"once after 0.05 s", 0, 0, 0.05f, 6, {3}},
        {"once after 0.8 s lands on frame 48", 0, 0, 0.8f, 50, {48}},
        {"every 0.05 s", 0.05f, Scheduler::REPEAT_FOREVER, 0, 10, {3, 6, 9}},
        {"three runs in all", 0.05f, 2, 0, 20, {3, 6, 9}},
        {"delay then interval", 0.05f, 1, 0.1f, 20, {6, 9}},
        {"once with no delay", 0, 0, 0, 3, {1}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene->addChild(node);
        int runs = 0;
        node->schedule([&runs](float) { ++runs; }, c.interval, c.repeat, c.delay, "timer");
        EXPECT_EQ(framesWithRuns(runs, c.frames), c.expected);
        // The callback refers to this iteration's local counter, so the timer has to go before the
        // iteration ends.
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, TheTimerObserverSeesEveryKeyedTimerStartAndStop) {
    Scheduler* scheduler = director->getScheduler();
    std::vector<std::string> seen;
    scheduler->setTimerObserver([&](bool started, const std::string& key) { seen.push_back((started ? "+" : "-") + key); });
    Node* node = Node::create();
    scene->addChild(node);
    auto nothing = [](float) {};
    // A repeat of 0 makes this a single run, due in the next frame. The calls below use the
    // shorter form, which repeats each second and so cannot fire within the one frame this test
    // runs.
    scheduler->schedule(nothing, node, 0, 0, 0, false, "once");
    scheduler->schedule(nothing, node, 1, false, "tick");
    scheduler->schedule(nothing, node, 1, false, "tick");  // replaced: a stop and a start
    scheduler->schedule(nothing, node, 1, false, "other");
    scheduler->unschedule("other", node);
    // A key that was never scheduled must produce no entry in the log.
    scheduler->unschedule("never", node);
    director->mainLoop(kFrame);                             // "once" runs out
    scheduler->unscheduleAllForTarget(node);
    // The observer holds references to locals of this test, while the scheduler belongs to the
    // director and outlives them.
    scheduler->setTimerObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"+once", "+tick", "-tick", "+tick", "+other", "-other", "-once", "-tick"}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesIt) {
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<std::string> log;
    node->scheduleOnce([&log](float) { log.push_back("first"); }, 0.05f, "k");
    node->scheduleOnce([&log](float) { log.push_back("second"); }, 0.1f, "k");
    // Ten frames cover both due times, frame 3 for the first timer and frame 6 for the second, so
    // a surviving first timer would show up in the log.
    for (int i = 0; i < 10; ++i) director->mainLoop(kFrame);
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    // A timer that has had its single run is no longer scheduled under its key.
    EXPECT_FALSE(node->isScheduled("k"));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleOrReplaceThemselvesAndRemoveOtherNodes) {
    Node* self = Node::create();
    Node* victim = Node::create();
    scene->addChild(self);
    scene->addChild(victim);
    int selfRuns = 0, victimRuns = 0, replacementRuns = 0;
    victim->schedule([&victimRuns](float) { ++victimRuns; }, "victim");
    self->schedule(
        [&, self, victim](float) {
            ++selfRuns;
            // The callback unschedules itself and goes on using its captured pointers below, so
            // the scheduler has to keep a callback alive until it returns.
            self->unschedule("self");
            // Dropping the last reference destroys the node inside the update.
            victim->removeFromParent();
            self->schedule([&replacementRuns](float) { ++replacementRuns; }, "self");
        },
        "self");
    for (int i = 0; i < 4; ++i) director->mainLoop(kFrame);
    EXPECT_EQ(selfRuns, 1);
    // The replacement is scheduled during frame 1 and does not run in that same frame, which
    // leaves frames 2, 3 and 4.
    EXPECT_EQ(replacementRuns, 3);
    // The victim's timer never fires after its node is gone (it may have fired once before).
    EXPECT_LE(victimRuns, 1);
}

// The node dies inside its own callback (the scene held the last reference); its other timers,
// later in the same update, must not run.
TEST_F(SchedulerTest, ANodeMayRemoveAndDestroyItselfInItsOwnCallback) {
    Node* node = Node::create();
    scene->addChild(node);
    director->mainLoop(kFrame);  // only the scene holds it now
    int laterRuns = 0;
    // The raw pointer is enough here: the timer ends with the node, and the callback does not use
    // the node after removing it.
    node->schedule([node](float) { node->removeFromParent(); }, "suicide");
    node->schedule([&laterRuns](float) { ++laterRuns; }, "later");
    director->mainLoop(kFrame);
    director->mainLoop(kFrame);
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(SchedulerTest, SchedulesPauseWhileTheNodeIsNotRunningAndEndWithIt) {
    Node* node = Node::create();
    // The test's own reference keeps the node alive while it has no parent.
    node->retain();
    int runs = 0;
    node->schedule([&runs](float) { ++runs; }, "tick");
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 0) << "not in a running scene yet";

    scene->addChild(node);
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 1);

    // Without cleanup, leaving the scene only pauses the timers; they stay registered and continue
    // when the node comes back.
    node->removeFromParentAndCleanup(false);
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 1) << "paused after onExit";
    EXPECT_TRUE(node->isScheduled("tick"));

    scene->addChild(node);
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 2) << "resumed on re-entry";

    node->removeFromParent();  // with cleanup
    EXPECT_FALSE(node->isScheduled("tick"));
    // Entering again does not bring back a timer that cleanup has removed.
    scene->addChild(node);
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 2);

    node->schedule([&runs](float) { ++runs; }, "tick");
    node->removeFromParent();
    node->release();  // destroyed: its timer must go with it
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 2);
}

// Records the time step of each update call, so a test can check both how often it ran and what it
// was given.
class UpdatingNode : public Node {
public:
    static UpdatingNode* create() { return engine::Factory::create<UpdatingNode>(); }
    void update(float dt) override { seen.push_back(dt); }
    std::vector<float> seen;
};

TEST_F(SchedulerTest, ScheduleUpdateCallsUpdateWithTheFrameTime) {
    UpdatingNode* node = UpdatingNode::create();
    scene->addChild(node);
    node->scheduleUpdate();
    director->mainLoop(kFrame);
    // A frame of a different length shows that the step is passed on unchanged and is not a fixed
    // value.
    director->mainLoop(0.5f);
    node->unscheduleUpdate();
    director->mainLoop(kFrame);
    EXPECT_EQ(node->seen, (std::vector<float>{kFrame, 0.5f}));
}

TEST_F(SchedulerTest, TasksPostedWhileDrainingRunInTheNextFrame) {
    Scheduler* scheduler = director->getScheduler();
    std::vector<int> order;
    scheduler->performFunctionInMainThread([&] {
        order.push_back(1);
        // Posted while the queue is being drained, so it waits for the next frame. Otherwise a
        // task that posts itself again could keep one frame from ever ending.
        scheduler->performFunctionInMainThread([&] { order.push_back(3); });
    });
    scheduler->performFunctionInMainThread([&] { order.push_back(2); });
    director->mainLoop(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    director->mainLoop(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Results of worker threads run after the frame's own tasks, ordered by what asked for them, however
// the workers raced: posted here from three threads in an order the sequence numbers undo.
TEST_F(SchedulerTest, WorkerResultsRunAfterPlainTasksInSourceAndSequenceOrder) {
    using Source = Scheduler::WorkSource;
    Scheduler* scheduler = director->getScheduler();
    std::vector<std::string> order;
    // Joining each thread before the next one starts fixes the posting order, so the expected
    // order is the same in every run.
    auto post = [&](Source source, uint64_t sequence, std::string name) {
        std::thread([&, source, sequence, name] {
            scheduler->performFunctionInMainThread([&order, name] { order.push_back(name); }, source, sequence);
        }).join();
    };
    post(Source::Decoder, 1, "decode1");
    post(Source::Network, 7, "reply7");
    scheduler->performFunctionInMainThread([&] { order.push_back("plain"); });
    post(Source::HostImages, 3, "image3-ready");
    post(Source::Network, 2, "reply2");
    post(Source::HostImages, 3, "image3-end");  // a tie keeps its posting order
    director->mainLoop(kFrame);
    // The source counts before the sequence number: decode1 has the lowest number and still comes
    // last, while within Network 2 runs before 7.
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "reply2", "reply7", "image3-ready", "image3-end", "decode1"}));
    EXPECT_EQ(scheduler->getQueuedFunctionCount(), 0u);
}

TEST_F(SchedulerTest, MainThreadQueueKeepsEachThreadsOrderUnderLoad) {
    constexpr int kThreads = 8;
    constexpr int kTasksPerThread = 10000;
    Scheduler* scheduler = director->getScheduler();
    // Touched only on the main thread (inside tasks).
    std::vector<int> nextExpected(kThreads, 0);
    int outOfOrder = 0;
    int executed = 0;

    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread index is captured by value because the loop changes it. The rest is captured
        // by reference, so the threads must be joined and the tasks run before this test returns.
        threads.emplace_back([&, t] {
            started.fetch_add(1);
            for (int i = 0; i < kTasksPerThread; ++i) {
                scheduler->performFunctionInMainThread([&, t, i] {
                    // Each thread posts 0, 1, 2 and so on, so its tasks must arrive in that order;
                    // nothing is expected about the order between threads. Continuing from i + 1
                    // keeps one lost task from marking all later ones as wrong.
                    if (nextExpected[t] != i)
                        ++outOfOrder;
                    nextExpected[t] = i + 1;
                    ++executed;
                });
            }
        });
    }
    // Frames run while the threads post.
    while (started.load() < kThreads) director->mainLoop(kFrame);
    for (int frame = 0; frame < 50; ++frame) director->mainLoop(kFrame);
    // Threads may still be posting after the 50 frames. Once they are joined the queue can no
    // longer grow, so one more frame runs whatever is left.
    for (std::thread& thread : threads) thread.join();
    director->mainLoop(kFrame);

    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(executed, kThreads * kTasksPerThread);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(nextExpected[t], kTasksPerThread) << "thread " << t;
}

}  // namespace
