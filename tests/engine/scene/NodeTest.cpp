/*
 * Covers the node tree: child ordering, lookup and ownership, enter and exit propagation, cascaded
 * opacity and colour, the order and transforms of a visit, and the lifetime of a clipping stencil.
 * Tests that need running nodes attach them to the fixture's scene, which SetUp() starts in the
 * shared Director. Two helpers observe the tree from inside: one node type logs its enter and exit
 * calls, and one renderer records what a visit hands over.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// One frame at 60 per second; three of them make the 0.05 s that the stencil's action lasts.
constexpr float kFrame = 1.0f / 60.0f;

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }

    // Children of `parent` by name, in child order.
    static std::string order(Node* parent) {
        std::string out;
        for (Node* child : parent->getChildren()) out += child->getName();
        return out;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
};

TEST_F(NodeTest, ChildOrderIsZOrderThenArrivalAndARepeatedZOrderIsANewArrival) {
    Node* parent = Node::create();
    // The steps share one parent and run in sequence, so each expected string depends on all the
    // steps before it; inserting or reordering a step changes the later ones.
    struct Step {
        const char* action;
        const char* child;
        int z;
        const char* expected;
    };
    const std::vector<Step> steps = {
        {"add", "a", 0, "a"},   {"add", "b", 0, "ab"}, {"add", "c", -1, "cab"}, {"add", "d", 1, "cabd"},
        {"z", "a", 0, "cbad"},  // same z again: moves behind its equals
        {"z", "d", -1, "cdba"}, {"z", "c", 5, "dbac"}, {"z", "b", 100, "dacb"}, {"z", "b", 0, "dabc"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + step.child + " z " + std::to_string(step.z));
        if (std::string(step.action) == "add") {
            Node* child = Node::create();
            child->setName(step.child);
            parent->addChild(child, step.z);
        } else {
            // Setting z 0 on a while it already has z 0 turns "cabd" into "cbad": a goes behind b,
            // its equal, but stays ahead of d at z 1.
            parent->getChildByName(step.child)->setLocalZOrder(step.z);
        }
        EXPECT_EQ(order(parent), step.expected);
    }
}

TEST_F(NodeTest, TagsNamesAndUserObject) {
    Node* parent = Node::create();
    Node* child = Node::create();
    EXPECT_EQ(child->getTag(), -1);
    parent->addChild(child, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), child);
    // -1 is the tag of an untagged node, so looking it up must find nothing rather than some node
    // without a tag.
    EXPECT_EQ(parent->getChildByTag(-1), nullptr);

    Node* payload = Node::create();
    // The test's own reference keeps the payload alive, so its count can still be read after the
    // child lets go of it.
    payload->retain();
    unsigned int before = payload->getReferenceCount();
    child->setUserObject(payload);
    EXPECT_EQ(payload->getReferenceCount(), before + 1);
    // Replacing the user object with null drops the reference that the child took, bringing the
    // count back to `before`.
    child->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), before);
    payload->release();

    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0);

    // Refused, logged: a node under itself would make every walk endless.
    parent->addChild(child);
    child->addChild(parent);
    parent->addChild(parent);
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(child->getChildrenCount(), 0);
    EXPECT_EQ(parent->getChildrenCount(), 1);
}

// Logs lifecycle calls; optionally removes a sibling (or itself) from inside onEnter / onExit.
class LifecycleNode : public Node {
public:
    // The log is kept as a bare pointer, so it must outlive every enter and exit of the node. The
    // new node is handed to the autorelease pool; a parent has to hold it for longer use.
    static LifecycleNode* create(const std::string& name, std::vector<std::string>* log) {
        auto* node = new LifecycleNode();
        node->init();
        node->setName(name);
        node->_log = log;
        node->autorelease();
        return node;
    }
    // The base call comes before the removal, so a node that removes itself is already running and
    // gets a matching exit. Nothing touches the node's members after the removal, which may drop
    // its last reference.
    void onEnter() override {
        _log->push_back(getName() + ":enter");
        Node::onEnter();
        if (removeOnEnter)
            removeOnEnter->removeFromParent();
    }
    // Same order as in onEnter(): the base class finishes the exit first, and the removal is the
    // last use of the node.
    void onExit() override {
        _log->push_back(getName() + ":exit");
        Node::onExit();
        if (removeOnExit)
            removeOnExit->removeFromParent();
    }
    Node* removeOnEnter = nullptr;
    Node* removeOnExit = nullptr;

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, LifecyclePropagatesAndSurvivesRemovalsFromInsideCallbacks) {
    std::vector<std::string> log;
    Node* holder = Node::create();
    LifecycleNode* first = LifecycleNode::create("first", &log);
    LifecycleNode* second = LifecycleNode::create("second", &log);
    LifecycleNode* third = LifecycleNode::create("third", &log);
    holder->addChild(first);
    holder->addChild(second);
    holder->addChild(third);
    first->removeOnEnter = second;  // a later sibling, before its turn
    third->removeOnEnter = third;   // itself

    int enterCallbacks = 0, exitCallbacks = 0;
    holder->setOnEnterCallback([&] { ++enterCallbacks; });
    holder->setOnExitCallback([&] { ++exitCallbacks; });

    // Entering the holder walks its three children. First enters and takes second out before its
    // turn, so second logs nothing; third enters, removes itself and exits at once. Only first is
    // left.
    scene->addChild(holder);
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter", "third:enter", "third:exit"}));
    EXPECT_EQ(order(holder), "first");
    EXPECT_TRUE(holder->isRunning());
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(second->isRunning());

    log.clear();
    first->removeOnEnter = nullptr;
    // Now the child list shrinks while the holder walks it on the way out: first removes itself
    // from inside its own exit.
    first->removeOnExit = first;
    // Removing without cleanup keeps the holder usable, so its callbacks are still set when it is
    // added again below.
    holder->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, std::vector<std::string>{"first:exit"});
    EXPECT_FALSE(holder->isRunning());
    scene->addChild(holder);
    holder->removeFromParent();
    // Two rounds of adding and removing the holder give two calls of each callback.
    EXPECT_EQ(enterCallbacks, 2);
    EXPECT_EQ(exitCallbacks, 2);
}

TEST_F(NodeTest, CascadedOpacityAndColourMultiplyDownTheTree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 × 128 / 255 is 64.25, cut to 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64) << "own 255 × 64 / 255";
    EXPECT_EQ(grandchild->getOpacity(), 255);
    child->setCascadeOpacityEnabled(false);
    // With the child no longer cascading, the grandchild shows its own 255 again, whatever the
    // child displays.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    child->removeChild(grandchild, false);
    grandchild->setOpacity(200);
    child->setCascadeOpacityEnabled(true);
    child->addChild(grandchild);
    // 200 × 64 / 255 is 50 in integer arithmetic. The child still displays 64, since its own
    // parent's cascade was not touched.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200 * 64 / 255) << "a new child takes its parent's fade";
    Node* plainParent = Node::create();
    grandchild->removeFromParentAndCleanup(false);
    plainParent->addChild(grandchild);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200) << "and sheds it under a parent that does not cascade";

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    // Each channel is multiplied separately: 255 × 128 / 255 = 128, 128 × 255 / 255 = 128, and 0
    // stays 0.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
}

// Records what the visit hands to the renderer.
class RecordingRenderer : public Renderer {
public:
    void drawNode(Node* node, const Mat4& transform) override {
        calls.push_back("draw " + node->getName());
        lastTransform = transform;
    }
    // The return value tells the visit whether a clip was opened; only the node named "clip" says
    // yes, and only it is expected to get an endChildren() call.
    bool beginChildren(Node* node, const Mat4&) override {
        calls.push_back("begin " + node->getName());
        return node->getName() == "clip";
    }
    void endChildren(Node* node) override { calls.push_back("end " + node->getName()); }
    std::vector<std::string> calls;
    Mat4 lastTransform;
};

TEST_F(NodeTest, VisitDrawsNegativeZChildrenFirstSkipsHiddenNodesAndClosesClips) {
    // Only a node that clips its children is asked to open a clip.
    ClippingNode* clip = ClippingNode::create(LayerColor::create(Color4B::RED, 10, 10));
    clip->setName("clip");
    auto named = [](const char* name) {
        LayerColor* node = LayerColor::create(Color4B::RED, 10, 10);
        node->setName(name);
        return node;
    };
    clip->addChild(named("front"), 1);
    clip->addChild(named("back"), -1);
    Node* hidden = named("hidden");
    hidden->setVisible(false);
    hidden->addChild(named("underHidden"));
    clip->addChild(hidden, 0);
    Node* plain = Node::create();  // draws nothing itself
    plain->setName("plain");
    clip->addChild(plain, 2);

    RecordingRenderer renderer;
    clip->visit(&renderer, Mat4(), 0);
    // Back, at z -1, is drawn before the clipping node and front after it, all between begin and
    // end. The hidden node takes its visible child with it, and plain leaves no draw call although
    // it is visible.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"begin clip", "draw back", "draw clip", "draw front", "end clip"}));
}

TEST_F(NodeTest, VisitTransformIsParentTimesNodeToParent) {
    Sprite* parent = Sprite::create();
    parent->setName("parent");
    parent->setPosition(100, 50);
    Sprite* child = Sprite::create();
    child->setName("child");
    child->setPosition(10, 20);
    parent->addChild(child);
    RecordingRenderer renderer;
    parent->visit(&renderer, Mat4::translation(1, 2, 0), 0);
    // The child is drawn after its parent, so the last transform is the child's. Its origin adds
    // up the visit's base and both positions: x 1 + 100 + 10 = 111, y 2 + 50 + 20 = 72.
    Vec2 origin = renderer.lastTransform.transformPoint(Vec2(0, 0));
    EXPECT_TRUE(origin.equals(Vec2(111, 72))) << origin.x << ", " << origin.y;
}

TEST_F(NodeTest, SceneAndLayerPlaceTheirCornerAtTheirPosition) {
    Layer* layer = Layer::create();
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getContentSize(), Size(1920, 1080));
    layer->setPosition(5, 6);
    // Because the anchor is ignored, the box starts exactly at the position instead of being
    // shifted by part of the layer's size.
    EXPECT_EQ(layer->getBoundingBox(), Rect(5, 6, 1920, 1080));
    EXPECT_FALSE(Node::create()->isIgnoreAnchorPointForPosition());
    director->mainLoop(kFrame);
}

TEST_F(NodeTest, ClippingStencilLivesWithItsClippingNode) {
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(100, 50), Color4F::WHITE);
    stencil->runAction(MoveBy::create(0.05f, Vec2(30, 0)));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(true);
    EXPECT_EQ(clip->getStencil(), stencil);
    // The action was added before the stencil ran; it makes no progress until the clipping node
    // enters the scene.
    EXPECT_FALSE(stencil->isRunning());

    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    for (int i = 0; i < 3; ++i) director->mainLoop(kFrame);
    EXPECT_EQ(stencil->getPositionX(), 30.0f) << "the stencil's actions run while the clipping node runs";

    // Without this extra reference the stencil could be destroyed by the next call, before its
    // state is checked. The count of 1 below is this reference alone.
    stencil->retain();
    clip->setStencil(nullptr);
    EXPECT_FALSE(stencil->isRunning()) << "a replaced stencil exits";
    EXPECT_EQ(stencil->getReferenceCount(), 1u) << "and is released";
    stencil->release();
    EXPECT_EQ(clip->getDrawKind(), DrawKind::ClippingNode);
}

}  // namespace
