// The poster list under the remote control: one right-key press that flips a page and rebinds the
// oldest page of cells to the positions ahead, with 100 and with 100,000 items. The cost must not
// grow with the item count, and the list must never make more cells than its pool.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "model/VideoList.h"
#include "ui/focus/FocusFinder.h"
#include "ui/widgets/ListBaseAdapter.h"
#include "ui/widgets/UIList.h"

namespace {

using engine::EventKeyboard;
using engine::ui::Layout;
using engine::ui::Widget;

// Image requests are refused at once, so none piles up in the loader while the benchmark runs.
class SilentHost : public HostBridge {
public:
    bool requestImage(int64_t, const std::string&, int64_t) override { return false; }
    bool showToast(const std::string&, int) override { return false; }
    bool onPageStart(const std::string&) override { return false; }
    bool onPageEnd(const std::string&) override { return false; }
    bool onEvent(const std::string&) override { return false; }
    bool startActivity(const std::string&, const std::string&) override { return false; }
    bool startPlayActivity(const HostPlayRecord&) override { return false; }
    bool startUpgrade() override { return false; }
};

class CountingAdapter : public ListBaseAdapter {
public:
    using ListBaseAdapter::ListBaseAdapter;
    Widget* getView(Widget* convertView, int position) override {
        if (!convertView)
            ++created;
        return ListBaseAdapter::getView(convertView, position);
    }
    int created = 0;
};

engine::Vector<VideoList*> records(int count) {
    const char* upinfos[] = {"", "36", "20240612期", "12"};
    engine::Vector<VideoList*> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        VideoList* r = VideoList::create();
        r->setTitle("节目 " + std::to_string(i));
        r->setCover("http://img.example/poster/" + std::to_string(i) + ".jpg");
        r->setUpinfo(upinfos[i % 4]);
        r->setFinish(i % 2);
        r->setCat(1 + i % 4);
        r->setScore("8.5");
        list.pushBack(r);
    }
    return list;
}

void installView() {
    engine::GLView* view = engine::GLView::create("bench-list");
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
}

void drain() {
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Off the stage the focus zooms never end; they are stopped here so that the next Director reset
// finds no action left on a target nobody else holds.
void tearDown(Layout* root, UIList* list) {
    for (engine::Node* cell : list->getChildren()) cell->stopAllActions();
    root->release();
    drain();
    HostBridge::setInstance(nullptr);
}

struct Keys {
    Layout* root;
    UIList* list;
    EventKeyboard right{EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true};
    EventKeyboard left{EventKeyboard::KeyCode::KEY_LEFT_ARROW, true};

    // One key, with the page flip it may start brought to its end, as the frames after it would.
    bool press(EventKeyboard& key) {
        const bool consumed = root->dispatchKeyEvent(&key);
        if (list->isAutoScrolling()) {
            list->stopAutoScroll();
            list->jumpToDestination(list->getAutoScrollDestination());
        }
        drain();
        return consumed;
    }
    int focused() {
        Widget* w = root->findFocus();
        return w ? w->getTag() : -1;
    }
};

void BM_ListRightKeyPageFlip(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SilentHost host;
    HostBridge::setInstance(&host);
    engine::Director::getInstance()->reset();
    installView();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    benchmark::DoNotOptimize(FocusFinder::getInstance());

    auto adapter = std::make_unique<CountingAdapter>(records(count));
    Layout* root = Layout::create();
    root->retain();
    UIList* list = UIList::create();
    root->addChild(list);
    list->setAdapter(adapter.get());
    list->requestFocus(0);
    drain();
    Keys keys{root, list};

    // Walk to the middle of the items: focus in a page's last column, the window well inside.
    const int target = (count / 2) / 5 * 5 + 4;
    for (int i = 0; i < 4; ++i) keys.press(keys.right);
    while (keys.focused() < target) {
        if (!keys.press(keys.right)) break;
    }
    if (keys.focused() != target) {
        state.SkipWithError("the walk did not reach the middle of the list");
        tearDown(root, list);
        return;
    }

    for (auto _ : state) {
        keys.press(keys.right);  // flip to the next page, rebind a page of cells ahead
        state.PauseTiming();
        // Back to where it started: left along the page, flip back (rebinding behind), right again.
        for (int i = 0; i < 5; ++i) keys.press(keys.left);
        for (int i = 0; i < 4; ++i) keys.press(keys.right);
        state.ResumeTiming();
    }
    if (keys.focused() != target)
        state.SkipWithError("the key script drifted");
    state.counters["cells_created"] = adapter->created;
    state.counters["cells_in_list"] = static_cast<double>(list->getChildrenCount());
    state.SetItemsProcessed(state.iterations());
    tearDown(root, list);
}
BENCHMARK(BM_ListRightKeyPageFlip)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A right-key press inside a page (focus to the neighbouring cell, nothing rebound).
void BM_ListRightKeyInPage(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SilentHost host;
    HostBridge::setInstance(&host);
    engine::Director::getInstance()->reset();
    installView();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");

    auto adapter = std::make_unique<CountingAdapter>(records(count));
    Layout* root = Layout::create();
    root->retain();
    UIList* list = UIList::create();
    root->addChild(list);
    list->setAdapter(adapter.get());
    list->requestFocus(1);
    drain();
    Keys keys{root, list};
    for (auto _ : state) {
        keys.press(keys.right);  // 1 → 2
        state.PauseTiming();
        keys.press(keys.left);
        state.ResumeTiming();
    }
    if (keys.focused() != 1)
        state.SkipWithError("the key script drifted");
    state.counters["cells_created"] = adapter->created;
    tearDown(root, list);
}
BENCHMARK(BM_ListRightKeyInPage)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
