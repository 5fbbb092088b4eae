/*
 * Drives the action system frame by frame and checks where nodes end up, in what order callbacks
 * fire and when nodes are freed. Tests attach actions to nodes, advance the singleton Director
 * with fixed or deliberately long frames, and read the node's properties back; the easing test
 * steps its actions by hand instead. Frames also drain the autorelease pool, so the lifetime tests
 * depend on how many have run. The Director's state outlives a test, so each one begins with a
 * reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The frame counts in the tests follow from this step: 0.1 s is 6 frames, 0.05 s is 3. Changing it
// means working out those counts again.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a freshly reset Director running a scene with one node in it. The reset before
// and after keeps scenes and actions from leaking between tests through the singleton.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { director->reset(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director->mainLoop(kFrame);
    }

    // Plain pointers that the fixture does not retain. The node is held by the scene, so a test
    // that removes it must not use it afterwards.
    Director* director = nullptr;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// One row of the table below: setup puts the node in its start state, make builds the action when
// the row runs, and read fetches the one value to compare. Opacity is read as a float so that all
// rows share a type.
struct EndCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    float expected;
};

// 0.2 s is 12 frames: after 11 the action is still running, after 12 it has set its exact end value.
TEST_F(ActionTest, IntervalActionsReachTheirEndValueExactlyOnTheLastFrame) {
    // The comparison is exact, so expected values are computed the way the action would reach
    // them, as in 0.1f + 0.7f. ScaleBy multiplies, so 2 by 3 gives 6. RotateTo from 350 to 10
    // turns 20 degrees forward and stays at 370, without wrapping to 10.
    const std::vector<EndCase> cases = {
        {"MoveBy x", [](Node* n) { n->setPosition(0.1f, 0.3f); },
         [] { return MoveBy::create(0.2f, Vec2(0.7f, -3)); }, [](Node* n) { return n->getPositionX(); },
         0.1f + 0.7f},
        {"MoveTo y", [](Node* n) { n->setPosition(0.1f, 0.3f); },
         [] { return MoveTo::create(0.2f, Vec2(9, 0.7f)); }, [](Node* n) { return n->getPositionY(); }, 0.7f},
        {"ScaleTo", [](Node* n) { n->setScale(0.3f); }, [] { return ScaleTo::create(0.2f, 1.1f); },
         [](Node* n) { return n->getScale(); }, 1.1f},
        {"ScaleBy", [](Node* n) { n->setScale(2.0f); }, [] { return ScaleBy::create(0.2f, 0.5f, 3.0f); },
         [](Node* n) { return n->getScaleY(); }, 6.0f},
        {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.2f, 360); },
         [](Node* n) { return n->getRotation(); }, 370.0f},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.2f, 10); }, [](Node* n) { return n->getRotation(); }, 370.0f},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.2f); },
         [](Node* n) { return float(n->getOpacity()); }, 0.0f},
        {"FadeIn", [](Node* n) { n->setOpacity(3); }, [] { return FadeIn::create(0.2f); },
         [](Node* n) { return float(n->getOpacity()); }, 255.0f},
        {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.2f, 77); },
         [](Node* n) { return float(n->getOpacity()); }, 77.0f},
        {"eased MoveTo", [](Node* n) { n->setPosition(0, 0); },
         [] { return EaseExponentialOut::create(MoveTo::create(0.2f, Vec2(1.3f, 0))); },
         [](Node* n) { return n->getPositionX(); }, 1.3f},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* target = Node::create();
        scene->addChild(target);
        // The start state must be in place before the action runs, because relative actions build
        // on it.
        c.setup(target);
        target->runAction(c.make());
        frames(11);
        EXPECT_EQ(target->getNumberOfRunningActions(), 1);
        // One frame before the end the value must still differ, which catches an action that jumps
        // to its end too early.
        EXPECT_NE(c.read(target), c.expected);
        frames(1);
        EXPECT_EQ(target->getNumberOfRunningActions(), 0);
        EXPECT_EQ(c.read(target), c.expected);
    }
}

// The timeline is 12 frames: 6 for the first move, then 6 for the spawn, which lasts as long as
// its longest member. The callbacks take no time of their own.
TEST_F(ActionTest, SequenceRunsInOrderAndSpawnInParallel) {
    std::vector<std::string> log;
    node->setPosition(0, 0);
    // The argument lists of Sequence and Spawn are variadic and end at the nullptr, so it must
    // stay last in both.
    node->runAction(Sequence::create(
        MoveBy::create(0.1f, Vec2(60, 0)),
        CallFunc::create([&] { log.push_back("moved x=" + std::to_string(int(node->getPositionX()))); }),
        Spawn::create(MoveBy::create(0.1f, Vec2(0, 30)), ScaleTo::create(0.05f, 2.0f), nullptr),
        CallFunc::create([&] { log.push_back("spawned"); }), nullptr));
    // Frame 6 ends the move, and the callback behind it fires in that same frame, already seeing x
    // at 60.
    frames(6);
    EXPECT_EQ(log, std::vector<std::string>{"moved x=60"});
    // Half of the spawn has passed: the 0.05 s scale is complete, while the 0.1 s move has covered
    // 15 of its 30 units.
    frames(3);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f) << "the shorter spawn member is done";
    EXPECT_FLOAT_EQ(node->getPositionY(), 15.0f);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"moved x=60", "spawned"}));
    EXPECT_EQ(node->getPosition(), Vec2(60, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The steps need 1 s in all and the single frame brings 2 s. Time left over from one step has to
// flow into the next within the same frame, or the later callbacks would be missing.
TEST_F(ActionTest, OneLongFrameFinishesEveryStepOfASequenceInOrder) {
    std::vector<int> order;
    node->runAction(Sequence::create(CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.5f),
                                     CallFunc::create([&] { order.push_back(2); }),
                                     MoveTo::create(0.5f, Vec2(5, 5)),
                                     CallFunc::create([&] { order.push_back(3); }), nullptr));
    director->mainLoop(2.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

// Three rounds of 0.05 s end after 0.15 s, so the repeat has long finished when the 0.5 s are over
// and must not have counted further. The endless one is still running by then.
TEST_F(ActionTest, RepeatAndRepeatForeverCountRounds) {
    int rounds = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++rounds; }), nullptr), 3));
    Node* spinner = Node::create();
    scene->addChild(spinner);
    spinner->runAction(RepeatForever::create(RotateBy::create(0.1f, 90)));
    frames(30);  // 0.5 s
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // 0.5 s at 0.1 s a round is five rounds, and 5 times 90 is 450. The tolerance allows for
    // rounding in the summed frame times; time lost at the end of each round would show up as a
    // larger gap.
    EXPECT_NEAR(spinner->getRotation(), 450.0f, 1e-3f) << "five rounds of 90 degrees";
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
}

// Each curve has to map 0 to 0 and 1 to 1 exactly, whatever it does in between, or an eased move
// would start with a jump or miss its target.
TEST_F(ActionTest, EasingCurvesKeepTheirEndPoints) {
    using Maker = std::function<ActionInterval*(ActionInterval*)>;
    const std::vector<std::pair<const char*, Maker>> eases = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 3); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
    };
    for (const auto& ease : eases) {
        SCOPED_TRACE(ease.first);
        Node* target = Node::create();
        target->setPosition(10, 0);
        ActionInterval* action = ease.second(MoveTo::create(1.0f, Vec2(30, 0)));
        // The action is started and updated by hand, without runAction or frames, so update gets
        // the exact progress values 0 and 1. Starting it takes the node's position of 10 as the
        // beginning of the move.
        action->startWithTarget(target);
        action->update(0);
        EXPECT_EQ(target->getPositionX(), 10.0f);
        action->update(1);
        EXPECT_EQ(target->getPositionX(), 30.0f);
    }
    // One midpoint per family pins the curve's shape.
    auto* quad = EaseIn::create(MoveTo::create(1.0f, Vec2(1, 0)), 2);
    Node* target = Node::create();
    quad->startWithTarget(target);
    // EaseIn with rate 2 squares the progress: 0.5 becomes 0.25, and the move from 0 to 1 stands
    // at 0.25.
    quad->update(0.5f);
    EXPECT_FLOAT_EQ(target->getPositionX(), 0.25f);
}

// Actions given to a node outside the running scene wait, and they begin from zero once the node
// enters it.
TEST_F(ActionTest, ActionsPauseWhileTheNodeIsNotRunningAndRunSideBySide) {
    Node* offstage = Node::create();
    // The node has no parent at first and loses it again at the end, so the test holds its own
    // reference until the matching release.
    offstage->retain();
    offstage->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    offstage->runAction(ScaleTo::create(0.1f, 3.0f));
    // Ten frames would be more than enough for these 0.1 s actions, yet nothing has moved and both
    // still count as running.
    frames(10);
    EXPECT_EQ(offstage->getPositionX(), 0.0f);
    EXPECT_EQ(offstage->getNumberOfRunningActions(), 2);
    scene->addChild(offstage);
    // Exactly the 6 frames of 0.1 s finish both, so the waiting time was not counted, and neither
    // action held up the other.
    frames(6);
    EXPECT_EQ(offstage->getPositionX(), 10.0f);
    EXPECT_EQ(offstage->getScale(), 3.0f);
    offstage->removeFromParent();
    offstage->release();
}

// Stopping by tag removes only the tagged action and leaves the rotation running. An unknown or
// already stopped tag looks up as nullptr.
TEST_F(ActionTest, StopByTagAndLookup) {
    Action* move = MoveBy::create(1.0f, Vec2(10, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1.0f, 10));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // The move was stopped before any frame ran, so these frames must leave the node where it was.
    frames(2);
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

// A node whose destructor reports, to prove it dies once nothing holds it, and never earlier.
class WatchedNode : public Node {
public:
    // Autoreleased like the engine's own create methods: the caller gets no reference of its own,
    // and once the pool drains only the parent or a running action keeps the node alive.
    static WatchedNode* create(bool* destroyed) {
        auto* node = new WatchedNode();
        node->init();
        node->_destroyed = destroyed;
        node->autorelease();
        return node;
    }
    // Writes through the pointer unconditionally, so the flag must be set before destruction and
    // must outlive the node.
    ~WatchedNode() override { *_destroyed = true; }

private:
    bool* _destroyed = nullptr;
};

// Removing a node from inside its own action can drop the scene's reference while the action is
// still being stepped. The node has to survive that step and be freed soon after.
TEST_F(ActionTest, ANodeMayRemoveItselfFromItsOwnActionCallback) {
    struct Case {
        const char* name;
        std::function<Action*(Node*, int*)> make;
    };
    const std::vector<Case> cases = {
        {"RemoveSelf then more steps",
         [](Node*, int* after) {
             // Further steps follow the removal on purpose, so the sequence still has work queued
             // for a node that has left its parent.
             return Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                     CallFunc::create([after] { ++*after; }),
                                     MoveBy::create(0.1f, Vec2(1, 1)), nullptr);
         }},
        {"CallFunc removing its node",
         [](Node* n, int* after) {
             return Sequence::create(CallFunc::create([n] { n->removeFromParent(); }),
                                     CallFunc::create([after] { ++*after; }), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        int after = 0;
        WatchedNode* doomed = WatchedNode::create(&destroyed);
        scene->addChild(doomed);
        // The pool's pending release has to be gone before the action starts, or that extra
        // reference would keep the node alive and hide a destruction that comes too early.
        frames(1);  // only the scene holds it now
        doomed->runAction(c.make(doomed, &after));
        // The longer case lasts 0.15 s, or 9 frames, so ten are enough for either sequence even if
        // it ran to its end.
        frames(10);
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(scene->getChildrenCount(), 1) << "only the fixture's node is left";
    }
}

}  // namespace

namespace {

// Removing every action at once (a director reset) used to walk the entries while purging erased
// them: two or more nodes outside any scene with running actions crashed it.
TEST(ActionManagerTest, RemovingAllActionsOfSeveralDetachedNodesIsSafe) {
    Director* director = Director::getInstance();
    director->reset();
    int alive = 0;
    // Counts itself out on destruction, so the counter shows how many nodes are still alive. The
    // pointer must be set before a node can be destroyed, since the destructor does not test it.
    struct Counted : Node {
        int* alive = nullptr;
        ~Counted() override { --*alive; }
    };
    // None of these nodes gets a parent, and their actions never end, so only the action manager
    // can drop them.
    for (int i = 0; i < 5; ++i) {
        auto* node = new Counted();
        node->init();
        node->alive = &alive;
        ++alive;
        node->autorelease();
        node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    director->mainLoop(kFrame);  // the pool drains; the action manager keeps the nodes
    EXPECT_EQ(alive, 5);
    director->reset();
    // The count is read after one more frame, so that releases left to the autorelease pool have
    // taken place as well.
    director->mainLoop(kFrame);
    EXPECT_EQ(alive, 0);
}

}  // namespace

namespace {

// Endless actions of nodes that never reach a screen (overlays built and dropped) stay in the
// manager; stopping one action must not walk all of them, or a run of such builds grows with the
// square of its length.
TEST(ActionManagerTest, StoppingAnActionVisitsOnlyItsOwnEntry) {
    Director* director = Director::getInstance();
    director->reset();
    ActionManager* manager = director->getActionManager();
    // These thousand entries are the background load: their nodes are on no scene, and the manager
    // alone keeps them.
    for (int i = 0; i < 1000; ++i) {
        Node* kept = Node::create();
        kept->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* node = Node::create();
    node->retain();
    scene->addChild(node);
    director->mainLoop(kFrame);
    // No frame runs inside this loop, so the node's rotation stays at 0 for the check further
    // down. A purge that walked the whole manager would report about a thousand visits instead of
    // 1.
    for (int round = 0; round < 3; ++round) {
        node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        node->stopAllActions();
        EXPECT_EQ(manager->getEntriesVisitedByLastPurge(), 1u) << "round " << round;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
    // The others stay, and a frame that ends one action purges only its entry.
    node->runAction(RotateBy::create(0.5f * kFrame, 10));
    // The action lasts half a frame, so this one frame completes it and leaves the full 10
    // degrees. The thousand detached nodes are not touched by the purge that follows.
    director->mainLoop(kFrame);
    EXPECT_EQ(manager->getEntriesVisitedByLastPurge(), 1u);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1000);
    EXPECT_FLOAT_EQ(node->getRotation(), 10.0f);
    node->release();
    director->reset();
    // The pointer was fetched before the reset and is used again here, so the Director has to keep
    // the same manager object across a reset and only empty it.
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0);
}

}  // namespace
