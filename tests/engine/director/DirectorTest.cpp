/*
 * Checks how the director runs frames and changes scenes: the scene stack, cross-fades, ending and
 * reset. Scenes that log their lifecycle calls share one log with the fixture, and a test compares
 * the entries gathered since it last emptied that log. A scene change is asked for first and
 * carried out in a later step of the main loop, so most tests ask, run a frame and then compare.
 * Frames advance by a fixed step, which turns durations into frame counts. The director is shared,
 * so each test starts and ends with a reset.
 */
#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scheduler.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene that writes its lifecycle calls into a shared log as "<name>:<call>".
class LoggingScene : public Scene {
public:
    // The scene is returned autoreleased, so it lives past the end of a frame only if something
    // has retained it. The log is set after init and is not owned; it must outlive the scene,
    // because cleanup still writes to it.
    static LoggingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* scene = new LoggingScene();
        scene->init();
        scene->_label = name;
        scene->_log = log;
        scene->autorelease();
        return scene;
    }
    // As in the other overrides, the entry is written before the base call, so whatever the base
    // call sets off is logged after it.
    void onEnter() override {
        _log->push_back(_label + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _log->push_back(_label + ":finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        _log->push_back(_label + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        _log->push_back(_label + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        _log->push_back(_label + ":cleanup");
        Scene::cleanup();
    }

private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
    }
    // The reset must happen here and not later: scenes it drops still write to the log, which is
    // destroyed together with the fixture.
    void TearDown() override { director->reset(); }

    // Log entries since the last call.
    std::vector<std::string> take() {
        // Swapping with an empty vector hands over the entries and clears the log in one step.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    Director* director = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(DirectorTest, AutoreleasedObjectsDieAtTheEndOfTheFrame) {
    Scene* scene = Scene::create();
    scene->retain();
    // One reference comes from creation and is given up when the frame ends; the other is the
    // retain above.
    EXPECT_EQ(scene->getReferenceCount(), 2u);
    director->mainLoop(kFrame);
    EXPECT_EQ(scene->getReferenceCount(), 1u);
    scene->release();
}

TEST_F(DirectorTest, FrameRunsQueueThenSchedulesThenSceneChangeThenVisit) {
    Scene* first = LoggingScene::create("A", &log);
    director->runWithScene(first);
    // Drops the entries from starting A, so the comparison below holds one frame only.
    take();
    // Only the autorelease pool holds this scene until the timer passes it to the director, which
    // happens within the same frame.
    Scene* second = LoggingScene::create("B", &log);
    director->setSceneDrawer(
        [this](Scene* scene) { log.push_back(scene == director->getRunningScene() ? "draw" : "?"); });
    director->getScheduler()->performFunctionInMainThread([this] { log.push_back("task"); });
    // With a delay of 0 this fires in the next frame, after the queued task.
    first->scheduleOnce(
        [this, second](float) {
            log.push_back("schedule");
            // This only notes the change. The running scene stays A until the timers of this frame
            // are done, so a callback can finish while its scene is still alive.
            director->replaceScene(second);
            log.push_back(director->getRunningScene() == second ? "switched too early" : "still A");
        },
        0, "once");
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"task", "schedule", "still A", "A:exitStart", "A:exit", "A:cleanup", "B:enter",
                           "B:finish", "draw"}));
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_DOUBLE_EQ(director->getTotalTime(), static_cast<double>(kFrame));
}

TEST_F(DirectorTest, SceneStackPushPopReplaceAndEnd) {
    // Scenes are created right before use: an unused one dies at the end of the frame.
    Scene* root = LoggingScene::create("root", &log);
    director->runWithScene(root);
    EXPECT_EQ(take(), (Log{"root:enter", "root:finish"}))
        << "the first scene starts without waiting for a frame";

    director->pushScene(LoggingScene::create("pushed", &log));
    director->mainLoop(kFrame);
    // The pushed-over scene exits but stays on the stack: no cleanup.
    EXPECT_EQ(take(), (Log{"root:exitStart", "root:exit", "pushed:enter", "pushed:finish"}));
    EXPECT_EQ(director->getSceneCount(), 2u);

    // A replace acts on the top of the stack only: "pushed" is cleaned up, while root below it
    // gets no call.
    director->replaceScene(LoggingScene::create("replacement", &log));
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"pushed:exitStart", "pushed:exit", "pushed:cleanup", "replacement:enter",
                           "replacement:finish"}));

    // Root was kept without cleanup, so going back to it is just another enter.
    director->popScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"replacement:exitStart", "replacement:exit", "replacement:cleanup", "root:enter",
                           "root:finish"}));
    EXPECT_EQ(director->getRunningScene(), root);
    EXPECT_FALSE(director->isEnded());

    // The end is flagged at once, but root is exited and cleaned up by the next mainLoop call.
    director->popScene();
    EXPECT_TRUE(director->isEnded()) << "popping the last scene ends the application";
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"root:exitStart", "root:exit", "root:cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // A loop that has ended must leave the counter alone, so the value is taken before one more
    // call.
    unsigned int frames = director->getTotalFrames();
    director->mainLoop(kFrame);
    EXPECT_EQ(director->getTotalFrames(), frames) << "no frames after the end";
}

// The pushed scene dies with its pop; the pending change must not reach it after the end.
TEST_F(DirectorTest, EndingInsideAFrameDropsThePendingSceneChange) {
    Scene* root = LoggingScene::create("root", &log);
    director->runWithScene(root);
    root->scheduleOnce(
        [this](float) {
            // The push makes the new scene the pending one, the first pop takes it off again, and
            // the second pop removes root and ends the run. The new scene is never entered, so
            // root's cleanup has to stay the last entry.
            director->pushScene(LoggingScene::create("short-lived", &log));
            director->popScene();
            director->popScene();
        },
        0, "quit");
    director->mainLoop(kFrame);
    EXPECT_TRUE(director->isEnded());
    director->mainLoop(kFrame);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "root:cleanup");
}

TEST_F(DirectorTest, PopToRootSceneCleansUpEverySceneAboveTheRoot) {
    Scene* root = LoggingScene::create("root", &log);
    director->runWithScene(root);
    director->pushScene(LoggingScene::create("a", &log));
    director->mainLoop(kFrame);
    director->pushScene(LoggingScene::create("b", &log));
    director->mainLoop(kFrame);
    take();
    director->popToRootScene();
    director->mainLoop(kFrame);
    // Scene a had already exited when b was pushed over it, so it gets a cleanup only. Scene b was
    // running and has to exit first.
    EXPECT_EQ(take(), (Log{"a:cleanup", "b:exitStart", "b:exit", "b:cleanup", "root:enter", "root:finish"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int runs = 0;
    scene->schedule([&runs](float) { ++runs; }, "tick");
    // The timer stays registered while the loop is stopped, which is why it runs in the first
    // frame after startAnimation.
    director->stopAnimation();
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(director->isAnimating());
    director->startAnimation();
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 1);
}

// A node that counts the visits of its scene.
class VisitCounter : public Node {
public:
    static VisitCounter* create() {
        auto* node = new VisitCounter();
        node->init();
        node->autorelease();
        return node;
    }
    // The base call is still needed so that the node and its children are drawn as usual. As a
    // child of a scene, the node gets one visit for each time the scene is drawn.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        ++visits;
        Node::visit(renderer, parentTransform, parentFlags);
    }
    int visits = 0;
};

// Frame k (1-based) is the k-th mainLoop after the change was asked for; a 0.4 s cross-fade is 24
// frames, and the frame that starts it counts.
TEST_F(DirectorTest, CrossFadeCallbackOrderAndTimingOnTheVirtualClock) {
    // The last kind first completes a cross-faded push and then pops, so the frames it measures
    // are those after the pop.
    enum class Change { Replace, Push, PopAfterPush };
    struct Case {
        const char* name;
        Change change;
        Log atStart;
        Log atEnd;
        size_t stackAfter;
    };
    // A replaced scene is cleaned up at the end of the fade and leaves a stack of 1. A pushed-over
    // scene only exits and stays below, which gives 2.
    const Case cases[] = {
        {"replace", Change::Replace, {"out:exitStart", "in:enter"}, {"out:exit", "out:cleanup", "in:finish"}, 1},
        {"push", Change::Push, {"out:exitStart", "in:enter"}, {"out:exit", "in:finish"}, 2},
        // The pushed scene leaves by a pop, which is a plain change.
        {"pop", Change::PopAfterPush, {"in:exitStart", "in:exit", "in:cleanup", "out:enter", "out:finish"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->reset();
        log.clear();
        Scene* outgoing = LoggingScene::create("out", &log);
        outgoing->retain();  // to look at it after the stack lets go of it
        auto* outVisits = VisitCounter::create();
        outgoing->addChild(outVisits);
        Scene* incoming = LoggingScene::create("in", &log);
        director->runWithScene(outgoing);
        TransitionCrossFade* fade = TransitionCrossFade::create(0.4f, incoming);
        ASSERT_NE(fade, nullptr);
        if (c.change == Change::Replace)
            director->replaceScene(fade);
        else
            director->pushScene(fade);
        if (c.change == Change::PopAfterPush) {
            // These 24 frames let the whole fade of the push pass, so that the pop starts from a
            // settled incoming scene.
            for (int i = 0; i < 24; ++i) director->mainLoop(kFrame);
            ASSERT_EQ(director->getRunningScene(), incoming);
            director->popScene();
        }
        take();

        director->mainLoop(kFrame);
        EXPECT_EQ(take(), c.atStart) << "frame 1";
        // A pop is finished after one frame, so the checks on a running fade below do not apply.
        // The extra reference has to be given back before moving on.
        if (c.change == Change::PopAfterPush) {
            EXPECT_EQ(director->getRunningScene(), outgoing);
            EXPECT_EQ(director->getSceneCount(), c.stackAfter);
            outgoing->release();
            continue;
        }
        EXPECT_EQ(director->getRunningScene(), fade);
        EXPECT_TRUE(incoming->isRunning()) << "the incoming scene runs from the start";
        EXPECT_TRUE(outgoing->isRunning());
        EXPECT_EQ(outVisits->visits, 1) << "both scenes are drawn";

        for (int frame = 2; frame <= 12; ++frame) director->mainLoop(kFrame);
        // After 12 of 24 frames the outgoing scene is at 255 * (1 - 0.2 / 0.4) = 127.5. One frame
        // moves the value by about 10.6, so a tolerance of 1 would catch an error of a single
        // frame.
        EXPECT_NEAR(fade->getOutSceneOpacity(), 127.5, 1.0) << "half-way";
        for (int frame = 13; frame <= 23; ++frame) director->mainLoop(kFrame);
        EXPECT_TRUE(take().empty()) << "nothing between start and end";
        EXPECT_EQ(director->getRunningScene(), fade);
        // One visit for each of the frames 1 to 23. Frame 24 adds none, because the fade is over
        // before that frame is drawn.
        EXPECT_EQ(outVisits->visits, 23);

        director->mainLoop(kFrame);  // 0.4 s: the fade ends and the incoming scene takes over in this frame
        EXPECT_EQ(take(), c.atEnd) << "frame 24";
        EXPECT_EQ(director->getRunningScene(), incoming);
        EXPECT_EQ(director->getSceneCount(), c.stackAfter);
        EXPECT_FALSE(outgoing->isRunning());
        for (int frame = 0; frame < 5; ++frame) director->mainLoop(kFrame);
        EXPECT_EQ(outVisits->visits, 23) << "the outgoing scene is not visited once the fade ends";
        if (c.change == Change::Replace) {
            EXPECT_EQ(outgoing->getReferenceCount(), 1u) << "only the test holds it";
        }
        outgoing->release();
    }
}

// Timers a screen sets up in init count from the push, as they would without a transition.
TEST_F(DirectorTest, TimersOfAPushedSceneStartWithTheCrossFade) {
    // Returns how many frames after the push the timer fired. The callback stores the director's
    // frame counter, where 0 means not fired yet; the change takes effect in the frame numbered
    // pushFrame, so 0.8 s must give pushFrame + 48.
    auto framesToTimer = [this](bool crossFade) {
        director->reset();
        director->runWithScene(Scene::create());
        Scene* pushed = Scene::create();
        int fired = 0;
        pushed->scheduleOnce([&fired, this](float) { fired = static_cast<int>(director->getTotalFrames()); }, 0.8f,
                             "request");
        director->pushScene(crossFade ? static_cast<Scene*>(TransitionCrossFade::create(0.3f, pushed)) : pushed);
        const int pushFrame = static_cast<int>(director->getTotalFrames()) + 1;
        // The limit of 120 frames ends the loop even if the timer never fires.
        for (int frame = 0; frame < 120 && !fired; ++frame) director->mainLoop(kFrame);
        return fired - pushFrame;
    };
    EXPECT_EQ(framesToTimer(true), framesToTimer(false));
    EXPECT_EQ(framesToTimer(true), 48) << "0.8 s of 1/60 s frames after the push";
}

// Whatever ends a cross-fade early, its incoming scene is left exited, not running, and the
// outgoing one does not stay running under it.
TEST_F(DirectorTest, ACrossFadeCutShortLeavesItsIncomingSceneExited) {
    enum class Cut { Push, PushFade, Pop, Replace, End };
    struct Case {
        const char* name;
        Cut cut;
        Log log;
        bool outgoingRunning;
    };
    // "out:exitStart" is missing from the rows because it was logged when the fade began. With a
    // push through a fade, "next:finish" is missing too, since that second fade is still running
    // after one frame. Only the end row has cleanups: in the others both scenes are either kept on
    // the stack or held back from cleanup by where they stand.
    const Case cases[] = {
        {"push", Cut::Push, {"in:exitStart", "in:exit", "out:exit", "next:enter", "next:finish"}, false},
        {"push through a fade", Cut::PushFade, {"in:exitStart", "in:exit", "out:exit", "next:enter"}, false},
        {"pop", Cut::Pop, {"in:exitStart", "in:exit", "out:exit", "out:enter", "out:finish"}, true},
        {"replace", Cut::Replace, {"in:exitStart", "in:exit", "out:exit", "next:enter", "next:finish"}, false},
        {"end", Cut::End, {"in:exitStart", "in:exit", "out:exit", "out:cleanup", "in:cleanup"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director->reset();
        log.clear();
        Scene* outgoing = LoggingScene::create("out", &log);
        Scene* incoming = LoggingScene::create("in", &log);
        // The extra references keep both scenes valid for the isRunning checks, even where the
        // stack has already let go of them.
        outgoing->retain();
        incoming->retain();
        director->runWithScene(outgoing);
        director->pushScene(TransitionCrossFade::create(0.4f, incoming));
        // Six of the 24 frames, so the cut comes a quarter of the way into the fade.
        for (int frame = 0; frame < 6; ++frame) director->mainLoop(kFrame);
        ASSERT_TRUE(incoming->isRunning());
        take();
        // In the pop and end cases nobody takes this scene, so it dies with the next frame. The
        // pointer may be used after that only in the two push cases.
        Scene* next = LoggingScene::create("next", &log);
        switch (c.cut) {
            case Cut::Push: director->pushScene(next); break;
            case Cut::PushFade: director->pushScene(TransitionCrossFade::create(0.2f, next)); break;
            case Cut::Pop: director->popScene(); break;
            case Cut::Replace: director->replaceScene(next); break;
            case Cut::End: director->end(); break;
        }
        director->mainLoop(kFrame);
        EXPECT_EQ(take(), c.log);
        EXPECT_FALSE(incoming->isRunning());
        EXPECT_EQ(outgoing->isRunning(), c.outgoingRunning);
        // 30 frames outlast both the 18 frames that were left of the first fade and the 12 frames
        // of the 0.2 s one, so a late end of either would show here.
        for (int frame = 0; frame < 30; ++frame) director->mainLoop(kFrame);
        EXPECT_FALSE(incoming->isRunning()) << "nothing enters it again";
        if (c.cut == Cut::Push || c.cut == Cut::PushFade) {
            EXPECT_EQ(director->getRunningScene(), next);
            // The stack now holds outgoing, incoming and next; the transition itself has no place
            // of its own.
            ASSERT_EQ(director->getSceneCount(), 3u);
            take();
            // The cut-short scene took the transition's place on the stack: a pop comes back to it.
            director->popScene();
            director->mainLoop(kFrame);
            EXPECT_EQ(director->getRunningScene(), incoming);
            EXPECT_TRUE(incoming->isRunning());
        }
        director->reset();
        outgoing->release();
        incoming->release();
    }
}

// A scene asked for above a fade (a timer of the incoming scene) is not overwritten when the fade ends.
TEST_F(DirectorTest, AFadeEndingUnderAPendingPushKeepsThePush) {
    Scene* outgoing = Scene::create();
    Scene* incoming = Scene::create();
    Scene* next = Scene::create();
    // Needed because next is not handed to the director until several frames later, and the pool
    // would destroy it at the end of the first one.
    next->retain();
    director->runWithScene(outgoing);
    director->pushScene(TransitionCrossFade::create(0.1f, incoming));
    // The delay is 0.1 - 1/120 s, about 5.5 frames. Ending half a frame short of a frame boundary
    // keeps float rounding from deciding which frame the push falls in, close to the end of the
    // 0.1 s fade.
    incoming->scheduleOnce([this, next](float) { director->pushScene(next); }, 0.1f - kFrame / 2, "push");
    for (int frame = 0; frame < 12; ++frame) director->mainLoop(kFrame);
    EXPECT_EQ(director->getRunningScene(), next);
    ASSERT_EQ(director->getSceneCount(), 3u);
    EXPECT_FALSE(incoming->isRunning());
    director->popScene();
    director->mainLoop(kFrame);
    // The fade must have left incoming on the stack in its own place, or the pop would not come
    // back to it.
    EXPECT_EQ(director->getRunningScene(), incoming);
    next->release();
}

TEST_F(DirectorTest, KeysDuringATransitionReachNeitherScene) {
    Scene* outgoing = Scene::create();
    Scene* incoming = Scene::create();
    int heard = 0;
    // Both listeners add to one counter, so a key that reached either scene during the fade would
    // be noticed.
    for (Scene* scene : {outgoing, incoming}) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&heard](EventKeyboard::KeyCode, Event*) { ++heard; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }
    director->runWithScene(outgoing);
    director->pushScene(TransitionCrossFade::create(0.1f, incoming));
    auto sendKey = [this] {
        EventKeyboard key(EventKeyboard::KeyCode::KEY_DPAD_CENTER, true);
        director->getEventDispatcher()->dispatchEvent(&key);
    };
    // The fade lasts 6 frames, so all four keys are sent while it is running.
    for (int frame = 0; frame < 4; ++frame) {
        director->mainLoop(kFrame);
        sendKey();
    }
    EXPECT_EQ(heard, 0);
    for (int frame = 0; frame < 10; ++frame) director->mainLoop(kFrame);
    ASSERT_EQ(director->getRunningScene(), incoming);
    sendKey();
    // Exactly one: the incoming scene hears the key and the covered one does not.
    EXPECT_EQ(heard, 1);
    // Pushed through a transition: the outgoing scene stays below, uncleaned.
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->popScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(director->getRunningScene(), outgoing);
    sendKey();
    // The outgoing scene was never cleaned up, so its listener works again once the scene is back.
    EXPECT_EQ(heard, 2);
}

TEST_F(DirectorTest, ResetDropsScenesTasksAndSchedules) {
    Scene* scene = LoggingScene::create("s", &log);
    director->runWithScene(scene);
    int runs = 0;
    scene->schedule([&runs](float) { ++runs; }, "tick");
    // Adding 100 tells the two leaks apart: a task that survived the reset would show 100 or more,
    // a surviving timer just 1.
    director->getScheduler()->performFunctionInMainThread([&runs] { runs += 100; });
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 0u);
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 0);
    // After a reset the loop still counts frames, even with no scene to run; after an end it does
    // not.
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_EQ(log.back(), "s:cleanup");
}

}  // namespace
