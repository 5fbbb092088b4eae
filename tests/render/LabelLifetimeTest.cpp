// Labels stay cached while the frame that draws them is repeated whole, however long; they go
// once nothing draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTestSurface.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/render/LabelAtlas.h"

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

// A renderer of its own: its label atlas starts empty whatever ran before in the program.
struct FreshRenderer {
    engine::GLRenderer r;
    FreshRenderer(int width, int height) {
        rendertest::surface()->resize(width, height);
        r.init();
        r.setFrameSize(width, height);
        r.setDesignResolution(width, height);
    }
    rendertest::Frame frame() {
        rendertest::Frame f;
        r.readPixels(f.rgba, f.width, f.height);
        return f;
    }
};

// Over the pixels of a region: those where `a` shows the labels' colour (255, 200, 0), and those
// where `a` and `b` differ.
struct Compared {
    int inked = 0, differing = 0;
};
Compared compare(const rendertest::Frame& a, const rendertest::Frame& b, int x0, int y0, int x1, int y1) {
    Compared c;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color4B p = a.pixel(x, y);
            c.inked += p.r > 200 && p.b < 60;
            c.differing += !rendertest::near(p, b.pixel(x, y), 1);
        }
    }
    return c;
}

// `count` labels in boxes of `width` × `height` points (their bitmaps are that large), added to `root`.
std::vector<engine::Label*> addFillers(engine::Node* root, int count, float width, float height,
                                       const std::string& text = "x") {
    std::vector<engine::Label*> fillers;
    for (int i = 0; i < count; ++i) {
        auto* filler = engine::Label::createWithSystemFont(text, "", 40, engine::Size(width, height));
        filler->setAnchorPoint(engine::Vec2(0, 0));
        root->addChild(filler);
        fillers.push_back(filler);
    }
    return fillers;
}

// A label met when the atlas is full is drawn from a texture of its own for one frame, then from
// the emptied atlas: both must look the same.
TEST(LabelLifetime, ALabelPastAFullAtlasLooksAsItWillFromTheAtlas) {
    REQUIRE_GL();
    FreshRenderer fresh(320, 240);
    engine::GLRenderer* r = &fresh.r;
    engine::Node* root = engine::Node::create();
    root->retain();
    root->addChild(engine::LayerColor::create(rendertest::kBlue, 320, 240));
    // Two labels as large as half the atlas each (their bitmaps are their dimensions).
    std::vector<engine::Label*> fillers = addFillers(root, 2, 2000, 1010);
    r->renderScene(root);
    for (auto* filler : fillers) filler->setVisible(false);
    auto* label = engine::Label::createWithSystemFont("Nimbus", "", 40);
    label->setTextColor(engine::Color4B(255, 200, 0, 255));
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(40, 80);
    root->addChild(label);

    r->renderScene(root);
    const rendertest::Frame own = fresh.frame();
    r->renderScene(root);
    EXPECT_GT(r->getFrameStats().labelRasterizations, 0u) << "the atlas was not full: nothing was laid out again";
    const rendertest::Frame atlas = fresh.frame();

    const Compared compared = compare(own, atlas, 30, 60, 300, 160);
    EXPECT_GT(compared.inked, 50) << "the label drew no text in its own colour";
    EXPECT_EQ(compared.differing, 0) << "the label's own texture and the atlas differ";

    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Once the labels of a full atlas are let go (swept for age, or dropped when a new label finds no
// room although they were drawn a few frames ago), a new label goes where they were, without the
// atlas starting afresh (which lays out every label shown again), and none of their ink shows
// around it when it is scaled (the linear filter reads the padding around it).
class LabelShelves : public testing::TestWithParam<int> {};

TEST_P(LabelShelves, LetGoServeNewLabelsWithNothingOfTheirsAround) {
    REQUIRE_GL();
    FreshRenderer fresh(320, 240);
    engine::GLRenderer* r = &fresh.r;
    const bool verify = r->isVerifyingRetained();
    r->setVerifyRetained(false);
    engine::Node* root = engine::Node::create();
    root->retain();
    root->addChild(engine::LayerColor::create(rendertest::kBlue, 320, 240));
    auto* box = engine::LayerColor::create(rendertest::kRed, 4, 4);  // moved each frame: frames visit
    root->addChild(box);
    auto* label = engine::Label::createWithSystemFont("Nimbus", "", 40);
    const float tall = label->getContentSize().height;
    ASSERT_GT(tall, 10);
    // Filler shelves tall enough for the label, as many as leave too few rows for a shelf of its own.
    const int side = engine::LabelAtlas().side(), shelf = static_cast<int>(tall) + 2 + 6;
    const int count = (side - engine::LabelAtlas::kReserved) / shelf;
    ASSERT_LT((side - engine::LabelAtlas::kReserved) - count * shelf, static_cast<int>(tall) + 2);
    // Full blocks: solid ink over the fillers' line height, most of their width.
    std::string blocks;
    for (int i = 0; i < 80; ++i) blocks += "\u2588";
    std::vector<engine::Label*> fillers =
        addFillers(root, count, static_cast<float>(side - 8), static_cast<float>(shelf - 2), blocks);
    r->renderScene(root);
    ASSERT_EQ(r->getFrameStats().labelRasterizations, static_cast<uint32_t>(count));
    for (auto* filler : fillers) filler->setVisible(false);
    const int framesHidden = GetParam();
    for (int i = 0; i < framesHidden; ++i) {
        box->setPosition(static_cast<float>(i % 50), 0);
        r->renderScene(root);
    }

    label->setTextColor(engine::Color4B(255, 200, 0, 255));
    label->setAnchorPoint(engine::Vec2(0, 0));
    label->setPosition(40.3f, 80.6f);
    label->setScale(1.37f);
    root->addChild(label);
    r->renderScene(root);
    EXPECT_EQ(r->getFrameStats().labelRasterizations, 1u);
    r->renderScene(root);
    EXPECT_EQ(r->getFrameStats().labelRasterizations, 0u) << "the atlas started afresh: the shelves were not reused";
    const rendertest::Frame shown = fresh.frame();

    // The same frame from an atlas that never held anything else.
    FreshRenderer clean(320, 240);
    clean.r.setVerifyRetained(false);
    clean.r.renderScene(root);
    clean.r.renderScene(root);
    const rendertest::Frame reference = clean.frame();
    const Compared compared = compare(shown, reference, 20, 60, 320, 200);
    EXPECT_GT(compared.inked, 50) << "the label drew no text in its own colour";
    EXPECT_EQ(compared.differing, 0) << "old texels show around the label";

    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    r->setVerifyRetained(verify);
}

// Past two sweeps; three frames (the atlas full).
INSTANTIATE_TEST_SUITE_P(LabelLifetime, LabelShelves, testing::Values(260, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param > 120 ? std::string("Swept") : std::string("DroppedWhenFull");
                         });

}  // namespace
