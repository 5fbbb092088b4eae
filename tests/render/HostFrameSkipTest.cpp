// Drawing on demand through the host's entry points: with skipping on, a frame at rest leaves the
// framebuffer alone and says so; a key that changes the picture, a lost surface or a resize draw
// again.
#include <gtest/gtest.h>

#include "GLTestSurface.h"
#include "app/AppShell.h"
#include "app/AppTestSupport.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"
#include "entry/HostEntry.h"

using engine::Color4B;
using engine::Director;
using rendertest::near;

namespace {

constexpr int kDpadRight = 22;  // Android's key code

class HostFrameSkip : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Director::getInstance()->reset();
        engine::GLView* view = engine::GLView::create("test");
        view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
        view->setFrameSize(320, 180);
        Director::getInstance()->setOpenGLView(view);
        rendertest::surface()->resize(320, 180);
        renderer = rendertest::surface()->getRenderer();
        renderer->setClearColor(engine::Color4F(0, 0, 0, 1));
    }
    void TearDown() override {
        hostSetSkipUnchangedFrames(false);
        hostAttachRenderer(nullptr);
        Director::getInstance()->reset();
    }
    // A red box that the right key moves to the right half of the screen.
    void runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        box = engine::LayerColor::create(Color4B(255, 0, 0, 255), 480, 1080);
        layer->addChild(box);
        auto* listener = engine::EventListenerKeyboard::create();
        listener->onKeyPressed = [this](engine::EventKeyboard::KeyCode, engine::Event*) { box->setPositionX(1440); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        Director::getInstance()->runWithScene(scene);
    }
    bool frame() {
        hostDrawFrame();
        return hostLastFrameDrawn();
    }

    engine::GLRenderer* renderer = nullptr;
    engine::LayerColor* box = nullptr;
};

TEST_F(HostFrameSkip, AFrameAtRestIsNotDrawnAndAKeyThatChangesThePictureIs) {
    EXPECT_TRUE(hostLastFrameDrawn()) << "before any renderer";
    hostAttachRenderer(renderer);
    EXPECT_TRUE(hostLastFrameDrawn()) << "before any frame";
    runScene();
    hostSetSkipUnchangedFrames(true);

    ASSERT_TRUE(frame()) << "the first frame";
    EXPECT_TRUE(near(rendertest::readFrame().pixel(40, 90), Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(frame()) << "a frame at rest";
    EXPECT_FALSE(frame()) << "another frame at rest";

    ASSERT_TRUE(hostKeyEvent(kDpadRight, true));
    EXPECT_TRUE(frame()) << "the frame after a key press that moved the box";
    const rendertest::Frame moved = rendertest::readFrame();
    EXPECT_TRUE(near(moved.pixel(280, 90), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(moved.pixel(40, 90), Color4B(0, 0, 0, 255)));
    ASSERT_TRUE(hostKeyEvent(kDpadRight, false));
    EXPECT_FALSE(frame()) << "the release changed nothing";

    hostInvalidateLastFrame();
    EXPECT_TRUE(frame()) << "the surface lost its picture";
    EXPECT_FALSE(frame());
    hostSurfaceChanged(320, 180);
    EXPECT_TRUE(frame()) << "the surface was resized";
    EXPECT_FALSE(frame());

    Director::getInstance()->stopAnimation();
    EXPECT_FALSE(frame()) << "no frame ran, nothing was drawn";
    Director::getInstance()->startAnimation();

    hostSetSkipUnchangedFrames(false);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame()) << "without skipping every frame draws";

    hostAttachRenderer(nullptr);
    EXPECT_TRUE(frame()) << "without a renderer nothing can tell";
}

}  // namespace

namespace {

class DeviceSurface : public app_test::AppTest {};

// On a device no host attaches a renderer: the library makes its own in the context of the surface
// it is given, and draws the splash with it.
TEST_F(DeviceSurface, TheLibraryDrawsWithARendererOfItsOwnInTheSurfacesContext) {
    REQUIRE_GL();
    rendertest::surface()->resize(320, 180);
    rendertest::surface()->makeCurrent();
    Director::getInstance()->setSceneDrawer(nullptr);
    {
        // Cleared to a colour the splash never shows, so that a frame left undrawn is seen.
        engine::GLRenderer blank;
        blank.setFrameSize(320, 180);
        ASSERT_TRUE(blank.init());
        blank.setClearColor(engine::Color4F(0, 1, 0, 1));
        blank.renderScene(nullptr);
    }
    AppShell shell;
    hostSurfaceCreated(320, 180);
    for (int i = 0; i < 5; ++i) hostDrawFrame();
    const rendertest::Frame drawn = rendertest::readFrame();
    EXPECT_FALSE(near(drawn.pixel(160, 90), Color4B(0, 255, 0, 255))) << "the splash was never drawn";
    hostAttachRenderer(nullptr);
}

}  // namespace
