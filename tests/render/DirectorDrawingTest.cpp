// The headless surface driving the director: frames on the virtual clock, the view's policy, fades.
#include <gtest/gtest.h>

#include "GLTestSurface.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/TransitionFade.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using engine::Color4B;
using engine::Director;
using rendertest::near;

namespace {

class DirectorDrawing : public testing::Test {
protected:
    void SetUp() override {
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
    static engine::Scene* coloured(const Color4B& color) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(color, 1920, 1080));
        return scene;
    }
};

}  // namespace

TEST_F(DirectorDrawing, FadeGoesThroughBlackToTheNewScene) {
    Director* director = Director::getInstance();
    director->runWithScene(coloured(Color4B(255, 0, 0, 255)));
    rendertest::surface()->runFrames(2);
    EXPECT_TRUE(near(rendertest::readFrame().pixel(512, 384), Color4B(255, 0, 0, 255)));

    director->replaceScene(engine::TransitionFade::create(1.0f, coloured(Color4B(0, 0, 255, 255))));
    rendertest::surface()->runFrames(31);
    Color4B middle = rendertest::readFrame().pixel(512, 384);
    EXPECT_LT(middle.r, 30);
    EXPECT_LT(middle.b, 30) << "half way the screen is (nearly) black";
    rendertest::surface()->runFrames(40);
    EXPECT_TRUE(near(rendertest::readFrame().pixel(512, 384), Color4B(0, 0, 255, 255)));
}

TEST_F(DirectorDrawing, TheViewsNoBorderPolicyPlacesTheDesignArea) {
    // Design x 0..240 lies in the band no-border cuts off a 1024 × 768 frame.
    engine::Scene* scene = coloured(Color4B(0, 255, 0, 255));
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
