/*
 * Checks the mapping between a node's own space, its parent's and the world, in both directions. A
 * table of cases gives hand-computed points for position, anchor, scale, rotation and skew; a
 * deeper tree is checked only by going to world space and back. Bounding boxes are compared in the
 * parent's space. Nodes are never put in a running scene, since conversions need only the parent
 * chain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

class NodeTransformTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }
};

::testing::AssertionResult near(const Vec2& actual, const Vec2& expected, float epsilon = 1e-3f) {
    if (actual.equals(expected, epsilon))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") expected ("
                                         << expected.x << ", " << expected.y << ")";
}

// The setup changes a standard parent and child; nodePoint in the child's space and worldPoint
// must then convert into each other.
struct ConversionCase {
    const char* name;
    std::function<void(Node* parent, Node* child)> setup;
    Vec2 nodePoint;
    Vec2 worldPoint;
};

// parent: 200 × 100 at (500, 300), anchor (0.5, 0.5); child: 40 × 20 inside it.
TEST_F(NodeTransformTest, ConvertsBetweenNodeAndWorldSpace) {
    // The parent's corner lies at (500 - 100, 300 - 50) = (400, 250), which is where the sums
    // below start. Scaling the parent by 2 about its anchor moves that corner to (500 - 200, 300 -
    // 100) = (300, 200).
    const std::vector<ConversionCase> cases = {
        {"plain offset", [](Node*, Node* c) { c->setPosition(10, 20); }, Vec2(1, 2),
         Vec2(400 + 11, 250 + 22)},
        {"anchor in points = anchor × content size",
         [](Node*, Node* c) {
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPosition(100, 50);
         },
         Vec2(0, 0), Vec2(400 + 100 - 20, 250 + 50 - 10)},
        {"anchor ignored for position",
         [](Node*, Node* c) {
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             // With the anchor ignored, the child's corner sits at its position: (400 + 100, 250 +
             // 50) = (500, 300), not (480, 290) as in the case before.
             c->setIgnoreAnchorPointForPosition(true);
             c->setPosition(100, 50);
         },
         Vec2(0, 0), Vec2(500, 300)},
        {"parent scale about its anchor", [](Node* p, Node*) { p->setScale(2); }, Vec2(0, 0), Vec2(300, 200)},
        {"rotation 90 clockwise about the anchor",
         [](Node*, Node* c) {
             c->setAnchorPoint(Vec2(0.5f, 0.5f));
             c->setPosition(100, 50);
             // The child's anchor is at world (500, 300). The point (40, 10) lies 20 to its right,
             // and a clockwise quarter turn brings it 20 below, to (500, 280).
             c->setRotation(90);
         },
         Vec2(40, 10), Vec2(500, 300 - 20)},
        {"skew x 180 mirrors about the bottom edge", [](Node*, Node* c) { c->setRotationSkewX(180); },
         Vec2(5, 8), Vec2(405, 250 - 8)},
        {"scaleX and scaleY", [](Node*, Node* c) { c->setScale(3, 0.5f); }, Vec2(10, 10), Vec2(430, 255)},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setContentSize(Size(200, 100));
        parent->setAnchorPoint(Vec2(0.5f, 0.5f));
        parent->setPosition(500, 300);
        Node* child = Node::create();
        child->setContentSize(Size(40, 20));
        parent->addChild(child);
        // Runs after the standard values are set, so a case can override any of them on either
        // node.
        c.setup(parent, child);
        EXPECT_TRUE(near(child->convertToWorldSpace(c.nodePoint), c.worldPoint));
        EXPECT_TRUE(near(child->convertToNodeSpace(c.worldPoint), c.nodePoint));
    }
}

TEST_F(NodeTransformTest, RoundTripsUnderScaleRotationSkewAnd3DRotation) {
    Node* root = Node::create();
    root->setPosition(960, 540);
    root->setScale(1.5f, 0.75f);
    root->setRotation(33);
    Node* mid = Node::create();
    mid->setContentSize(Size(300, 200));
    mid->setAnchorPoint(Vec2(0.25f, 0.8f));
    mid->setRotation3D(Vec3(40, -25, 15));
    mid->setPosition(-70, 30);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setRotationSkewX(12);
    leaf->setRotationSkewY(-7);
    leaf->setScale(0.6f);
    leaf->setPosition(15, 90);
    mid->addChild(leaf);

    for (const Vec2& p : {Vec2(0, 0), Vec2(123.5f, -40), Vec2(-300, 700), Vec2(1, 1)}) {
        Vec2 world = leaf->convertToWorldSpace(p);
        // Ten times the default tolerance, as rounding adds up through three nested transforms and
        // their inverse.
        EXPECT_TRUE(near(leaf->convertToNodeSpace(world), p, 1e-2f));
    }
    // A 3-D turn about y foreshortens x: 60° halves the projected width.
    Node* tilted = Node::create();
    tilted->setRotation3D(Vec3(0, 60, 0));
    EXPECT_TRUE(near(tilted->convertToWorldSpace(Vec2(100, 10)), Vec2(50, 10)));
    // Conversion back starts from a flat point whose depth is lost. Undoing only the turn, with z
    // taken as 0, would give x 25; the expected 100 needs the inverse of the flattened mapping.
    EXPECT_TRUE(near(tilted->convertToNodeSpace(Vec2(50, 10)), Vec2(100, 10)));
}

TEST_F(NodeTransformTest, BoundingBoxIsTheTransformedContentBoxInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    // The anchor is the centre, so the corner is (200 - 50, 100 - 25).
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 75, 100, 50));
    node->setScale(1.1f);
    Rect scaled = node->getBoundingBox();
    EXPECT_NEAR(scaled.size.width, 110, 1e-3);
    EXPECT_NEAR(scaled.getMidX(), 200, 1e-3);
    node->setScale(1);
    // A quarter turn swaps the sides of the box: 100 × 50 becomes 50 × 100.
    node->setRotation(90);
    Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 50, 1e-3);
    EXPECT_NEAR(turned.size.height, 100, 1e-3);
}

}  // namespace
