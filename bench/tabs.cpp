// The tab bar and the home pages under the remote control: the cost of one direction key through
// the tab host, from the key's arrival at the top widget to the focus having moved.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventKeyboard.h"
#include "engine/ui/Widget.h"
#include "ui/widgets/PageLayout.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/TabHost.h"
#include "ui/widgets/TabWidget.h"

namespace {

using engine::EventKeyboard;
using engine::Size;
using engine::Vec2;
using engine::ui::Widget;

// The home screen's first page: (centre x, centre y, width, height) of its sixteen tiles.
const float kFirstPage[][4] = {
    {390, 454, 420, 300},  {390, 150, 420, 300},  {780, 454, 300, 300},  {780, 150, 300, 300},
    {1151, 302, 435, 604}, {1590, 402, 435, 406}, {1590, 97, 435, 194},  {1902, 302, 180, 604},
    {2086, 302, 180, 604}, {2270, 302, 180, 604}, {2581, 302, 435, 604}, {3020, 302, 435, 604},
    {3452, 454, 420, 300}, {3452, 150, 420, 300}, {3883, 402, 435, 406}, {3883, 97, 435, 194},
};

struct Home {
    TabHost* host;
    TabWidget* strip;
    TVPageView* view;
    PageLayout* pages[2];
};

Widget* makeTile(int tag, const float* t) {
    Widget* tile = Widget::create();
    tile->setTag(tag);
    tile->setAnchorPoint(Vec2(0.5f, 0.5f));
    tile->setContentSize(Size(t[2], t[3]));
    tile->setPosition(Vec2(t[0], t[1]));
    tile->setFocusEnabled(true);
    return tile;
}

// Tab host, three tabs and two pages shaped like the first home page. Entered, so the host knows
// its parts; retained by the caller.
Home makeHome() {
    Home h{};
    h.host = TabHost::create();
    h.host->retain();
    h.host->setContentSize(Size(1920, 1080));
    h.strip = TabWidget::create();
    h.strip->setAnchorPoint(Vec2::ZERO);
    h.strip->setPosition(Vec2(218, 936));
    h.strip->setTag(TabHost::kTabWidgetTag);
    h.host->addChild(h.strip);
    for (int i = 0; i < 3; ++i) {
        SelectedButton* tab = SelectedButton::create();
        tab->setTag(11 + i);
        tab->setAnchorPoint(Vec2::ZERO);
        tab->setPosition(Vec2(185.0f * i, 0));
        tab->setContentSize(Size(80, 140));
        h.strip->addChild(tab);
    }
    h.strip->setCurrentTab(0);
    h.view = TVPageView::create(Size(1920, 604));
    h.view->setAnchorPoint(Vec2::ZERO);
    h.view->setPosition(Vec2(0, 216));
    h.view->setTag(TabHost::kContentTag);
    h.view->setFadingEdgeLength(89);
    h.host->addChild(h.view);
    for (int p = 0; p < 2; ++p) {
        h.pages[p] = PageLayout::create(Size(4281, 604));
        h.view->addPage(h.pages[p]);
        for (int i = 0; i < 16; ++i) h.pages[p]->addChild(makeTile(100 * (p + 1) + i + 1, kFirstPage[i]));
    }
    h.host->onEnter();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return h;
}

Widget* tileOf(const Home& h, int page, int tag) {
    return static_cast<Widget*>(h.pages[page]->getChildByTag(tag));
}

// Right and left between two tiles of a page: the page's key, the page view's in-page move with
// its scroll, and the focused tile raised over the fifteen others.
void BM_HomePageArrowKey(benchmark::State& state) {
    Home h = makeHome();
    tileOf(h, 0, 111)->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    if (!h.host->dispatchKeyEvent(&right) || !tileOf(h, 0, 112)->isFocused()) {
        state.SkipWithError("right did not reach tile 112");
        h.host->release();
        return;
    }
    bool toRight = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.host->dispatchKeyEvent(toRight ? &right : &left));
        toRight = !toRight;
    }
    h.host->release();
}
BENCHMARK(BM_HomePageArrowKey);

// Off a page's end and back: the page turn, with the entered page's probe search.
void BM_HomePageTurn(benchmark::State& state) {
    Home h = makeHome();
    tileOf(h, 0, 115)->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    if (!h.host->dispatchKeyEvent(&right) || h.view->getCurrentPageIndex() != 1) {
        state.SkipWithError("right did not turn the page");
        h.host->release();
        return;
    }
    bool toRight = false;
    for (auto _ : state) {
        // From the second page's first tile, left turns back; from the first page's last, right on.
        benchmark::DoNotOptimize(h.host->dispatchKeyEvent(toRight ? &right : &left));
        toRight = !toRight;
    }
    h.host->release();
}
BENCHMARK(BM_HomePageTurn);

// Right and left between two tabs: the strip's own search, selection and the tab-change listener.
void BM_TabStripLeftRight(benchmark::State& state) {
    Home h = makeHome();
    int changes = 0;
    h.strip->setOnTabChangeListener([&changes](TabWidget*, int) { ++changes; });
    static_cast<Widget*>(h.strip->getChildren().at(0))->requestFocus();
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    bool toRight = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.host->dispatchKeyEvent(toRight ? &right : &left));
        toRight = !toRight;
    }
    if (changes == 0) state.SkipWithError("the tabs did not change");
    h.host->release();
}
BENCHMARK(BM_TabStripLeftRight);

}  // namespace

BENCHMARK_MAIN();
