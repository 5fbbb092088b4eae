// The retained drawing without a GL context: a renderer that only queues one solid quad per layer,
// frames one after another, and what each frame takes back from the one before.
#include "engine/scene/draw/DrawingRetainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/draw/DrawContext.h"
#include "engine/ui/Layout.h"

using namespace engine;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// Queues what a GL renderer would for layers and box clips, through the retained drawing.
class QueueingRenderer : public Renderer {
public:
    QueueingRenderer() {
        view.setFrameSize(kWidth, kHeight);
        view.setDesign(Size(kWidth, kHeight));
        retainer.setVerifyRetained(false);
    }
    void frame(Node* root) {
        queue.reset();
        stats = FrameStats();
        drawn.clear();
        view.resetClips();
        retainer.beginFrame(++frames);
        root->visit(this, Mat4(), 0);
    }
    void drawNode(Node* node, const Mat4& t) override {
        drawn.push_back(node->getName());
        auto* layer = static_cast<LayerColor*>(node);
        const Size& s = layer->getContentSize();
        const Color4B c = layer->getDisplayedColor4B();
        if (retainer.cull(t, Rect(Vec2::ZERO, s))) return;
        RenderVertex quad[4] = {makeVertex(t, 0, 0, c, 0, 0), makeVertex(t, s.width, 0, c, 0, 0),
                                makeVertex(t, 0, s.height, c, 0, 0), makeVertex(t, s.width, s.height, c, 0, 0)};
        retainer.emitQuad(quad, TextureKind::Solid, 0);
    }
    bool beginChildren(Node* node, const Mat4& t) override {
        if (node->getChildClip() == ChildClip::None) return false;  // boxes only, as scissors
        const RenderView::Scissor& s = view.pushScissor(t, node->getContentSize());
        queue.setScissor(true, s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
        return true;
    }
    void endChildren(Node*) override {
        const RenderView::Scissor* s = view.popScissor();
        queue.setScissor(s != nullptr, s ? s->rect[0] : 0, s ? s->rect[1] : 0, s ? s->rect[2] : 0,
                         s ? s->rect[3] : 0);
    }
    bool beginSubtree(Node* node) override { return retainer.beginSubtree(node); }
    void endSubtree(Node* node) override { retainer.endSubtree(node); }

    RenderQueue queue;
    RenderView view;
    FrameStats stats;
    DrawingRetainer retainer{queue, view, stats};
    uint64_t frames = 0;
    std::vector<std::string> drawn;
};

LayerColor* layer(const char* name, const Color4B& color, float x, float y) {
    LayerColor* l = LayerColor::create(color, 20, 10);
    l->setName(name);
    l->setPosition(x, y);
    return l;
}

// Positions and colours of the frame's vertices, for comparing with a fresh visit.
std::vector<float> positions(const RenderQueue& queue) {
    std::vector<float> out;
    for (const RenderVertex& v : queue.vertices()) out.insert(out.end(), {v.x, v.y, float(v.r), float(v.g)});
    return out;
}

// Moved drawing adds its offset to the kept vertices: equal to a visit's within float rounding.
testing::AssertionResult sameDrawing(const std::vector<float>& actual, const std::vector<float>& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() / 4 << " vertices, a visit makes " << expected.size() / 4;
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual[i] - expected[i]) > 1.0f / 64) {
            return testing::AssertionFailure() << "vertex " << i / 4 << " at " << actual[i] << ", a visit puts it at "
                                               << expected[i];
        }
    }
    return testing::AssertionSuccess();
}

class DrawingRetainerTest : public testing::Test {
protected:
    void SetUp() override {
        root = Node::create();
        root->retain();
        for (int i = 0; i < 3; ++i) {
            groups[i] = Node::create();
            groups[i]->setPosition(20 + 90 * i, 100);
            root->addChild(groups[i]);
        }
        groups[0]->addChild(layer("red", Color4B::RED, 0, 0));
        groups[1]->addChild(layer("green", Color4B::GREEN, 0, 0));
        groups[2]->addChild(layer("blue", Color4B::BLUE, 0, 0));
    }
    void TearDown() override {
        root->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // What a visit of every node queues now, with nothing taken from earlier frames.
    std::vector<float> fresh() {
        QueueingRenderer visitor;
        visitor.retainer.setRetainSubtrees(false);
        visitor.frame(root);
        return positions(visitor.queue);
    }

    Node* root = nullptr;
    Node* groups[3] = {};
    QueueingRenderer r;
};

}  // namespace

TEST_F(DrawingRetainerTest, AnUnchangedSceneIsTakenBackWholeAndAChangedSubtreeAloneIsVisited) {
    r.frame(root);
    EXPECT_EQ(r.drawn.size(), 3u);
    r.frame(root);
    EXPECT_TRUE(r.stats.wholeFrameRepeated);
    EXPECT_TRUE(r.drawn.empty()) << "nothing visited at rest";

    static_cast<LayerColor*>(groups[1]->getChildren().at(0))->setColor(Color3B(255, 255, 0));
    r.frame(root);
    EXPECT_FALSE(r.stats.wholeFrameRepeated);
    EXPECT_EQ(r.drawn, std::vector<std::string>{"green"});
    EXPECT_EQ(r.stats.subtreesRepeated, 2u) << "the two unchanged groups";
    EXPECT_TRUE(sameDrawing(positions(r.queue), fresh()));
}

// A subtree whose world transform changed by a translation alone is repeated moved along, where
// the moved drawing is what a visit makes; anything else about it sends it to a visit.
TEST_F(DrawingRetainerTest, AMovedSubtreeIsRepeatedWhereAVisitPutsItUnlessItsDrawingCouldDiffer) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool moved;
    };
    const Case cases[] = {
        {"moved by whole pixels", [&] { groups[0]->setPosition(groups[0]->getPosition() + Vec2(7, -3)); }, true},
        {"moved by a fraction", [&] { groups[0]->setPosition(groups[0]->getPosition() + Vec2(0.25f, 0)); }, true},
        {"scaled", [&] { groups[0]->setScale(1.5f); }, false},
        // A visit draws the whole quad of a box partly in view, and none of one out of view.
        {"moved partly out of view", [&] { groups[0]->setPosition(-10, 100); }, true},
        {"moved out of view", [&] { groups[0]->setPosition(-40, 100); }, false},
        {"moved along out of view", [&] { groups[0]->setPosition(-60, 90); }, true},
        {"moved back into view", [&] { groups[0]->setPosition(20, 100); }, false},
        {"moved to the edge beside it", [&] { groups[1]->setPosition(kWidth - 5, 100); }, true},
        // The other sides, each culled box filed under its own.
        {"moved out of view to the right", [&] { groups[2]->setPosition(kWidth + 10, 100); }, false},
        {"moved along beyond the right edge", [&] { groups[2]->setPosition(kWidth + 30, 120); }, true},
        {"moved back in from the right", [&] { groups[2]->setPosition(kWidth - 30, 120); }, false},
        {"moved out of view above", [&] { groups[2]->setPosition(200, kHeight + 5); }, false},
        {"moved along above", [&] { groups[2]->setPosition(180, kHeight + 40); }, true},
        {"moved back in from above", [&] { groups[2]->setPosition(180, kHeight - 20); }, false},
    };
    for (const Case& c : cases) {
        r.frame(root);
        r.frame(root);
        c.change();
        r.frame(root);
        EXPECT_EQ(r.stats.subtreesMoved, c.moved ? 1u : 0u) << c.name;
        EXPECT_EQ(r.drawn.empty(), c.moved) << c.name;
        EXPECT_EQ(r.queue.vertices().size(), fresh().size() / 4) << c.name;
        EXPECT_TRUE(sameDrawing(positions(r.queue), fresh())) << c.name;
    }
}

TEST_F(DrawingRetainerTest, ASubtreeUnderAClipThatChangedIsVisitedAgain) {
    auto* clip = ui::Layout::create();
    clip->setClippingEnabled(true);
    clip->setContentSize(Size(200, 200));
    groups[2]->retain();
    groups[2]->removeFromParent();
    clip->addChild(groups[2]);
    groups[2]->release();
    root->addChild(clip);
    r.frame(root);
    r.frame(root);
    EXPECT_TRUE(r.drawn.empty());

    // The clip's own subtree changed; the group inside it did not, but its scissor did.
    clip->setContentSize(Size(250, 200));
    r.frame(root);
    EXPECT_EQ(r.drawn, std::vector<std::string>{"blue"});
    const auto& scissor = r.queue.commands();
    bool wide = false;
    for (const RenderQueue::Command& c : scissor) wide |= c.type == RenderQueue::CommandType::Scissor && c.scissor[2] == 250;
    EXPECT_TRUE(wide) << "the new scissor is queued";
}

TEST_F(DrawingRetainerTest, InvalidatingDropsEveryKeptSubtree) {
    r.frame(root);
    r.frame(root);
    r.retainer.invalidate();  // as a new projection or a freed texture name does
    r.frame(root);
    EXPECT_EQ(r.drawn.size(), 3u);
    EXPECT_EQ(r.stats.subtreesRepeated, 0u);
}
