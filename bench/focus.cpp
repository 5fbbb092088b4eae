// Focus search and the direction-key round trip.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "ui/focus/FocusFinder.h"
#include "ui/focus/UILayer.h"

namespace {

using engine::Rect;
using engine::ui::Layout;
using engine::ui::Widget;

// The zero anchor makes x and y the tile's corner instead of its centre, so callers can lay tiles
// out by plain multiples of a pitch.
Widget* makeTile(int tag, float x, float y) {
    Widget* w = Widget::create();
    w->setTag(tag);
    w->setAnchorPoint(engine::Vec2::ZERO);
    w->setPosition(x, y);
    w->setContentSize(engine::Size(180, 120));
    w->setFocusEnabled(true);
    return w;
}

// A flat grid of n tiles, 10 per row.
Layout* makeGrid(int n) {
    Layout* root = Layout::create();
    root->setContentSize(engine::Size(1920, 1080));
    // A pitch of 190 by 130 leaves a gap of 10 between tiles of 180 by 120. Tile 13, for instance,
    // is in column 3 of row 1, at x = 590 and y = 150.
    for (int i = 0; i < n; ++i) root->addChild(makeTile(i, 20.0f + 190.0f * (i % 10), 20.0f + 130.0f * (i / 10)));
    return root;
}

void BM_FindNextFocus(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Layout* root = makeGrid(n);
    // Must come before the pool is cleared: the grid then lives on this reference until the
    // release after the loop.
    root->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // From the middle of the first row to the right: every tile is looked at.
    Widget* focused = static_cast<Widget*>(root->getChildByTag(4));
    FocusFinder* finder = FocusFinder::getInstance();
    for (auto _ : state) {
        // The found widget is not given the focus, so each iteration repeats the same search from
        // the same tile.
        benchmark::DoNotOptimize(finder->findNextFocus(root, focused, FocusDirection::RIGHT));
    }
    state.SetComplexityN(n);
    root->release();
}
// 4, 20 and 100 rows of tiles, fitted against a linear cost through SetComplexityN.
BENCHMARK(BM_FindNextFocus)->Arg(40)->Arg(200)->Arg(1000)->Complexity(benchmark::oN);

// Screen → top → 4 rows → 10 tiles each; right and left presses alternate between two tiles, each
// through the EventDispatcher, the layer, the path, the search, the focus change and both listeners.
void BM_DirectionKeyRoundTrip(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    // The director is a shared singleton, so the benchmark clears it on entry and again on exit.
    director->reset();
    engine::GLView* view = engine::GLView::create("bench");
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);

    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Layout* top = Layout::create();
    top->setContentSize(engine::Size(1920, 1080));
    layer->addChild(top);
    // Captured by reference in the tiles' listeners, so it has to outlive the scene; the closing
    // reset runs while it is still in scope.
    int listenerCalls = 0;
    for (int r = 0; r < 4; ++r) {
        Layout* row = Layout::create();
        row->setPosition(0, 40.0f + 250.0f * r);
        row->setContentSize(engine::Size(1920, 200));
        top->addChild(row);
        for (int c = 0; c < 10; ++c) {
            // Tags run from 0 to 39 across the rows: row 2, column 3 gets 23.
            Widget* w = makeTile(r * 10 + c, 20.0f + 190.0f * c, 40);
            w->setOnFocusChangeListener([&listenerCalls](Widget*, bool) { ++listenerCalls; });
            row->addChild(w);
        }
    }
    director->runWithScene(scene);
    // One frame outside the timing, so that starting the scene is not measured with the first key.
    director->mainLoop(1.0f / 60.0f);

    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    bool right = true;
    for (auto _ : state) {
        engine::EventKeyboard event(
            right ? engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW : engine::EventKeyboard::KeyCode::KEY_LEFT_ARROW,
            true);
        dispatcher->dispatchEvent(&event);
        // A row has ten tiles, so pressing right every time would soon run off its end.
        right = !right;
    }
    benchmark::DoNotOptimize(listenerCalls);
    director->reset();
}
BENCHMARK(BM_DirectionKeyRoundTrip);

}  // namespace

BENCHMARK_MAIN();
