// The detail page's widgets: building a related cell (poster, wrapped title, sub-title), and a right
// key along the related row with the screen's focus look (shadow, z-order, scale) and the scroll.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "ui/focus/FocusFinder.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/RelateView.h"

namespace {

using engine::EventKeyboard;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;

const char* const kTitle = "这是一个很长很长的相关视频标题需要换行";

void setUp() {
    // Every focus gain logs a line; writing them would be most of what is measured.
    engine::setLogSink([](const std::string&) {});
    engine::Director::getInstance()->reset();
    engine::GLView* view = engine::GLView::create("bench-detail");
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    benchmark::DoNotOptimize(FocusFinder::getInstance());
}

void drain() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

// One related cell as the detail screen fills it: the title wraps, the sub-title goes under it.
void BM_RelateViewBuild(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        RelateView* cell = RelateView::create();
        cell->setTitle(kTitle);
        cell->setSubTitle("更新至40集");
        cell->setSubTitleColor(engine::Color3B(249, 100, 66));
        benchmark::DoNotOptimize(cell);
        drain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelateViewBuild)->Unit(benchmark::kMicrosecond);

// Right along a row of n cells and back to the first (left), each key moving the focus, running
// the cells' focus look and, where needed, starting the scroll that brings the cell into view.
void BM_DetailRowKeys(benchmark::State& state) {
    setUp();
    const int cells = static_cast<int>(state.range(0));
    Layout* root = Layout::create();
    root->retain();
    root->setContentSize(Size(1920, 1080));
    DetailScrollView* page = DetailScrollView::create();
    page->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    page->setContentSize(Size(1920, 860));
    page->setAnchorPoint(Vec2(0, 0));
    page->setInnerContainerSize(Size(1920 + 380.0f * cells, 0));
    root->addChild(page);
    std::vector<RelateView*> row;
    for (int i = 0; i < cells; ++i) {
        RelateView* cell = RelateView::create();
        cell->setTag(i);
        cell->setAnchorPoint(Vec2(0.5f, 0.5f));
        cell->setPosition(Vec2(2000 + 380.0f * i, 500));
        cell->setTitle(kTitle);
        cell->setSubTitle("更新至40集");
        cell->setOnFocusChangeListener([](Widget* w, bool gained) { static_cast<RelateView*>(w)->hasFocusChange(gained); });
        page->addChild(cell);
        row.push_back(cell);
    }
    drain();
    row.front()->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    if (!root->dispatchKeyEvent(&right) || !row[1]->isFocused()) state.SkipWithError("right did not move the focus");
    root->dispatchKeyEvent(&left);
    int64_t keys = 0;
    for (auto _ : state) {
        for (int i = 1; i < cells; ++i) benchmark::DoNotOptimize(root->dispatchKeyEvent(&right));
        for (int i = 1; i < cells; ++i) benchmark::DoNotOptimize(root->dispatchKeyEvent(&left));
        keys += 2 * (cells - 1);
        state.PauseTiming();
        // Off the stage the actions never run; drop them so they do not pile up.
        for (RelateView* cell : row) cell->stopAllActions();
        drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(keys);
    for (RelateView* cell : row) cell->stopAllActions();
    root->release();
    drain();
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_DetailRowKeys)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
