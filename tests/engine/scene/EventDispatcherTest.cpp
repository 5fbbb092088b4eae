/*
 * Exercises keyboard event delivery end to end: who hears a key, in what order, and when delivery
 * ends. The fixture runs a fresh scene in the shared Director; listen() attaches listeners that
 * append a name to `heard`, and press() sends one key down through `dispatcher`, so a test
 * compares `heard` with the expected order. Both helpers go through the `dispatcher` member, which
 * a test may point at another dispatcher. Clear `heard` between presses, or the names pile up.
 */
#include "engine/scene/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Factory.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace engine;
using KeyCode = EventKeyboard::KeyCode;

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    // The reset comes first because the Director is one shared instance: a scene or listener left
    // by an earlier test would otherwise take part in this one. The dispatcher is fetched only
    // after that reset.
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
        dispatcher = director->getEventDispatcher();
    }
    void TearDown() override { director->reset(); }

    // A listener on `node` that logs `name` and stops the event when `stop` is set.
    EventListenerKeyboard* listen(Node* node, const std::string& name, bool stop = false) {
        auto* listener = EventListenerKeyboard::create();
        // Name and stop are captured by value because the callback runs after listen() has
        // returned; `this` gives it access to `heard`.
        listener->onKeyPressed = [this, name, stop](KeyCode, Event* event) {
            heard.push_back(name);
            if (stop)
                event->stopPropagation();
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    bool press(KeyCode key = KeyCode::KEY_DPAD_CENTER) {
        // The event lives on the stack, so delivery has to finish inside dispatchEvent(); the
        // stopped flag is read straight afterwards.
        EventKeyboard event(key, true);
        dispatcher->dispatchEvent(&event);
        return event.isStopped();
    }

    Node* child(Node* parent, int z) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> heard;
};

TEST_F(EventDispatcherTest, TopmostListenerHearsFirst) {
    // Drawing order: back(z -1), scene, a(z 0) { a1(z -5), a2(z 3) }, b(z 0, arrived later).
    Node* back = child(scene, -1);
    Node* a = child(scene, 0);
    Node* b = child(scene, 0);
    Node* a1 = child(a, -5);
    Node* a2 = child(a, 3);
    listen(back, "back");
    listen(scene, "scene");
    listen(a, "a");
    listen(a1, "a1");
    listen(a2, "a2");
    listen(b, "b");
    // Delivery runs backwards through the drawing order back, scene, a1, a, a2, b. A negative z
    // puts a1 behind its own parent, so it hears after a, yet still before the scene.
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "a2", "a", "a1", "scene", "back"}));

    heard.clear();
    a->setLocalZOrder(0);  // a new arrival: now drawn after b
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "a", "a1", "b", "scene", "back"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDelivery) {
    Node* low = child(scene, 0);
    Node* high = child(scene, 1);
    listen(low, "low");
    listen(high, "high", true);
    EXPECT_TRUE(press());
    EXPECT_EQ(heard, std::vector<std::string>{"high"});
}

TEST_F(EventDispatcherTest, OnlyRunningNodesOfTheRunningSceneHear) {
    Node* inScene = child(scene, 0);
    Node* detached = Node::create();
    Scene* other = Scene::create();
    listen(inScene, "in scene");
    listen(detached, "detached");
    listen(other, "other scene");
    auto* disabled = listen(child(scene, 0), "disabled");
    // The node itself is running, so the listener's own flag is the sole reason it stays silent.
    disabled->setEnabled(false);
    press();
    EXPECT_EQ(heard, std::vector<std::string>{"in scene"});
}

TEST_F(EventDispatcherTest, ADispatcherOfItsOwnHearsTheSceneGraphOnlyUnderTheRootItIsGiven) {
    EventDispatcher own;
    // Redirects listen() and press() to the local dispatcher; TearDown() uses only the director,
    // not this pointer.
    dispatcher = &own;
    Node* a = child(scene, 0);
    Scene* other = Scene::create();
    // Entered by hand, so the test must also call onExit() at its end.
    other->onEnter();  // running, but not the Director's scene
    Node* b = child(other, 0);
    listen(a, "a");
    listen(b, "b");
    auto* fixed = EventListenerKeyboard::create();
    fixed->onKeyPressed = [this](KeyCode, Event*) { heard.push_back("fixed"); };
    own.addEventListenerWithFixedPriority(fixed, 1);

    press();
    EXPECT_EQ(heard, std::vector<std::string>{"fixed"});
    heard.clear();
    // With the root set, b hears because it lies under `other`, while a, in the Director's scene,
    // still does not. The fixed listener needs no root and heard both presses.
    own.setRoot([other]() -> Node* { return other; });
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "fixed"}));
    other->onExit();
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringADeliveryAreSafe) {
    Node* top = child(scene, 2);
    Node* middle = child(scene, 1);
    Node* bottom = child(scene, 0);
    EventListenerKeyboard* middleListener = listen(middle, "middle");
    auto* topListener = EventListenerKeyboard::create();
    // Captures by reference are fine here, since both presses happen while the test's locals are
    // alive.
    topListener->onKeyPressed = [&](KeyCode, Event*) {
        heard.push_back("top");
        dispatcher->removeEventListener(middleListener);
        listen(bottom, "added");
        // Its own removal and the node's destruction while its callback runs.
        dispatcher->removeEventListenersForTarget(top);
        top->removeFromParent();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(topListener, top);
    press();
    // Middle was removed before its turn, and the listener added on bottom has to wait for the
    // next event, so only top is heard now.
    EXPECT_EQ(heard, std::vector<std::string>{"top"});
    heard.clear();
    press();
    EXPECT_EQ(heard, std::vector<std::string>{"added"});
}

TEST_F(EventDispatcherTest, FixedPriorityListenersSurroundTheSceneGraph) {
    listen(child(scene, 0), "graph");
    // Added in the reverse of the expected order, so the result can only come from sorting:
    // negatives ascending before the graph, positives after it.
    for (int priority : {5, -3, -7}) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, priority](KeyCode, Event*) {
            heard.push_back(std::to_string(priority));
        };
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    }
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"-7", "-3", "graph", "5"}));
}

// Logs each handler call with its direction and numeric key code; only the back key stops the
// event, which makes press() return true for that key alone.
class KeyLayer : public Layer {
public:
    static KeyLayer* create() { return engine::Factory::create<KeyLayer>(); }
    void onKeyPressed(KeyCode key, Event* event) override {
        log.push_back("down " + std::to_string(int(key)));
        if (key == KeyCode::KEY_BACK)
            event->stopPropagation();
    }
    void onKeyReleased(KeyCode key, Event*) override { log.push_back("up " + std::to_string(int(key))); }
    std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, KeyboardEnabledLayerGetsItsVirtualHandlers) {
    KeyLayer* layer = KeyLayer::create();
    scene->addChild(layer);
    EXPECT_FALSE(press(KeyCode::KEY_LEFT_ARROW)) << "not enabled yet";
    layer->setKeyboardEnabled(true);
    EXPECT_FALSE(press(KeyCode::KEY_LEFT_ARROW));
    EXPECT_TRUE(press(KeyCode::KEY_BACK));
    EventKeyboard up(KeyCode::KEY_DPAD_CENTER, false);
    dispatcher->dispatchEvent(&up);
    // Four events were sent but three are logged: the first arrived before the keyboard was
    // enabled.
    EXPECT_EQ(layer->log, (std::vector<std::string>{"down 159", "down 6", "up 163"}));
    layer->setKeyboardEnabled(false);
    press(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(layer->log.size(), 3u);
}

}  // namespace
