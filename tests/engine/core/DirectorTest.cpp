/*
 * Runs the Director one frame at a time and checks when scenes start, stop, get cleaned up and are
 * drawn. LoggingScene writes its lifecycle calls into the fixture's log, and take() hands over and
 * empties that log, so a comparison covers the calls since the one before. A change asked for with
 * pushScene, replaceScene or popScene is carried out by the next mainLoop, or later in the same
 * one when a callback asks; runWithScene starts the first scene at once. The Director is a
 * singleton, so the fixture resets it before and after each test.
 */
#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionFade.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene that writes its lifecycle calls into a shared log as "<name>:<call>".
class LoggingScene : public Scene {
public:
    // The label and the log are set before the scene is handed out, because the lifecycle
    // overrides write through _log without a check. The log has to outlive the scene.
    static LoggingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* scene = new LoggingScene();
        scene->init();
        scene->_label = name;
        scene->_log = log;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        // Here and in the overrides below the entry is written before the base call, so it stands
        // ahead of anything that call sets off.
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
    // The reset also makes dropped scenes log their cleanup, so it has to happen here, while the
    // log member still exists.
    void TearDown() override { director->reset(); }

    // Log entries since the last call.
    std::vector<std::string> take() {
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
    // One reference is the pool's and one is the retain() above; the end of the frame takes the
    // pool's away.
    EXPECT_EQ(scene->getReferenceCount(), 2u);
    director->mainLoop(kFrame);
    EXPECT_EQ(scene->getReferenceCount(), 1u);
    scene->release();
}

TEST_F(DirectorTest, FrameRunsQueueThenSchedulesThenSceneChangeThenVisit) {
    Scene* first = LoggingScene::create("A", &log);
    director->runWithScene(first);
    // Throws away the enter and finish entries of A, so that the comparison below holds just the
    // one frame.
    take();
    Scene* second = LoggingScene::create("B", &log);
    // Logs "draw" only if the scene it is given is the running one, so the last entry also shows
    // that drawing comes after the switch to B.
    director->setSceneDrawer(
        [this](Scene* scene) { log.push_back(scene == director->getRunningScene() ? "draw" : "?"); });
    director->getScheduler()->performFunctionInMainThread([this] { log.push_back("task"); });
    first->scheduleOnce(
        [this, second](float) {
            log.push_back("schedule");
            // Only asks for the change. The running scene stays A until the schedules of this
            // frame are done, so a callback never finds its scene swapped halfway through.
            director->replaceScene(second);
            log.push_back(director->getRunningScene() == second ? "switched too early" : "still A");
        },
        0, "once");
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"task", "schedule", "still A", "A:exitStart", "A:exit", "A:cleanup", "B:enter",
                           "B:finish", "draw"}));
    EXPECT_EQ(director->getRunningScene(), second);
    // The start through runWithScene is not counted as a frame.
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

    // Takes the place of the top scene alone: the pushed scene is cleaned up, while root stays
    // below it untouched.
    director->replaceScene(LoggingScene::create("replacement", &log));
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"pushed:exitStart", "pushed:exit", "pushed:cleanup", "replacement:enter",
                           "replacement:finish"}));

    // Root was kept without a cleanup, so the same object can enter a second time.
    director->popScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"replacement:exitStart", "replacement:exit", "replacement:cleanup", "root:enter",
                           "root:finish"}));
    EXPECT_EQ(director->getRunningScene(), root);
    EXPECT_FALSE(director->isEnded());

    director->popScene();
    // The end is known right after the call, but the exit and cleanup of root wait for the next
    // mainLoop.
    EXPECT_TRUE(director->isEnded()) << "popping the last scene ends the application";
    director->mainLoop(kFrame);
    EXPECT_EQ(take(), (Log{"root:exitStart", "root:exit", "root:cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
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
            // The stack goes from 1 scene to 2, back to 1 and then to 0 inside one callback,
            // before the frame gets to its scene change.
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
    // Scene a left the stage when b was pushed, so it gets a cleanup and no second exit; b is the
    // running scene and goes through all three calls.
    EXPECT_EQ(take(), (Log{"a:cleanup", "b:exitStart", "b:exit", "b:cleanup", "root:enter", "root:finish"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int runs = 0;
    scene->schedule([&runs](float) { ++runs; }, "tick");
    director->stopAnimation();
    // The schedule is skipped along with the frame; it is kept, though, and runs once after
    // startAnimation().
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(director->isAnimating());
    director->startAnimation();
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 1);
}

// Frame k (1-based) is the k-th mainLoop after the replaceScene call; the splash screen's 0.4 s
// fade is 24 frames, and the frame that starts it counts.
TEST_F(DirectorTest, TransitionFadeCallbackOrderAndTimingOnTheVirtualClock) {
    Scene* outgoing = LoggingScene::create("out", &log);
    outgoing->retain();  // to look at it after the stack lets go of it
    Scene* incoming = LoggingScene::create("in", &log);
    director->runWithScene(outgoing);
    take();

    TransitionFade* fade = TransitionFade::create(0.4f, incoming);
    ASSERT_NE(fade, nullptr);
    director->replaceScene(fade);
    int frame = 0;
    // Takes a frame number counted from the replaceScene call, not a number of frames to add, so
    // runTo(11) after runTo(1) runs ten.
    auto runTo = [&](int last) {
        while (frame < last) {
            director->mainLoop(kFrame);
            ++frame;
        }
    };

    runTo(1);
    EXPECT_EQ(take(), (Log{"out:exitStart"}));
    EXPECT_EQ(director->getRunningScene(), fade);
    // One half of the fade is 12 frames, so a frame changes the opacity by 255 / 12 = 21.25. After
    // 11 frames it is 233.75, and in the second half it falls back by the same steps.
    EXPECT_NEAR(fade->getFadeLayer()->getOpacity(), 21.25, 1.0) << "1 of 12 frames of the first half";

    runTo(11);
    EXPECT_TRUE(take().empty()) << "nothing before the half";
    EXPECT_NEAR(fade->getFadeLayer()->getOpacity(), 233.75, 1.0);
    EXPECT_FALSE(fade->isSwapped());

    runTo(12);  // 0.2 s: half-way, black
    EXPECT_EQ(take(), (Log{"out:exit", "out:cleanup", "in:enter"}));
    // The swap happens while the cover is fully opaque, so neither the exit of one scene nor the
    // entry of the other can be seen.
    EXPECT_EQ(fade->getFadeLayer()->getOpacity(), 255);
    EXPECT_TRUE(fade->isSwapped());

    // A child added while the fade runs finishes with its scene, not when it is added.
    Node* lateChild = Node::create();
    int lateFinished = 0;
    // The incoming scene has entered but not finished. A child added now runs at once, yet its
    // finish callback has to wait for the scene's own, or it would come 12 frames early.
    lateChild->setOnEnterTransitionDidFinishCallback([&lateFinished] { ++lateFinished; });
    incoming->addChild(lateChild);
    EXPECT_TRUE(lateChild->isRunning());

    runTo(23);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(lateFinished, 0);
    EXPECT_NEAR(fade->getFadeLayer()->getOpacity(), 21.25, 1.0) << "11 of 12 frames of the second half";
    EXPECT_EQ(director->getRunningScene(), fade);

    runTo(24);  // 0.4 s: the fade ends and the incoming scene takes over in the same frame
    EXPECT_EQ(take(), (Log{"in:finish"}));
    EXPECT_EQ(lateFinished, 1);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_TRUE(incoming->isRunning());
    EXPECT_FALSE(outgoing->isRunning());
    // The fade, the stack and the pool have all let go of the outgoing scene, which leaves the
    // retain() from the start of the test.
    EXPECT_EQ(outgoing->getReferenceCount(), 1u) << "only the test holds it";
    outgoing->release();
}

TEST_F(DirectorTest, KeysDuringATransitionReachNeitherScene) {
    Scene* outgoing = Scene::create();
    Scene* incoming = Scene::create();
    int heard = 0;
    // Both scenes listen and add to the same counter, so a key that reached either of them would
    // show.
    for (Scene* scene : {outgoing, incoming}) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&heard](EventKeyboard::KeyCode, Event*) { ++heard; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }
    director->runWithScene(outgoing);
    // The fade lasts 0.1 s, or 6 frames, so the four keys sent after frames 1 to 4 all fall inside
    // it.
    director->pushScene(TransitionFade::create(0.1f, incoming));
    auto sendKey = [this] {
        EventKeyboard key(EventKeyboard::KeyCode::KEY_DPAD_CENTER, true);
        director->getEventDispatcher()->dispatchEvent(&key);
    };
    for (int frame = 0; frame < 4; ++frame) {
        director->mainLoop(kFrame);
        sendKey();
    }
    EXPECT_EQ(heard, 0);
    for (int frame = 0; frame < 10; ++frame) director->mainLoop(kFrame);
    ASSERT_EQ(director->getRunningScene(), incoming);
    sendKey();
    // Exactly one: the listener of the scene left below on the stack must stay silent while the
    // incoming one runs.
    EXPECT_EQ(heard, 1);
    // Pushed through a transition: the outgoing scene stays below, uncleaned.
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->popScene();
    director->mainLoop(kFrame);
    EXPECT_EQ(director->getRunningScene(), outgoing);
    // After the pop the outgoing scene hears keys again, and the count rises by one, so the popped
    // scene no longer does.
    sendKey();
    EXPECT_EQ(heard, 2);
}

TEST_F(DirectorTest, ResetDropsScenesTasksAndSchedules) {
    Scene* scene = LoggingScene::create("s", &log);
    director->runWithScene(scene);
    int runs = 0;
    scene->schedule([&runs](float) { ++runs; }, "tick");
    // Adds 100 where the schedule adds 1, so a wrong total tells which of the two outlived the
    // reset.
    director->getScheduler()->performFunctionInMainThread([&runs] { runs += 100; });
    director->reset();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getSceneCount(), 0u);
    // A frame without a scene is allowed and counted. The total of 1 also shows that the Director
    // goes on working after a reset.
    director->mainLoop(kFrame);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_EQ(log.back(), "s:cleanup");
}

}  // namespace
