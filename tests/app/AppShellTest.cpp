// The application object's launch steps, the surface attributes, and the background/foreground
// switch of the frame loop.

#include "app/AppShell.h"

#include "app/AppTestSupport.h"
#include "app/SplashScene.h"
#include "engine/core/GLView.h"
#include "engine/scene/Scene.h"
#include "entry/HostEntry.h"

using app_test::AppTest;

namespace {

// Each case runs a launch or a host call and then reads the result back from the process-wide
// engine director: its view, its running scene and its frame settings. Because the director
// outlives a single call, a case first puts in values that differ from the expected ones, so a
// check cannot pass on leftovers. Launch steps are driven on the fixture's own shell, while the
// surface, pause and resume cases enter through the host functions. The start-hook case at the end
// stands outside the fixture.
class AppShellTest : public AppTest {
protected:
    engine::Director* director() { return engine::Director::getInstance(); }
    // Looks at the first child of the running scene and at nothing deeper, so the splash must be
    // added before any other child. With no running scene, or an empty one, the answer is false
    // and not a crash.
    bool splashRuns() {
        engine::Scene* running = director()->getRunningScene();
        return running && !running->getChildren().empty() &&
               dynamic_cast<SplashScene*>(running->getChildren().at(0)) != nullptr;
    }
    // Built after the base fixture's members and destroyed before the base destructor resets the
    // headless engine, so the engine is there for the shell's whole life.
    AppShell shell;
};

TEST_F(AppShellTest, LaunchConfiguresTheViewAndTheFramesAndRunsTheSplash) {
    // These three settings are moved off their expected values, so the checks below pass just when
    // the launch writes them itself.
    director()->setAnimationInterval(0.5);
    director()->setDisplayStats(true);
    director()->setContentScaleFactor(2);
    engine::GLView* view = director()->getOpenGLView();
    ASSERT_TRUE(shell.applicationDidFinishLaunching());

    EXPECT_EQ(director()->getOpenGLView(), view) << "the view the engine held was replaced";
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1920, 1080));
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 1.0f);
    EXPECT_FALSE(director()->isDisplayStats());
    // Compared exactly on purpose: 1.0f / 60 widened to double is a different number and would
    // fail here.
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0) << "the interval must be the double 1/60";
    EXPECT_TRUE(splashRuns());
    EXPECT_EQ(director()->getSceneCount(), 1u) << "the splash runs without a transition";

    // A recreated host activity launches again: the same view, still one splash screen.
    engine::Scene* splash = director()->getRunningScene();
    // The scene is compared by pointer and the stack by count, so a second launch may neither
    // replace the splash nor push another one on top.
    EXPECT_TRUE(shell.applicationDidFinishLaunching());
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(director()->getRunningScene(), splash);
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(AppShellTest, TheHostsFirstSurfaceLaunchesTheApplication) {
    director()->setOpenGLView(nullptr);
    // Depth 16 and stencil 0 differ from the 24 and 8 checked at the end, which shows that the
    // attributes were set on the way to creating the view.
    engine::GLView::setGLContextAttrs(engine::GLContextAttrs{5, 6, 5, 0, 16, 0});
    hostSurfaceCreated(1280, 720);
    ASSERT_NE(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getOpenGLView()->getFrameSize(), engine::Size(1280, 720));
    // 1280 × 720 has the same 16:9 shape as the design size, so nothing is cut and the whole
    // design area is visible.
    EXPECT_EQ(director()->getVisibleSize(), engine::Size(1920, 1080));
    EXPECT_TRUE(splashRuns());
    EXPECT_EQ(engine::GLView::getGLContextAttrs().depthBits, 24) << "the surface attributes were not asked for first";
    EXPECT_EQ(engine::GLView::getGLContextAttrs().stencilBits, 8);
}

TEST_F(AppShellTest, LaunchWithoutAViewCreatesOne) {
    director()->setOpenGLView(nullptr);
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    ASSERT_NE(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getOpenGLView()->getDesignResolutionSize(), engine::Size(1920, 1080));
}

TEST_F(AppShellTest, AFrameOfAnotherShapeIsCoveredAndCutOnTheLongerAxis) {
    struct Case {
        float frameWidth, frameHeight;
        engine::Size visible;
        engine::Vec2 origin;
    };
    for (const Case& c : {Case{1280, 720, {1920, 1080}, {0, 0}}, Case{1440, 1080, {1440, 1080}, {240, 0}},
                          Case{2560, 1080, {1920, 810}, {0, 135}}}) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        app.reset();
        // The frame size has to be in place before the launch, whose resolution set-up is what the
        // case measures.
        director()->getOpenGLView()->setFrameSize(c.frameWidth, c.frameHeight);
        ASSERT_TRUE(shell.applicationDidFinishLaunching());
        EXPECT_EQ(director()->getVisibleSize(), c.visible);
        EXPECT_EQ(director()->getVisibleOrigin(), c.origin);
    }
}

TEST_F(AppShellTest, SurfaceAttributesAreEightBitColourDepth24Stencil8) {
    engine::GLView::setGLContextAttrs(engine::GLContextAttrs{1, 2, 3, 4, 5, 6});
    shell.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_F(AppShellTest, BackgroundStopsTheFramesAndForegroundResumesThemWithTheSameScenes) {
    ASSERT_TRUE(shell.applicationDidFinishLaunching());
    engine::Scene* splash = director()->getRunningScene();
    app.frames(3);
    // Through the host's entries, as the platform calls them.
    hostPause();
    EXPECT_FALSE(director()->isAnimating());
    // Read after the pause, so the frames run before it do not count against the background check.
    const unsigned int frames = director()->getTotalFrames();
    app.advance(5);
    EXPECT_EQ(director()->getTotalFrames(), frames) << "frames ran in the background";

    hostResume();
    EXPECT_TRUE(director()->isAnimating());
    app.frames(2);
    // Exactly two more frames: the time spent in the background is not caught up after the resume.
    EXPECT_EQ(director()->getTotalFrames(), frames + 2);
    EXPECT_EQ(director()->getRunningScene(), splash);
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST(AppShellStartHookTest, TheHookMakesOneApplicationForTheProcess) {
    // The capture has to exist before the first call, or the line logged by the hook would be
    // missed.
    app_test::LogCapture log;
    AppShell* first = nimbusStart();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);
    EXPECT_TRUE(log.contains("nimbusStart"));
    EXPECT_EQ(nimbusStart(), first);
    EXPECT_EQ(engine::Application::getInstance(), first);
}

}  // namespace
