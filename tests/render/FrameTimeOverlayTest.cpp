#include "engine/scene/draw/FrameTimeOverlay.h"

#include <gtest/gtest.h>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/draw/GLRenderer.h"

using engine::FrameTimeOverlay;

TEST(FrameTimeOverlay, KeepsTheLastSamplesAndSaysThemInItsText) {
    FrameTimeOverlay overlay;
    EXPECT_FALSE(overlay.isVisible()) << "off by default";
    EXPECT_EQ(overlay.getText(), "0.0 ms (avg 0.0)  0 draws");
    overlay.addFrame(10, 3);
    overlay.addFrame(20, 5);
    EXPECT_FLOAT_EQ(overlay.getAverageMs(), 15);
    EXPECT_EQ(overlay.getLastDrawCalls(), 5u);
    EXPECT_EQ(overlay.getText(), "20.0 ms (avg 15.0)  5 draws");
    // The ring keeps only the newest kSamples; bad times count as 0.
    for (int i = 0; i < FrameTimeOverlay::kSamples; ++i) overlay.addFrame(4, 2);
    EXPECT_EQ(overlay.getSampleCount(), FrameTimeOverlay::kSamples);
    EXPECT_FLOAT_EQ(overlay.getAverageMs(), 4);
    overlay.addFrame(-1, 1);
    overlay.addFrame(NAN, 1);
    EXPECT_LT(overlay.getAverageMs(), 4);
}

TEST(FrameTimeOverlay, DrawsBarsRedOverBudgetOnlyWhenVisible) {
    REQUIRE_GL();
    engine::GLRenderer* r = rendertest::begin(480, 270, 1920, 1080);
    struct DrainPool {
        ~DrainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
    } drain;  // the overlay's label is autoreleased when created
    FrameTimeOverlay overlay;
    for (int i = 0; i < FrameTimeOverlay::kSamples; ++i) overlay.addFrame(i < 60 ? 8 : 30, 12);
    r->beginFrame();
    overlay.draw(*r);
    r->endFrame();
    EXPECT_EQ(r->getFrameStats().vertices, 0u) << "hidden draws nothing";

    overlay.setVisible(true);
    r->beginFrame();
    overlay.draw(*r);
    r->endFrame();
    EXPECT_GT(r->getFrameStats().vertices, 4u * FrameTimeOverlay::kSamples);
    auto f = rendertest::readFrame();
    // Design (10, 10) is frame (2.5, 2.5); a bar 3 design pixels wide is under one frame pixel,
    // so look for colour anywhere along the graph's bottom rows.
    bool green = false, red = false;
    for (int x = 0; x < 100; ++x) {
        engine::Color4B p = f.pixel(x, 4);
        green |= p.g > 120 && p.r < 120;
        red |= p.r > 150 && p.g < 100;
    }
    EXPECT_TRUE(green) << "frames within 16.7 ms";
    EXPECT_TRUE(red) << "frames over budget";
}
