// Scroll and page views under the remote control: a direction key that moves the focus to a child
// and starts the scroll that brings it into view, and one frame of the automatic scroll.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventKeyboard.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "ui/focus/FocusFinder.h"

namespace {

using engine::EventKeyboard;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::ScrollView;
using engine::ui::Widget;

// The views search through FocusFinder, which the system library installs when it loads; naming it
// here keeps the library linked into this program.
void requireFocusFinder() {
    benchmark::DoNotOptimize(FocusFinder::getInstance());
}

Widget* makeCell(int tag, float x, float y, float w, float h) {
    Widget* cell = Widget::create();
    cell->setTag(tag);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(x, y);
    cell->setContentSize(Size(w, h));
    cell->setFocusEnabled(true);
    return cell;
}

// A channel-list row: cells of 350 with gaps of 10 after a margin of 60, in a view 1920 wide.
ScrollView* makeRow(int cells) {
    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setContentSize(Size(1920, 480));
    view->setInnerContainerSize(Size(360.0f * cells + 120, 480));
    for (int i = 0; i < cells; ++i) view->addChild(makeCell(i, 60 + 360.0f * i, 0, 350, 480));
    return view;
}

// Right from the last visible cell (focus and scroll), then left back (focus only), over and over.
void BM_ScrollViewArrowKey(benchmark::State& state) {
    requireFocusFinder();
    Layout* root = Layout::create();
    root->retain();
    ScrollView* view = makeRow(static_cast<int>(state.range(0)));
    root->addChild(view);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    static_cast<Widget*>(view->getChildByTag(4))->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    // A key that moved nothing would measure nothing.
    if (!root->dispatchKeyEvent(&right) || !static_cast<Widget*>(view->getChildByTag(5))->isFocused()) {
        state.SkipWithError("right did not move the focus to the next cell");
    }
    root->dispatchKeyEvent(&left);
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->dispatchKeyEvent(&right));
        view->jumpToLeft();
        benchmark::DoNotOptimize(root->dispatchKeyEvent(&left));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    root->release();
}
BENCHMARK(BM_ScrollViewArrowKey)->Arg(20)->Arg(100);

// One 1/60 s step of a 0.35 s decelerating scroll, restarted when it ends.
void BM_ScrollViewAutoScrollFrame(benchmark::State& state) {
    ScrollView* view = makeRow(20);
    view->retain();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        if (!view->isAutoScrolling()) {
            view->jumpToLeft();
            view->startAutoScrollToDestination(Vec2(-1800, 0), 0.35f, true);
        }
        view->update(1.0f / 60);
    }
    view->release();
}
BENCHMARK(BM_ScrollViewAutoScrollFrame);

// The home pages: a row of tiles on a page 4281 wide; right and left between two tiles near the
// view's right edge, each scrolling the page to keep the fading edge.
void BM_PageViewArrowKey(benchmark::State& state) {
    requireFocusFinder();
    Layout* root = Layout::create();
    root->retain();
    PageView* view = PageView::create();
    view->setContentSize(Size(1920, 604));
    view->setFadingEdgeLength(89);
    root->addChild(view);
    Layout* page = Layout::create();
    view->addPage(page);
    page->setContentSize(Size(4281, 604));
    for (int i = 0; i < 11; ++i) page->addChild(makeCell(i, 400.0f * i, 150, 300, 300));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    static_cast<Widget*>(page->getChildByTag(3))->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    if (!root->dispatchKeyEvent(&right) || !static_cast<Widget*>(page->getChildByTag(4))->isFocused()) {
        state.SkipWithError("right did not move the focus to the next tile");
    }
    root->dispatchKeyEvent(&left);
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->dispatchKeyEvent(&right));
        benchmark::DoNotOptimize(root->dispatchKeyEvent(&left));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    root->release();
}
BENCHMARK(BM_PageViewArrowKey);

}  // namespace

BENCHMARK_MAIN();
