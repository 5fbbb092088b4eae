// Labels stay cached while the frame that draws them is repeated whole, however long; they go
// once nothing draws them.
#include <gtest/gtest.h>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/draw/GLRenderer.h"

namespace {

TEST(LabelLifetime, ALabelOfAFrameRepeatedWholeOutlivesTheSweeps) {
    REQUIRE_GL();
    engine::GLRenderer* r = rendertest::begin(320, 240);
    const bool verify = r->isVerifyingRetained();
    r->setVerifyRetained(false);  // what is looked at is what was repeated
    engine::Node* root = engine::Node::create();
    root->retain();
    auto* label = engine::Label::createWithSystemFont("Nimbus", "", 30);
    label->setPosition(100, 100);
    root->addChild(label);
    auto* box = engine::LayerColor::create(rendertest::kRed, 20, 20);
    root->addChild(box);

    r->renderScene(root);
    ASSERT_GT(r->getFrameStats().labelRasterizations, 0u);
    // Past three sweeps, every frame repeated whole: a sweep that let the label go would lay it
    // out again.
    int whole = 0;
    for (int i = 0; i < 400; ++i) {
        r->renderScene(root);
        whole += r->getFrameStats().wholeFrameRepeated ? 1 : 0;
        ASSERT_EQ(r->getFrameStats().labelRasterizations, 0u) << "frame " << i;
    }
    EXPECT_EQ(whole, 400);

    box->setPosition(200, 10);  // the frame is drawn again, the label's subtree repeated
    r->renderScene(root);
    EXPECT_FALSE(r->getFrameStats().wholeFrameRepeated);
    EXPECT_EQ(r->getFrameStats().labelRasterizations, 0u) << "the label was still cached";

    label->setVisible(false);  // nothing draws it now: a sweep lets it go
    for (int i = 0; i < 250; ++i) r->renderScene(root);
    box->setPosition(210, 10);  // the sweep waits for a frame that visits
    r->renderScene(root);
    label->setVisible(true);
    r->renderScene(root);
    EXPECT_GT(r->getFrameStats().labelRasterizations, 0u) << "laid out again after it was let go";

    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    r->setVerifyRetained(verify);
}

// A label met when the atlas is full is drawn from a texture of its own for one frame, then from
// the emptied atlas: both must look the same.
TEST(LabelLifetime, ALabelPastAFullAtlasLooksAsItWillFromTheAtlas) {
    REQUIRE_GL();
    engine::GLRenderer* r = rendertest::begin(320, 240);
    engine::Node* root = engine::Node::create();
    root->retain();
    root->addChild(engine::LayerColor::create(rendertest::kBlue, 320, 240));
    // Two labels as large as half the atlas each (their bitmaps are their dimensions).
    std::vector<engine::Label*> fillers;
    for (int i = 0; i < 2; ++i) {
        auto* filler = engine::Label::createWithSystemFont("x", "", 20, engine::Size(2000, 1010));
        filler->setPosition(0, 0);
        root->addChild(filler);
        fillers.push_back(filler);
    }
    r->renderScene(root);
    for (auto* filler : fillers) filler->setVisible(false);
    auto* label = engine::Label::createWithSystemFont("Nimbus", "", 40);
    label->setTextColor(engine::Color4B(255, 200, 0, 255));
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(40, 80);
    root->addChild(label);

    r->renderScene(root);
    const rendertest::Frame own = rendertest::readFrame();
    r->renderScene(root);
    EXPECT_GT(r->getFrameStats().labelRasterizations, 0u) << "the atlas was not full: nothing was laid out again";
    const rendertest::Frame atlas = rendertest::readFrame();

    int inked = 0, differing = 0;
    for (int y = 60; y < 160; ++y) {
        for (int x = 30; x < 300; ++x) {
            const engine::Color4B a = own.pixel(x, y), b = atlas.pixel(x, y);
            inked += a.r > 200 && a.b < 60;
            differing += !rendertest::near(a, b, 1);
        }
    }
    EXPECT_GT(inked, 50) << "the label drew no text in its own colour";
    EXPECT_EQ(differing, 0) << "the label's own texture and the atlas differ";

    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
