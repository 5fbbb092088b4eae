// Frames drawn one after another while the scene changes between them: whatever the renderer keeps
// from one frame to the next, every node must land where its transform of this frame says.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Factory.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/Layout.h"

using engine::Color4B;
using engine::LayerColor;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::near;

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.minX << ".." << b.maxX << "] x [" << b.minY << ".." << b.maxY << "]";
}

// The pixels of this colour, as a box of whole pixels.
Box litBox(const rendertest::Frame& f, const std::function<bool(const Color4B&)>& match) {
    Box b;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (!match(f.pixel(x, y))) continue;
            b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

// Where a node's content box lands by its transform as computed now, from scratch (design = frame).
Box expectedBox(const engine::Mat4& t, const Size& s) {
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)};
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Vec2& c : corners) {
        Vec2 p = t.transformPoint(c);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    Box b;
    b.minX = std::max(0, static_cast<int>(std::lround(minX)));
    b.minY = std::max(0, static_cast<int>(std::lround(minY)));
    b.maxX = std::min(kWidth - 1, static_cast<int>(std::lround(maxX)) - 1);
    b.maxY = std::min(kHeight - 1, static_cast<int>(std::lround(maxY)) - 1);
    return b;
}

Box expectedBox(const Node* node) { return expectedBox(node->getNodeToWorldTransform(), node->getContentSize()); }

// Edges may differ by the rasteriser's rounding of a turned box, never by a stale position.
testing::AssertionResult sameBox(const Box& actual, const Box& expected, int tolerance = 1) {
    if (std::abs(actual.minX - expected.minX) <= tolerance && std::abs(actual.maxX - expected.maxX) <= tolerance &&
        std::abs(actual.minY - expected.minY) <= tolerance && std::abs(actual.maxY - expected.maxY) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "drawn at " << actual << ", the transform says " << expected;
}

bool isRed(const Color4B& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isGreen(const Color4B& c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isLit(const Color4B& c) { return c.r > 60 || c.g > 60 || c.b > 60; }

class RetainedFrame : public testing::Test {
protected:
    // Set up once: frames of a test follow each other as a host's do, so what one frame kept is
    // there for the next (setting the design area again would drop it all).
    void SetUp() override {
        if (!rendertest::surface()) GTEST_SKIP() << "no EGL display: " << engine::HeadlessSurface::lastError();
        root = Node::create();
        root->retain();
        r = rendertest::begin(kWidth, kHeight);
        verifyBefore = r->isVerifyingRetained();
    }
    void TearDown() override {
        if (root) root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (!r) return;
        r->setVerifyRetained(verifyBefore);
        r->setSkipUnchangedFrames(false);
        if (expectKept && !HasFailure() && !IsSkipped()) {
            EXPECT_GT(keptReached, 0u) << "no frame of this test reached a subtree kept from the frame before";
        }
    }
    // The test presets check every repeated drawing against a fresh visit; tests of the repeating
    // itself turn that off, so that what they look at is what was repeated.
    engine::GLRenderer* repeating() {
        r->setVerifyRetained(false);
        return r;
    }
    void render() {
        r->renderScene(root);
        const auto& stats = r->getFrameStats();
        keptReached += stats.subtreesRepeated + stats.subtreesChecked + (stats.wholeFrameRepeated ? 1 : 0);
    }
    rendertest::Frame draw() {
        render();
        return rendertest::readFrame();
    }

    Node* root = nullptr;
    engine::GLRenderer* r = nullptr;
    bool verifyBefore = false;
    uint32_t keptReached = 0;
    bool expectKept = true;
};

}  // namespace

// One scene, changed step by step; each step is checked on the very next frame. The steps run in
// order and build on each other, so a cache that survives a step it should not shows up later too.
TEST_F(RetainedFrame, EveryChangeBetweenFramesShowsOnTheNextFrame) {
    Node* grand = Node::create();
    grand->setPosition(100, 90);
    root->addChild(grand);
    Node* parent = Node::create();
    parent->setContentSize(Size(40, 30));
    parent->setPosition(20, 10);
    grand->addChild(parent);
    LayerColor* red = LayerColor::create(kRed, 30, 20);
    red->setPosition(5, 5);
    parent->addChild(red);
    Node* other = Node::create();
    other->setPosition(200, 150);
    root->addChild(other);

    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"unchanged", [] {}},
        {"grandparent moved", [&] { grand->setPosition(130, 110); }},
        {"parent scaled", [&] { parent->setScale(1.5f); }},
        {"parent scaled on one axis", [&] { parent->setScaleY(0.5f); }},
        {"parent anchored at its middle", [&] { parent->setAnchorPoint(Vec2(0.5f, 0.5f)); }},
        {"parent resized (its anchor moves)", [&] { parent->setContentSize(Size(80, 60)); }},
        {"parent rotated", [&] { parent->setRotation(90); }},
        {"parent skewed", [&] { parent->setRotation(0), parent->setRotationSkewX(20); }},
        {"layer moved", [&] { red->setPosition(-10, 12); }},
        {"layer resized", [&] { red->setContentSize(Size(50, 8)); }},
        {"layer anchored and turned",
         [&] {
             parent->setRotationSkewX(0);
             red->setIgnoreAnchorPointForPosition(false);
             red->setAnchorPoint(Vec2(1, 1));
             red->setRotation(30);
         }},
        {"moved and moved back in one frame", [&] { grand->setPositionX(400), grand->setPositionX(130); }},
        {"re-parented",
         [&] {
             red->retain();
             red->removeFromParent();
             other->addChild(red);
             red->release();
         }},
        {"new parent moved", [&] { other->setPosition(150, 100); }},
        {"old parent moved (no longer its parent)", [&] { grand->setPosition(160, 110); }},
        {"back under the old parent",
         [&] {
             red->retain();
             red->removeFromParent();
             parent->addChild(red);
             red->release();
         }},
    };
    for (const Step& step : steps) {
        step.change();
        auto f = draw();
        EXPECT_TRUE(sameBox(litBox(f, isRed), expectedBox(red), red->getRotation() != 0 ? 2 : 1)) << step.name;
    }
}

// A subtree that is not drawn while its ancestor changes must not come back at the old place.
TEST_F(RetainedFrame, HiddenSubtreeMovedWhileHiddenShowsAtItsNewPlace) {
    Node* grand = Node::create();
    root->addChild(grand);
    Node* parent = Node::create();
    parent->setPosition(20, 20);
    grand->addChild(parent);
    LayerColor* red = LayerColor::create(kRed, 30, 20);
    parent->addChild(red);
    draw();
    for (Node* hidden : {parent, grand}) {
        hidden->setVisible(false);
        grand->setPosition(grand->getPositionX() + 60, 40);
        auto f = draw();
        EXPECT_TRUE(litBox(f, isRed).empty()) << "hidden";
        hidden->setVisible(true);
        draw();
        f = draw();
        EXPECT_TRUE(sameBox(litBox(f, isRed), expectedBox(red))) << "shown again after hiding " << (hidden == grand ? "the grandparent" : "the parent");
    }
}

// Z-order changes between frames decide which of two overlapping layers is on top.
TEST_F(RetainedFrame, ReorderedChildrenDrawInTheirNewOrder) {
    LayerColor* red = LayerColor::create(kRed, 60, 60);
    LayerColor* blue = LayerColor::create(kBlue, 60, 60);
    blue->setPosition(30, 30);
    root->addChild(red);
    root->addChild(blue);
    const Vec2 overlap(45, 45);
    struct Case {
        const char* name;
        std::function<void()> change;
        Color4B top;
    };
    const Case cases[] = {
        {"as added", [] {}, kBlue},
        {"red given a higher z", [&] { red->setLocalZOrder(1); }, kRed},
        {"blue given the same z again arrives later", [&] { blue->setLocalZOrder(1); }, kBlue},
        {"reorderChild puts red above", [&] { root->reorderChild(red, 2); }, kRed},
        {"red below zero", [&] { red->setLocalZOrder(-1); }, kBlue},
    };
    for (const Case& c : cases) {
        c.change();
        auto f = draw();
        EXPECT_TRUE(near(f.pixel(int(overlap.x), int(overlap.y)), c.top)) << c.name;
        EXPECT_TRUE(near(f.pixel(10, 10), kRed)) << c.name;
        EXPECT_TRUE(near(f.pixel(80, 80), kBlue)) << c.name;
    }
}

// The stencil is visited from the clipping node, not as a child: it must follow the clipper too.
TEST_F(RetainedFrame, StencilFollowsItsMovedClippingNode) {
    LayerColor* shape = LayerColor::create(Color4B(255, 255, 255, 255), 40, 30);
    auto* clipper = engine::ClippingNode::create(shape);
    clipper->setPosition(20, 20);
    root->addChild(clipper);
    LayerColor* content = LayerColor::create(kGreen, 300, 220);
    clipper->addChild(content);
    // Repeated beside the clip, which must neither cut it nor be cut by it.
    LayerColor* still = LayerColor::create(kBlue, 20, 20);
    still->setPosition(280, 200);
    root->addChild(still, -1);
    for (Vec2 at : {Vec2(20, 20), Vec2(120, 90), Vec2(121, 90)}) {
        clipper->setPosition(at);
        auto f = draw();
        EXPECT_TRUE(near(f.pixel(290, 210), kBlue));
        EXPECT_TRUE(sameBox(litBox(f, isGreen), expectedBox(clipper->getNodeToWorldTransform() * shape->getNodeToParentTransform(), shape->getContentSize()), 0))
            << "clipper at " << at.x << ", " << at.y;
    }
}

// A text whose definition changes is laid out again for the very frame that follows the change.
TEST_F(RetainedFrame, ChangedTextIsLaidOutAgainInTheSameFrame) {
    auto* label = engine::Label::createWithSystemFont("I", "", 30);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(10, 100);
    root->addChild(label);
    // An unchanged layer beside it, repeated while the text is laid out again.
    LayerColor* still = LayerColor::create(kBlue, 20, 20);
    still->setPosition(280, 200);
    root->addChild(still);
    draw();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"longer text", [&] { label->setString("IIIIIIIIIIII"); }},
        {"larger font", [&] { label->setSystemFontSize(48); }},
        {"shorter text", [&] { label->setString("II"); }},
        {"narrow box: wraps onto lines", [&] { label->setString("III III III"), label->setDimensions(40, 0); }},
        {"moved as well", [&] { label->setString("IIIII"), label->setDimensions(0, 0), label->setPosition(60, 30); }},
    };
    for (const Case& c : cases) {
        c.change();
        auto f = draw();
        Box lit = litBox(f, [](const Color4B& c) { return c.r > 60; });  // the white text, not the layer
        Box box = expectedBox(label);
        ASSERT_FALSE(lit.empty()) << c.name;
        // Glyphs sit inside the laid-out box and reach across most of it.
        EXPECT_GE(lit.minX, box.minX - 1) << c.name;
        EXPECT_LE(lit.maxX, box.maxX + 1) << c.name;
        EXPECT_GE(lit.minY, box.minY - 1) << c.name;
        EXPECT_LE(lit.maxY, box.maxY + 1) << c.name;
        EXPECT_GE(lit.maxX - lit.minX + 1, (box.maxX - box.minX + 1) * 0.4) << c.name << ": lit " << lit << " box " << box;
        EXPECT_GE(lit.maxY - lit.minY + 1, (box.maxY - box.minY + 1) * 0.5) << c.name << ": lit " << lit << " box " << box;
        EXPECT_TRUE(near(f.pixel(290, 210), kBlue)) << c.name;
    }
}

// With skipping on, a frame that would draw what the framebuffer already shows is not executed;
// any change to what it would draw executes it again.
TEST_F(RetainedFrame, UnchangedFramesAreSkippedAndAnyChangeDrawsAgain) {
    r->setSkipUnchangedFrames(true);
    LayerColor* red = LayerColor::create(kRed, 30, 20);
    red->setPosition(10, 10);
    root->addChild(red);
    auto* label = engine::Label::createWithSystemFont("II", "", 30);
    ASSERT_TRUE(label);
    label->setPosition(100, 150);
    root->addChild(label);
    // Of the sprite's size: a new texture draws with the very same vertices.
    auto picture = [](uint8_t red, uint8_t blue) {
        auto* t = new engine::Texture2D();
        const uint8_t texels[8] = {red, 0, blue, 255, red, 0, blue, 255};
        t->initWithData(texels, 2, 1);
        t->autorelease();
        return t;
    };
    auto* sprite = engine::Sprite::createWithTexture(picture(255, 0), Rect(0, 0, 2, 1));
    sprite->setScale(10);
    sprite->setPosition(200, 100);
    root->addChild(sprite);
    auto frame = [&] {
        render();
        return r->lastFrameDrawn();
    };
    ASSERT_TRUE(frame()) << "the first frame";
    struct Case {
        const char* name;
        std::function<void()> change;
        bool drawn;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"moved", [&] { red->setPosition(50, 10); }, true},
        {"moved and back again before the frame", [&] { red->setPositionX(90), red->setPositionX(50); }, false},
        {"recoloured", [&] { red->setColor(engine::Color3B(0, 0, 255)); }, true},
        {"hidden", [&] { red->setVisible(false); }, true},
        {"shown", [&] { red->setVisible(true); }, true},
        {"a label recoloured", [&] { label->setTextColor(Color4B(255, 0, 0, 255)); }, true},
        {"a texture's pixels replaced",
         [&] {
             const uint8_t blue[8] = {0, 0, 255, 255, 0, 0, 255, 255};
             sprite->getTexture()->initWithData(blue, 2, 1);
         },
         true},
        // The old texture dies with the sprite's hold on it; the new one may be given its name.
        {"a texture swapped for one that may take over its name", [&] { sprite->setTexture(picture(0, 255)); },
         true},
        {"a new clear colour", [&] { r->setClearColor(engine::Color4F(0, 0, 0.5f, 1)); }, true},
        {"a new design area", [&] { r->setDesignResolution(kWidth / 2, kHeight / 2); }, true},
        {"the framebuffer was drawn over", [&] { r->invalidateLastFrame(); }, true},
        {"nothing changed again", [] {}, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(frame(), c.drawn) << c.name;
    }
    // A skipped frame leaves the last picture in place.
    r->setDesignResolution(kWidth, kHeight);
    r->setClearColor(engine::Color4F(0, 0, 0, 1));
    frame();
    EXPECT_FALSE(frame());
    auto f = rendertest::readFrame();
    EXPECT_TRUE(near(f.pixel(55, 15), kBlue));
    EXPECT_TRUE(near(f.pixel(15, 15), kBlack));
}

// A label without text draws nothing, yet the renderer keeps an entry for it: repeating the last
// frame must keep that entry in use, or the label sweep drops it every few seconds and the frame
// after counts as changed, redrawing a screen at rest.
TEST_F(RetainedFrame, AnEmptyLabelAtRestIsNotDrawnAgainAfterTheSweep) {
    r->setSkipUnchangedFrames(true);
    root->addChild(LayerColor::create(kRed, 30, 20));
    auto* empty = engine::Label::createWithSystemFont("", "", 20);
    empty->setPosition(100, 100);
    root->addChild(empty);
    render();
    int drawn = 0;
    for (int i = 0; i < 400; ++i) {  // past two sweeps of the label cache (every 120 frames)
        render();
        drawn += r->lastFrameDrawn() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 0);
    r->setSkipUnchangedFrames(false);
}

// Unchanged subtrees are drawn from the last frame's calls, a scene unchanged as a whole takes the
// last frame back whole, and a changed subtree is visited while its unchanged siblings are not.
TEST_F(RetainedFrame, UnchangedSubtreesAreRepeatedAndChangedOnesVisited) {
    repeating();
    LayerColor* layers[3] = {LayerColor::create(kRed, 40, 30), LayerColor::create(kGreen, 40, 30),
                             LayerColor::create(kBlue, 40, 30)};
    for (int i = 0; i < 3; ++i) {
        Node* group = Node::create();
        group->setPosition(20 + 90 * i, 100);
        group->addChild(layers[i]);
        root->addChild(group);
    }
    render();
    render();
    EXPECT_TRUE(r->getFrameStats().wholeFrameRepeated) << "nothing changed";
    layers[1]->setPosition(0, -60);
    render();
    EXPECT_FALSE(r->getFrameStats().wholeFrameRepeated);
    EXPECT_EQ(r->getFrameStats().subtreesRepeated, 3u) << "the two unchanged groups, and the layer moved along";
    EXPECT_EQ(r->getFrameStats().subtreesMoved, 1u) << "the moved layer";
    auto f = rendertest::readFrame();
    EXPECT_TRUE(sameBox(litBox(f, isRed), expectedBox(layers[0])));
    EXPECT_TRUE(sameBox(litBox(f, isGreen), expectedBox(layers[1])));
    EXPECT_TRUE(near(f.pixel(205, 115), kBlue));
    render();
    EXPECT_TRUE(r->getFrameStats().wholeFrameRepeated) << "at rest again";
    f = rendertest::readFrame();
    EXPECT_TRUE(sameBox(litBox(f, isGreen), expectedBox(layers[1])));
}

// What changes the picture without any node being told (new pixels for a texture in use, a sprite
// frame edited in place), and what a node is told through an ancestor (cascaded opacity and
// colour, a clip switched on, the design area), shows on the next frame although everything else
// is repeated.
TEST_F(RetainedFrame, ChangesThatReachNodesIndirectlyShowOnTheNextFrame) {
    repeating();
    const uint8_t redBlue[8] = {255, 0, 0, 255, 0, 0, 255, 255};  // one red texel, one blue
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(redBlue, 2, 1));
    texture->setAliasTexParameters();
    auto* sprite = engine::Sprite::createWithTexture(texture, Rect(0, 0, 1, 1));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setScale(30);
    sprite->setPosition(10, 10);
    auto* frame = engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1));
    auto* nine = engine::ui::Scale9Sprite::createWithSpriteFrame(frame);
    nine->setAnchorPoint(Vec2::ZERO);
    nine->setContentSize(Size(30, 30));
    nine->setPosition(60, 10);
    Node* parent = Node::create();
    parent->addChild(sprite);
    parent->addChild(nine);
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 30, 30);
    white->setPosition(110, 10);
    parent->addChild(white);
    auto* clip = engine::ui::Layout::create();
    clip->setContentSize(Size(20, 20));
    clip->setPosition(160, 10);
    clip->addChild(LayerColor::create(kGreen, 40, 40));
    parent->addChild(clip);
    root->addChild(parent);
    texture->release();

    struct Step {
        const char* name;
        std::function<void()> change;
        Vec2 probe;
        Color4B expected;
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, Vec2(25, 25), kRed},
        {"the texture given new pixels",
         [&] {
             const uint8_t blueRed[8] = {0, 0, 255, 255, 255, 0, 0, 255};
             texture->initWithData(blueRed, 2, 1);
         },
         Vec2(25, 25), kBlue},
        {"the nine-slice's frame moved to the other texel", [&] { frame->setRect(Rect(1, 0, 1, 1)); }, Vec2(75, 25),
         kRed},
        {"colour cascaded from the parent",
         [&] { parent->setCascadeColorEnabled(true), parent->setColor(engine::Color3B(0, 255, 0)); }, Vec2(125, 25),
         kGreen},
        {"the layout clips its child", [&] { clip->setClippingEnabled(true); }, Vec2(185, 35), kBlack},
        {"opacity cascaded from the parent",
         [&] { parent->setCascadeOpacityEnabled(true), parent->setOpacity(0); }, Vec2(125, 25), kBlack},
        {"opaque again", [&] { parent->setOpacity(255); }, Vec2(125, 25), kGreen},
        {"a design area twice the frame: all of it at half the size",
         [&] { r->setDesignResolution(kWidth * 2, kHeight * 2); }, Vec2(62, 12), kGreen},
    };
    render();
    for (const Step& step : steps) {
        render();  // at rest: repeated
        step.change();
        render();
        auto f = rendertest::readFrame();
        EXPECT_TRUE(near(f.pixel(int(step.probe.x), int(step.probe.y)), step.expected)) << step.name;
    }
}

// A subtree that only moved is drawn from its last frame moved along where that is exact; either
// way it must land where a fresh visit puts it: text, nine-slice and a clipped child alike.
TEST_F(RetainedFrame, MovedSubtreeLandsWhereAFreshVisitPutsIt) {
    repeating();
    const uint8_t texels[36] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255,   //
                                0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255,   //
                                255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(texels, 3, 3));
    texture->setAliasTexParameters();
    auto* nine = engine::ui::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 3, 3)));
    texture->release();
    nine->setCapInsets(Rect(1, 1, 1, 1));
    nine->setContentSize(Size(40, 24));
    nine->setAnchorPoint(Vec2::ZERO);
    auto* label = engine::Label::createWithSystemFont("IIII", "", 24);
    ASSERT_TRUE(label);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(0, 30);
    auto* clip = engine::ui::Layout::create();
    clip->setClippingEnabled(true);
    clip->setContentSize(Size(30, 30));
    clip->setPosition(50, 0);
    clip->addChild(LayerColor::create(kGreen, 60, 60));
    Node* mover = Node::create();
    mover->setPosition(20, 20);
    for (Node* child : {static_cast<Node*>(nine), static_cast<Node*>(label), static_cast<Node*>(clip)}) {
        Node* holder = Node::create();  // each a subtree of its own as well
        holder->addChild(child);
        mover->addChild(holder);
    }
    root->addChild(mover);
    root->addChild(LayerColor::create(kBlue, 10, 10));  // unchanged beside it
    draw();
    draw();
    // The holders of the nine-slice and the text move along where that is exact; the clipped child
    // is visited (so is the mover around it). A box partly in view is drawn whole by a visit too.
    Node* nineHolder = nine->getParent();
    Node* textHolder = label->getParent();
    struct Step {
        const char* name;
        Vec2 by;
        bool nineMoved, textMoved;
    };
    const Step steps[] = {
        {"whole pixels right and up", Vec2(7, 3), true, true},
        {"whole pixels back", Vec2(-12, -1), true, true},
        // Which way a visit rounds a text's origin on a half pixel is left to it.
        {"half a pixel: the text is visited", Vec2(0.5f, 0), true, false},
        {"fractions of a pixel: the text is snapped again where it lands", Vec2(0.3f, 0.6f), true, true},
        {"less than half a pixel back", Vec2(-0.45f, -0.2f), true, true},
        // Slices of the nine-slice go out of view (a visit leaves them out); the text stays partly in.
        {"across the frame's edge", Vec2(285, 0), false, true},
        // The slices out of view come back into it: visited.
        {"back into view", Vec2(-270, 0), false, true},
    };
    // Then the same steps again under the checking mode, which compares each moved drawing with a visit.
    for (bool checking : {false, true}) {
        r->setVerifyRetained(checking);
        for (const Step& step : steps) {
            mover->setPosition(mover->getPosition() + step.by);
            auto repeated = draw();
            if (!checking) {
                EXPECT_EQ(nineHolder->retainedDrawing().moves > 0, step.nineMoved) << step.name;
                EXPECT_EQ(textHolder->retainedDrawing().moves > 0, step.textMoved) << step.name;
            }
            r->setRetainSubtrees(false);
            auto fresh = draw();
            r->setRetainSubtrees(true);
            int differing = 0;
            for (size_t i = 0; i < fresh.rgba.size(); ++i) differing += repeated.rgba[i] != fresh.rgba[i];
            EXPECT_EQ(differing, 0) << step.name << (checking ? " (checking)" : "");
            EXPECT_FALSE(litBox(fresh, isGreen).empty()) << step.name;
            draw();  // kept again, for the next step to move
        }
    }
}

// Unused text entries are swept every two seconds; a resting scene stays repeated whole through
// the sweeps, also with a text that draws nothing (a count not known yet, say).
TEST_F(RetainedFrame, ARestingSceneStaysRepeatedThroughTheSweepsOfUnusedText) {
    repeating();
    auto* empty = engine::Label::createWithSystemFont("", "", 30);
    auto* text = engine::Label::createWithSystemFont("II", "", 30);
    ASSERT_TRUE(empty && text);
    text->setPosition(100, 100);
    root->addChild(empty);
    root->addChild(text);
    // A text shown once and then taken away: its entry is what the sweeps find unused.
    auto* gone = engine::Label::createWithSystemFont("III", "", 30);
    gone->setPosition(100, 50);
    root->addChild(gone);
    draw();
    gone->removeFromParent();
    render();
    int visited = 0;
    for (int i = 0; i < 600; ++i) {
        render();
        visited += !r->getFrameStats().wholeFrameRepeated;
    }
    EXPECT_EQ(visited, 0) << "frames of 600 at rest that visited the scene again";
    auto f = rendertest::readFrame();
    EXPECT_FALSE(litBox(f, isLit).empty()) << "the text still shows";
}

namespace {

// A layer that changes its colour behind the renderer's back, as a setter that forgot to mark
// its node would.
class QuietLayer : public LayerColor {
public:
    static QuietLayer* create() { return engine::Factory::create<QuietLayer>(&LayerColor::initWithColor, kRed, 40.0f, 30.0f); }
    void recolourQuietly() { _displayedColor = engine::Color3B(0, 0, 255); }

protected:
    friend class engine::Factory;
    QuietLayer() = default;
};

}  // namespace

// The checking mode the test presets run under catches a drawing that changed unmarked.
TEST_F(RetainedFrame, CheckingModeStopsAtADrawingThatChangedUnmarked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    expectKept = false;  // its frames run in the child process
    auto run = [this] {
        r->setVerifyRetained(true);
        QuietLayer* layer = QuietLayer::create();
        root->addChild(layer);
        render();
        render();
        layer->recolourQuietly();
        render();
    };
    EXPECT_DEATH(run(), "draws differently from the last frame though nothing in it was marked dirty");
}
