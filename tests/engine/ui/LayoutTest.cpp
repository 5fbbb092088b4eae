// The container's non-focus behaviour: layout pass, backgrounds, internal children, clipping.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RetainScope.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scale9Sprite.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "support/TestPaths.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::LinearLayoutParameter;
using engine::ui::Margin;
using engine::ui::Widget;
using Gravity = LinearLayoutParameter::LinearGravity;

// There is no app here: most layout work needs none, and the tests that load a picture or run a
// scene create their own.
class LayoutTest : public ::testing::Test {
protected:
    // The tests keep plain pointers from create() and release nothing themselves; emptying the
    // pool lets go of those objects before the next test.
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    // With the default zero anchor a widget's position is its bottom-left corner, so expected
    // positions can be read as corners. Margins are given as left, top, right, bottom.
    Widget* child(Size size, Margin margin, Gravity gravity, Vec2 anchor = Vec2::ZERO) {
        Widget* w = Widget::create();
        w->setAnchorPoint(anchor);
        w->setContentSize(size);
        auto* parameter = LinearLayoutParameter::create();
        parameter->setMargin(margin);
        parameter->setGravity(gravity);
        w->setLayoutParameter(parameter);
        return w;
    }
};

TEST_F(LayoutTest, StartsAbsoluteUnclippedWithoutBackground) {
    Layout* layout = Layout::create();
    EXPECT_EQ(Layout::Type::ABSOLUTE, layout->getLayoutType());
    EXPECT_FALSE(layout->isClippingEnabled());
    EXPECT_EQ(Layout::BackGroundColorType::NONE, layout->getBackGroundColorType());
    EXPECT_EQ(nullptr, layout->getBackGroundColorNode());
    EXPECT_EQ(nullptr, layout->getBackGroundImage());
    EXPECT_TRUE(layout->getProtectedChildren().empty());
    EXPECT_EQ(Vec2::ZERO, layout->getAnchorPoint());
}

TEST_F(LayoutTest, VerticalLayoutStacksFromTheTopWithMarginsAndGravity) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(400, 1000));
    layout->setLayoutType(Layout::Type::VERTICAL);
    Widget* a = child(Size(100, 200), Margin(10, 20, 0, 30), Gravity::NONE);
    Widget* b = child(Size(100, 100), Margin(0, 5, 15, 0), Gravity::RIGHT, Vec2(0.5f, 0.5f));
    Widget* c = child(Size(200, 50), Margin(), Gravity::CENTER_HORIZONTAL);
    layout->addChild(a);
    layout->addChild(b);
    layout->addChild(c);
    // Runs the pass at once, where otherwise it would wait for a visit.
    layout->forceDoLayout();
    EXPECT_EQ(Vec2(10, 780), a->getPosition());   // top 1000 − 20 − 200
    // Across: 400 − 15 − 100 = 285 for the left edge, plus 50 to the centre. Down: a ends at 780,
    // less its bottom margin 30 and b's top margin 5 is 745, less half of b's height is 695.
    EXPECT_EQ(Vec2(335, 695), b->getPosition());  // below a's bottom margin, anchored at its centre
    // Centred across, (400 − 200) / 2 = 100; b's bottom edge is at 645, less the height 50.
    EXPECT_EQ(Vec2(100, 595), c->getPosition());
}

TEST_F(LayoutTest, HorizontalLayoutRunsLeftToRight) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(1000, 300));
    layout->setLayoutType(Layout::Type::HORIZONTAL);
    Widget* a = child(Size(100, 100), Margin(10, 0, 20, 0), Gravity::NONE);
    Widget* b = child(Size(100, 100), Margin(0, 0, 0, 5), Gravity::BOTTOM);
    Widget* c = child(Size(100, 100), Margin(), Gravity::CENTER_VERTICAL);
    layout->addChild(a);
    layout->addChild(b);
    layout->addChild(c);
    layout->forceDoLayout();
    // The left margin gives 10; the top edge touches the container's, 300 − 100 = 200.
    EXPECT_EQ(Vec2(10, 200), a->getPosition());  // top gravity by default
    // Starts after a and its right margin, 10 + 100 + 20 = 130, and stands on its own bottom
    // margin of 5.
    EXPECT_EQ(Vec2(130, 5), b->getPosition());
    // Follows b directly, 130 + 100, and is centred in height, (300 − 100) / 2.
    EXPECT_EQ(Vec2(230, 100), c->getPosition());
}

TEST_F(LayoutTest, LayoutPassRunsOnTheNextVisitAfterARequest) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(1000, 300));
    layout->setLayoutType(Layout::Type::HORIZONTAL);
    Widget* a = child(Size(100, 100), Margin(), Gravity::NONE);
    layout->addChild(a);
    // With no renderer the visit draws nothing but still does the pending layout.
    layout->visit(nullptr, engine::Mat4(), 0);
    EXPECT_EQ(Vec2(0, 200), a->getPosition());
    layout->setContentSize(Size(1000, 500));
    // The new height only asks for a pass. The child stays at 300 − 100 until the next visit puts
    // it at 500 − 100.
    EXPECT_EQ(Vec2(0, 200), a->getPosition()) << "not before the pass";
    layout->visit(nullptr, engine::Mat4(), 0);
    EXPECT_EQ(Vec2(0, 400), a->getPosition());
}

TEST_F(LayoutTest, ColourBackgroundsAreInternalChildrenBehindEverything) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(300, 200));
    layout->setBackGroundColor(engine::Color3B(10, 20, 30));
    layout->setBackGroundColorOpacity(128);
    // Colour and opacity were set while no layer existed; the container keeps them and hands them
    // to the layer made here.
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    auto* solid = dynamic_cast<engine::LayerColor*>(layout->getBackGroundColorNode());
    ASSERT_NE(nullptr, solid);
    EXPECT_EQ(engine::Color3B(10, 20, 30), solid->getColor());
    EXPECT_EQ(128, solid->getOpacity());
    EXPECT_EQ(Size(300, 200), solid->getContentSize());
    EXPECT_EQ(layout, solid->getParent());
    EXPECT_EQ(0, layout->getChildrenCount()) << "backgrounds are not ordinary children";
    // A negative order puts the layer behind children added with the default order of 0.
    EXPECT_LT(solid->getLocalZOrder(), 0);

    layout->setContentSize(Size(500, 400));
    EXPECT_EQ(Size(500, 400), solid->getContentSize()) << "follows the container's size";

    layout->setBackGroundColor(engine::Color3B(1, 2, 3), engine::Color3B(4, 5, 6));
    layout->setBackGroundColorVector(Vec2(1, 0));
    // The two colours and the direction were also set beforehand. The switch takes the solid layer
    // out of the container, so its pointer is not used from here on.
    layout->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    auto* gradient = dynamic_cast<engine::LayerGradient*>(layout->getBackGroundColorNode());
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(engine::Color3B(1, 2, 3), gradient->getStartColor());
    EXPECT_EQ(engine::Color3B(4, 5, 6), gradient->getEndColor());
    EXPECT_EQ(Vec2(1, 0), gradient->getVector());
    EXPECT_EQ(1u, layout->getProtectedChildren().size()) << "the solid layer was replaced";

    layout->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    EXPECT_EQ(nullptr, layout->getBackGroundColorNode());
    EXPECT_TRUE(layout->getProtectedChildren().empty());
}

TEST_F(LayoutTest, BackgroundPictureIsCentredAndStretchedOnlyAsNineSlice) {
    // Loading a picture needs the engine running, unlike the colour backgrounds above.
    nimbus_test::HeadlessApp app;
    Layout* layout = Layout::create();
    layout->setContentSize(Size(800, 600));
    const std::string file = nimbus_test::sourcePath("assets/drawable/focused.png");
    layout->setBackGroundImage(file);
    engine::ui::Scale9Sprite* picture = layout->getBackGroundImage();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(layout, picture->getParent());
    EXPECT_EQ(0, layout->getChildrenCount());
    EXPECT_EQ(Vec2(400, 300), picture->getPosition());
    // Without nine-slice the picture keeps its own size, however large the container is.
    EXPECT_EQ(picture->getOriginalSize(), picture->getContentSize());
    EXPECT_FALSE(picture->isScale9Enabled());

    // Given while nine-slice is still off; they are kept and hold once it is on.
    layout->setBackGroundImageCapInsets(Rect(10, 10, 20, 20));
    layout->setBackGroundImageScale9Enabled(true);
    EXPECT_TRUE(picture->isScale9Enabled());
    EXPECT_EQ(Size(800, 600), picture->getContentSize());
    EXPECT_EQ(Rect(10, 10, 20, 20), picture->getCapInsets());
    layout->setContentSize(Size(1000, 200));
    EXPECT_EQ(Size(1000, 200), picture->getContentSize());
    // Both size and centre follow the container: half of 1000 by 200.
    EXPECT_EQ(Vec2(500, 100), picture->getPosition());

    // The colour layer lies behind the picture.
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    EXPECT_LT(layout->getBackGroundColorNode()->getLocalZOrder(), picture->getLocalZOrder());
    // The layer was added after the picture, yet comes first, since the list is sorted by order
    // and not by arrival.
    EXPECT_EQ(layout->getBackGroundColorNode(), layout->getProtectedChildren().front());

    // A failed load here removes the old picture, where an image widget would keep showing it. The
    // earlier picture pointer is not used after this.
    layout->setBackGroundImage("drawable/no-such-picture.png");
    EXPECT_EQ(nullptr, layout->getBackGroundImage());
    EXPECT_EQ(1u, layout->getProtectedChildren().size()) << "the old picture is gone, the colour stays";
    // Puts a picture back so that the removal below has something to remove.
    layout->setBackGroundImage(file);
    layout->removeBackGroundImage();
    EXPECT_EQ(nullptr, layout->getBackGroundImage());
}

TEST_F(LayoutTest, InternalChildrenAreOrderedAndFoundByTag) {
    Layout* layout = Layout::create();
    engine::Node* late = engine::Node::create();
    engine::Node* early = engine::Node::create();
    engine::Node* tie = engine::Node::create();
    layout->addProtectedChild(late, 5, 1);
    layout->addProtectedChild(early, -1, 2);
    layout->addProtectedChild(tie, 5, 3);
    // A reference to the container's own list, which is already sorted when read, without a visit.
    const auto& internals = layout->getProtectedChildren();
    ASSERT_EQ(3u, internals.size());
    EXPECT_EQ(early, internals[0]);
    EXPECT_EQ(late, internals[1]);
    EXPECT_EQ(tie, internals[2]) << "ties by arrival";
    EXPECT_EQ(tie, layout->getProtectedChildByTag(3));
    EXPECT_EQ(nullptr, layout->getProtectedChildByTag(4));
    // Tags of internal children are looked up apart from those of ordinary ones, so the plain
    // search does not find tag 3.
    EXPECT_EQ(nullptr, layout->getChildByTag(3));

    layout->addProtectedChild(tie);  // already placed: refused
    EXPECT_EQ(3u, layout->getProtectedChildren().size());
    layout->removeProtectedChild(late);
    EXPECT_EQ(nullptr, late->getParent());
    layout->removeAllProtectedChildren();
    EXPECT_TRUE(layout->getProtectedChildren().empty());
}

// Records what is drawn and where clips open and close, by tag.
class RecordingRenderer : public engine::Renderer {
public:
    // The container's own tag is not in the expected log, so only the layers inside it arrive
    // here.
    void drawNode(engine::Node* node, const engine::Mat4&) override { log += std::to_string(node->getTag()) + " "; }
    // Returning true opens a clip that endChildren closes. Plain layers return false and get no
    // closing call, or the log would hold more than one closing bracket.
    bool beginChildren(engine::Node* node, const engine::Mat4&) override {
        auto* layout = dynamic_cast<Layout*>(node);
        if (!layout || !layout->isClippingEnabled()) return false;
        log += "[ ";
        return true;
    }
    void endChildren(engine::Node*) override { log += "] "; }
    std::string log;
};

TEST_F(LayoutTest, InternalChildrenDrawInterleavedByZOrderInsideTheClip) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(100, 100));
    layout->setClippingEnabled(true);
    auto layer = [](int tag) {
        engine::LayerColor* node = engine::LayerColor::create(engine::Color4B(1, 2, 3, 255), 10, 10);
        node->setTag(tag);
        return node;
    };
    layout->addChild(layer(1), 1);
    layout->addChild(layer(-1), -1);
    // Internal children get tags unlike their z-order, so the log shows which node was drawn and
    // not merely its place.
    layout->addProtectedChild(layer(20), 0, 20);
    layout->addProtectedChild(layer(-20), -5, -20);
    engine::Node* hidden = layer(99);
    hidden->setVisible(false);
    layout->addProtectedChild(hidden, 3, 99);
    RecordingRenderer renderer;
    layout->visit(&renderer, engine::Mat4(), 0);
    // Both kinds are merged by z-order: −5 (tag −20), −1 (tag −1), 0 (tag 20), 1 (tag 1). The
    // hidden layer at 3 is skipped, and the clip encloses all the drawing.
    EXPECT_EQ("[ -20 -1 20 1 ] ", renderer.log);
}

TEST_F(LayoutTest, InternalChildrenShareTheContainersLifecycle) {
    nimbus_test::HeadlessApp app;
    engine::Scene* scene = engine::Scene::create();
    Layout* layout = Layout::create();
    engine::Node* early = engine::Node::create();
    engine::Node* grandchild = engine::Node::create();
    early->addChild(grandchild);
    // Added before the scene runs, so this child and its own child have to be entered later, along
    // with the container.
    layout->addProtectedChild(early);
    scene->addChild(layout);
    EXPECT_FALSE(grandchild->isRunning());
    app.runScene(scene);
    EXPECT_TRUE(early->isRunning()) << "entered with the container";
    EXPECT_TRUE(grandchild->isRunning());

    engine::Node* late = engine::Node::create();
    layout->addProtectedChild(late);
    EXPECT_TRUE(late->isRunning()) << "added to a running container";
    int ticks = 0;
    // The callback refers to a local counter, so it must stop before the test returns; removing
    // the node below sees to that.
    late->schedule([&ticks](float) { ++ticks; }, "tick");
    app.frames(3);
    EXPECT_EQ(3, ticks) << "its schedules run like an ordinary child's";

    // Removal may drop the last reference, and the node is still asked about afterwards.
    engine::RetainScope keepLate(late);
    layout->removeProtectedChild(late);
    EXPECT_FALSE(late->isRunning());
    app.frames(2);
    // Two more frames pass and the count stays at 3: removal stops the schedules, not just the
    // node.
    EXPECT_EQ(3, ticks) << "cleanup ended its schedules";

    engine::RetainScope keepEarly(early);  // the old scene goes away with the replacement
    app.director()->replaceScene(engine::Scene::create());
    // The replacement is checked only after a frame has run, which gives the director time to
    // switch scenes.
    app.frames(1);
    EXPECT_FALSE(early->isRunning()) << "left with the container";
}

TEST_F(LayoutTest, ClippingSettingsAreExposedForTheRenderer) {
    Layout* layout = Layout::create();
    layout->setClippingEnabled(true);
    // Choosing how to clip leaves clipping itself switched on.
    layout->setClippingType(Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(Layout::ClippingType::SCISSOR, layout->getClippingType());
}

}  // namespace
