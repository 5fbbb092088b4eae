// The headless surface driving the director: frames on the virtual clock, the view's policy, fades.
#include <gtest/gtest.h>

#include "GLTestSurface.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using engine::Color4B;
using engine::Director;
using rendertest::near;

namespace {

// Runs the shared Director against the headless surface with a 1920 × 1080 design area on a 1024 ×
// 768 frame. The Director is one instance for the whole process, so it is reset both before and
// after each test.
class DirectorDrawing : public testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves SetUp and the test body is not run, but TearDown still is. It must
        // therefore work without a surface, and touches only the Director.
        if (!rendertest::surface()) GTEST_SKIP() << "no EGL display: " << engine::HeadlessSurface::lastError();
        Director::getInstance()->reset();
        engine::GLView* view = engine::GLView::create("test");
        view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
        Director::getInstance()->setOpenGLView(view);
        rendertest::surface()->resize(1024, 768);
        rendertest::surface()->attachToDirector();
    }
    void TearDown() override {
        Director::getInstance()->setSceneDrawer(nullptr);
        Director::getInstance()->reset();
    }
    // The layer fills the whole design area, so under the no-border policy no part of the frame
    // stays uncovered.
    static engine::Scene* coloured(const Color4B& color) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(color, 1920, 1080));
        return scene;
    }
};

}  // namespace

// Half-way the two scenes blend; never through black.
TEST_F(DirectorDrawing, CrossFadeBlendsBothScenesAndEndsOnTheNewOne) {
    Director* director = Director::getInstance();
    engine::Scene* red = coloured(Color4B(255, 0, 0, 255));
    director->runWithScene(red);
    rendertest::surface()->runFrames(2);
    EXPECT_TRUE(near(rendertest::readFrame().pixel(512, 384), Color4B(255, 0, 0, 255)));

    director->replaceScene(engine::TransitionCrossFade::create(1.0f, coloured(Color4B(0, 0, 255, 255))));
    // The fade lasts one second and is half-way at frame 30, so a frame is 1/60 s. The loop stops
    // at 59, one frame before the end. At the middle each scene gives about 255 / 2 = 128; red and
    // blue together stay near 255, and 245 leaves room for rounding.
    for (int frame = 1; frame <= 59; ++frame) {
        rendertest::surface()->runFrames(1);
        const Color4B p = rendertest::readFrame().pixel(512, 384);
        SCOPED_TRACE(frame);
        EXPECT_GE(p.r + p.b, 245) << "every frame of the fade shows the two scenes at full strength together";
        if (frame == 30) {
            EXPECT_NEAR(p.r, 128, 6);
            EXPECT_NEAR(p.b, 128, 6);
        }
    }
    // Three more frames carry the clock past the end of the fade, to frame 62.
    rendertest::surface()->runFrames(3);
    EXPECT_TRUE(near(rendertest::readFrame().pixel(512, 384), Color4B(0, 0, 255, 255)));
}

TEST_F(DirectorDrawing, TheViewsNoBorderPolicyPlacesTheDesignArea) {
    // Design x 0..240 lies in the band no-border cuts off a 1024 × 768 frame.
    engine::Scene* scene = coloured(Color4B(0, 255, 0, 255));
    // The scale is 768 / 1080, so 1440 of the 1920 design units are visible and 240 are cut from
    // each side. The band ends at 230, so frame pixel 0, which shows design x 240, must be green.
    auto* band = engine::LayerColor::create(Color4B(255, 0, 0, 255), 230, 1080);
    scene->addChild(band);
    Director::getInstance()->runWithScene(scene);
    rendertest::surface()->runFrames(1);
    auto f = rendertest::readFrame();
    EXPECT_TRUE(near(f.pixel(0, 384), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(f.pixel(1023, 767), Color4B(0, 255, 0, 255)));
    engine::Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_NEAR(visible.width, 1024 * 1080 / 768.0f, 1);
    EXPECT_NEAR(visible.height, 1080, 0.5);
}
