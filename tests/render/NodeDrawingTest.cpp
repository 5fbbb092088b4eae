// Scenes of real nodes drawn headless and checked by pixels at known points.
#include <gtest/gtest.h>

#include <algorithm>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Node.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/Layout.h"

using engine::Color4B;
using engine::LayerColor;
using engine::LayerGradient;
using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::Vec3;
using rendertest::kBlack;
using rendertest::kBlue;
using rendertest::kGreen;
using rendertest::kRed;
using rendertest::kWhite;
using rendertest::near;

namespace {

// Each test builds its tree under root, calls draw and probes the returned frame. Pixel rows count
// from the bottom, as node positions do, so a layer's coordinates can be compared with pixels
// directly.
class NodeDrawing : public testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp before root exists. The test body is then not run but TearDown still
        // is, which is why it checks root for null.
        if (!rendertest::surface()) GTEST_SKIP() << "no EGL display: " << engine::HeadlessSurface::lastError();
        root = Node::create();
        // Paired with the release in TearDown, so root stays alive however often a test draws.
        root->retain();
    }
    void TearDown() override {
        if (root) root->release();
        // Clearing the pool after root is released keeps autoreleased nodes of one test from
        // lasting into the next.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Starts a frame of the given size, renders the tree as it stands now and reads the pixels
    // back. A test may change nodes and call it again to compare two frames.
    rendertest::Frame draw(int width, int height, float designWidth = 0, float designHeight = 0) {
        engine::GLRenderer* r = rendertest::begin(width, height, designWidth, designHeight);
        r->renderScene(root);
        stats = r->getFrameStats();
        return rendertest::readFrame();
    }
    // Without a parent the layer goes straight under root. The position is its lower-left corner,
    // unless the test turns the anchor point on as the poster test does.
    LayerColor* layer(const Color4B& color, float x, float y, float w, float h, Node* parent = nullptr) {
        LayerColor* l = LayerColor::create(color, w, h);
        l->setPosition(x, y);
        (parent ? parent : root)->addChild(l);
        return l;
    }
    // Columns of the row y whose pixel matches `color`.
    static int countInRow(const rendertest::Frame& f, int y, const Color4B& color) {
        int n = 0;
        // The match is converted to bool so that it adds 0 or 1.
        for (int x = 0; x < f.width; ++x) n += bool(near(f.pixel(x, y), color, 8));
        return n;
    }

    Node* root = nullptr;
    engine::GLRenderer::FrameStats stats;
};

}  // namespace

TEST_F(NodeDrawing, ColourLayerFillsItsBoxOnly) {
    layer(kRed, 20, 30, 100, 50);
    auto f = draw(200, 120);
    // The box covers columns 20 to 119 (20 + 100 - 1) and rows 30 to 79 (30 + 50 - 1). The first
    // two probes are opposite corner pixels, the other four lie one pixel outside each side.
    EXPECT_TRUE(near(f.pixel(20, 30), kRed));
    EXPECT_TRUE(near(f.pixel(119, 79), kRed));
    EXPECT_TRUE(near(f.pixel(19, 50), kBlack));
    EXPECT_TRUE(near(f.pixel(120, 50), kBlack));
    EXPECT_TRUE(near(f.pixel(60, 80), kBlack));
    EXPECT_TRUE(near(f.pixel(60, 29), kBlack));
}

TEST_F(NodeDrawing, OpacityAndCascadeOpacityBlendOverBlack) {
    LayerColor* plain = layer(kWhite, 0, 0, 50, 50);
    // White at opacity 180 over black gives 255 × 180 / 255 = 180 in each channel.
    plain->setOpacity(180);
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    root->addChild(parent);
    layer(kWhite, 60, 0, 50, 50, parent);
    // Set after the child was added: the change must still reach it, turning its white into 128.
    parent->setOpacity(128);
    Node* notCascading = Node::create();
    root->addChild(notCascading);
    layer(kWhite, 120, 0, 50, 50, notCascading);
    notCascading->setOpacity(0);
    auto f = draw(200, 60);
    EXPECT_TRUE(near(f.pixel(25, 25), Color4B(180, 180, 180, 255)));
    EXPECT_TRUE(near(f.pixel(85, 25), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(near(f.pixel(145, 25), kWhite)) << "opacity does not cascade unless enabled";
}

TEST_F(NodeDrawing, GradientRunsFromStartToEndAlongItsVector) {
    LayerGradient* down = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));  // (0, -1)
    down->setContentSize(Size(40, 100));
    root->addChild(down);
    LayerGradient* right = LayerGradient::create(Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255), Vec2(1, 0));
    right->setContentSize(Size(100, 40));
    right->setPosition(60, 0);
    root->addChild(right);
    auto f = draw(200, 100);
    EXPECT_TRUE(near(f.pixel(20, 99), kRed, 8)) << "start colour at the top";
    EXPECT_TRUE(near(f.pixel(20, 0), kBlue, 8)) << "end colour at the bottom";
    // The centre of row 50 lies 50.5 of 100 pixels up, so red is about 255 × 0.505 = 129 and blue
    // about 126, well within the tolerance of 8.
    EXPECT_TRUE(near(f.pixel(20, 50), Color4B(128, 0, 127, 255), 8));
    EXPECT_TRUE(near(f.pixel(60, 20), kBlack, 8));
    // The box spans columns 60 to 159, so this is its last column.
    EXPECT_TRUE(near(f.pixel(159, 20), kWhite, 8));
}

TEST_F(NodeDrawing, RotationSkewX180MirrorsAboutTheBottomEdge) {
    // A 100 × 50 box: red lower half, blue upper half; its mirror hangs below y = 100.
    Node* box = Node::create();
    box->setContentSize(Size(100, 50));
    box->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    box->setPosition(10, 100);
    root->addChild(box);
    layer(kRed, 0, 0, 100, 25, box);
    layer(kBlue, 0, 25, 100, 25, box);
    Node* mirror = Node::create();
    mirror->setContentSize(Size(100, 50));
    mirror->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    mirror->setPosition(10, 100);
    // Turns only the y axis over: local rows 0 to 25 land at 100 down to 75 and rows 25 to 50 at
    // 75 down to 50, while columns stay at 10 to 110.
    mirror->setRotationSkewX(180);
    root->addChild(mirror);
    layer(kRed, 0, 0, 100, 25, mirror);
    layer(kBlue, 0, 25, 100, 25, mirror);
    auto f = draw(200, 160);
    EXPECT_TRUE(near(f.pixel(50, 105), kRed));
    EXPECT_TRUE(near(f.pixel(50, 145), kBlue));
    EXPECT_TRUE(near(f.pixel(50, 95), kRed)) << "the mirror's red half touches the bottom edge";
    EXPECT_TRUE(near(f.pixel(50, 55), kBlue)) << "and its blue half is lowest: upside down";
    EXPECT_TRUE(near(f.pixel(50, 45), kBlack));
    // A full half turn would put the mirror left of x = 10 and colour this pixel.
    EXPECT_TRUE(near(f.pixel(5, 75), kBlack));
    EXPECT_TRUE(near(f.pixel(112, 75), kBlack)) << "mirrored vertically only";
}

TEST_F(NodeDrawing, PosterRotatedIn3DIsNarrowerUnderThePerspectiveCamera) {
    LayerColor* poster = layer(kRed, 960, 540, 300, 400);
    // With the middle anchor the poster is centred in the 1920 × 1080 frame, so row 540 crosses
    // its middle and its turned edges fall on either side of the centre.
    poster->setIgnoreAnchorPointForPosition(false);
    poster->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    auto flat = draw(1920, 1080);
    int flatWidth = countInRow(flat, 540, kRed);
    EXPECT_NEAR(flatWidth, 300, 1) << "at z = 0 the camera shows design pixels 1:1";
    poster->setRotation3D(Vec3(0, 60, 0));
    auto turned = draw(1920, 1080);
    int turnedWidth = countInRow(turned, 540, kRed);
    EXPECT_GT(turnedWidth, 120);
    EXPECT_LT(turnedWidth, 190);  // about cos 60° × 300, widened a little by the near half
    // Perspective: the edge that came nearer is taller than the one that went away.
    int leftHeight = 0, rightHeight = 0;
    // Scanning inwards from both ends finds the poster's outermost red columns on the middle row.
    int left = 0, right = 1919;
    while (left < 1920 && !near(turned.pixel(left, 540), kRed, 8)) ++left;
    while (right > 0 && !near(turned.pixel(right, 540), kRed, 8)) --right;
    for (int y = 0; y < 1080; ++y) {
        // Measured three columns inside each edge, so that rounding at the slanted outline does
        // not spoil the count.
        leftHeight += bool(near(turned.pixel(left + 3, y), kRed, 8));
        rightHeight += bool(near(turned.pixel(right - 3, y), kRed, 8));
    }
    // Without perspective both edges would stay 400 tall. Which side comes nearer is left open;
    // only the difference, and one edge growing past 400, is required.
    EXPECT_NE(leftHeight, rightHeight);
    EXPECT_GT(std::max(leftHeight, rightHeight), 400);
}

TEST_F(NodeDrawing, LayoutClippingCutsChildrenAtItsEdgeAndNestedClipsIntersect) {
    auto* outer = engine::ui::Layout::create();
    outer->setContentSize(Size(100, 100));
    outer->setPosition(Vec2(50, 50));
    outer->setClippingEnabled(true);
    root->addChild(outer);
    // Covers 10 to 310 on both axes in the frame, while the outer box keeps only pixels 50 to 149.
    // Any red beyond those would come from a missing clip.
    layer(kRed, -40, -40, 300, 300, outer);  // overflows every side
    auto* inner = engine::ui::Layout::create();
    inner->setContentSize(Size(100, 100));
    // In the frame the inner box starts at 50 + 60 = 110 and would end at 210, so the two clips
    // share only pixels 110 to 149.
    inner->setPosition(Vec2(60, 60));  // half outside the outer box
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    layer(kGreen, -10, -10, 200, 200, inner);
    // Lies outside both clip boxes, so it shows only if the clip state is restored after the
    // layouts.
    layer(kBlue, 300, 0, 20, 20);  // after both clips: unclipped again
    auto f = draw(400, 250);
    EXPECT_TRUE(near(f.pixel(50, 50), kRed));
    EXPECT_TRUE(near(f.pixel(149, 100), kRed));
    EXPECT_TRUE(near(f.pixel(49, 100), kBlack)) << "cut at the left edge";
    EXPECT_TRUE(near(f.pixel(150, 70), kBlack)) << "cut at the right edge";
    EXPECT_TRUE(near(f.pixel(100, 150), kBlack)) << "cut at the top edge";
    EXPECT_TRUE(near(f.pixel(120, 120), kGreen));
    EXPECT_TRUE(near(f.pixel(149, 149), kGreen));
    // Inside the inner box (110 to 209) but past the outer edge at 150; an inner clip that
    // replaced the outer one would leave green here.
    EXPECT_TRUE(near(f.pixel(160, 120), kBlack)) << "the inner clip cannot reach beyond the outer one";
    // The green layer itself starts at 100, so only the inner clip, which starts at 110, lets red
    // show here.
    EXPECT_TRUE(near(f.pixel(105, 105), kRed)) << "below the inner box";
    EXPECT_TRUE(near(f.pixel(310, 10), kBlue));
}

TEST_F(NodeDrawing, StencilLayoutClipFollowsARotatedBox) {
    auto* clip = engine::ui::Layout::create();
    clip->setContentSize(Size(100, 100));
    clip->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    clip->setPosition(Vec2(100, 100));
    clip->setRotation(45);
    clip->setClippingType(engine::ui::Layout::ClippingType::STENCIL);
    clip->setClippingEnabled(true);
    root->addChild(clip);
    // Larger than the clip on every side, so the visible outline comes from the clip alone.
    layer(kRed, -100, -100, 300, 300, clip);
    auto f = draw(200, 200);
    EXPECT_TRUE(near(f.pixel(100, 100), kRed));
    EXPECT_TRUE(near(f.pixel(100, 165), kRed)) << "the diamond's top corner reaches 70 above the centre";
    // The turned square reaches 100 × √2 / 2 ≈ 70.7 from its centre along each axis, so a pixel is
    // inside while its x and y distances add up to less than that. Here they are 40 + 40 = 80,
    // outside, although the bounding box of about 29 to 171 contains the point.
    EXPECT_TRUE(near(f.pixel(60, 60), kBlack)) << "a scissor would have kept the bounding box corner";
    EXPECT_TRUE(near(f.pixel(145, 145), kBlack));
}
