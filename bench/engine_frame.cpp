// One headless frame of the engine: a scene of 500 nodes (25 rows of 20 under row containers) of
// which 50 run endless actions, plus a handful of per-frame schedules, stepped with mainLoop(1/60)
// and no renderer: the cost the scene graph adds to every frame before any drawing.
#include <benchmark/benchmark.h>

#include "engine/action/Actions.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRows = 25;
constexpr int kPerRow = 20;  // 25 row nodes + 475 leaves = 500 nodes
constexpr int kAnimated = 50;

Scene* buildScene() {
    Scene* scene = Scene::create();
    int nodes = 0;
    int animated = 0;
    for (int row = 0; row < kRows; ++row) {
        Node* rowNode = Node::create();
        rowNode->setContentSize(Size(1920, 40));
        rowNode->setPosition(0, row * 42.0f);
        scene->addChild(rowNode, row % 3);
        ++nodes;
        for (int i = 0; i < kPerRow - 1 && nodes < 500; ++i) {
            Node* leaf = Node::create();
            leaf->setContentSize(Size(90, 40));
            leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
            leaf->setPosition(i * 96.0f + 45, 20);
            leaf->setLocalZOrder(i % 4);
            rowNode->addChild(leaf);
            ++nodes;
            if (animated < kAnimated && (i % 9) == 0) {
                ++animated;
                // Half pulse like a focused tile, half turn like a loading spinner.
                if (animated % 2) {
                    auto* pulse =
                        Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f), nullptr);
                    leaf->runAction(RepeatForever::create(pulse));
                } else {
                    leaf->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
                }
            }
        }
    }
    // A few screen-style timers: a clock tick and a polling schedule.
    scene->schedule([](float) {}, 1.0f, "clock");
    scene->schedule([](float) {}, "poll");
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    GLView* view = GLView::create("bench");
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    director->runWithScene(buildScene());
    director->mainLoop(kFrame);
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    state.counters["actions"] =
        static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
    director->reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
