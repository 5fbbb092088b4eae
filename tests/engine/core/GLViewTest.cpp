/*
 * Checks how a view fits a 1920 x 1080 design into frames of other shapes, and that the static
 * context attributes read back as set. Each table row gets a view of its own, which is given the
 * frame size and then the design size with a policy, after which the visible area and the viewport
 * are compared.
 */
#include "engine/core/GLView.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

#include <vector>

using namespace engine;

namespace {

// The visible size and origin are in design units, the viewport in frame pixels.
struct PolicyCase {
    float frameW, frameH;
    ResolutionPolicy policy;
    Size visible;
    Vec2 origin;
    Rect viewport;
};

TEST(GLViewTest, VisibleAreaAndViewportFollowThePolicyFor1920x1080Design) {
    // For 1024x768 with NO_BORDER the ratios are 0.533 and 0.711, so the scale is 0.711. The frame
    // shows 1024 / 0.711 = 1440 design units, starting at (1920 - 1440) / 2 = 240. SHOW_ALL takes
    // 0.533 instead: 1080 becomes 576 pixels, with bars of (768 - 576) / 2 = 96.
    const std::vector<PolicyCase> cases = {
        // NO_BORDER: scale = max of the axis ratios; the longer axis overflows and is cut evenly.
        {1920, 1080, ResolutionPolicy::NO_BORDER, Size(1920, 1080), Vec2(0, 0), Rect(0, 0, 1920, 1080)},
        {1280, 720, ResolutionPolicy::NO_BORDER, Size(1920, 1080), Vec2(0, 0), Rect(0, 0, 1280, 720)},
        {1024, 768, ResolutionPolicy::NO_BORDER, Size(1440, 1080), Vec2(240, 0),
         Rect(-170.66667f, 0, 1365.3334f, 768)},
        {2560, 1080, ResolutionPolicy::NO_BORDER, Size(1920, 810), Vec2(0, 135), Rect(0, -180, 2560, 1440)},
        // SHOW_ALL: the whole design shows, with bars.
        {1024, 768, ResolutionPolicy::SHOW_ALL, Size(1920, 1080), Vec2(0, 0), Rect(0, 96, 1024, 576)},
        // EXACT_FIT: each axis stretched.
        {1024, 768, ResolutionPolicy::EXACT_FIT, Size(1920, 1080), Vec2(0, 0), Rect(0, 0, 1024, 768)},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH << " policy " << int(c.policy));
        GLView* view = GLView::create("test");
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(1920, 1080, c.policy);
        EXPECT_TRUE(view->getVisibleSize().equals(c.visible, 1e-3f))
            << view->getVisibleSize().width << " x " << view->getVisibleSize().height;
        EXPECT_TRUE(view->getVisibleOrigin().equals(c.origin, 1e-3f))
            << view->getVisibleOrigin().x << ", " << view->getVisibleOrigin().y;
        const Rect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-2f);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-2f);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-2f);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-2f);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(1920, 1080));
    }
    // No frame runs here: drain the pool as a frame end would, or the views outlive the test.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GLViewTest, ContextAttributesAreKept) {
    // The attributes are static and shared by the whole process, so they are put back at the end
    // for whatever runs later.
    GLContextAttrs saved = GLView::getGLContextAttrs();
    GLView::setGLContextAttrs({8, 8, 8, 0, 16, 0});
    GLContextAttrs attrs = GLView::getGLContextAttrs();
    EXPECT_EQ(attrs.alphaBits, 0);
    EXPECT_EQ(attrs.depthBits, 16);
    EXPECT_EQ(attrs.stencilBits, 0);
    GLView::setGLContextAttrs(saved);
}

}  // namespace
