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

}  // namespace
