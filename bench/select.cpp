// The filter screen: building its rows from a filter reply of 4 rows × 30 values (the reader and
// the 120 value buttons laid out), one direction key along a row of 30 values through the root
// layer's dispatch, and a value click up to the new search's request handed to the HTTP client.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "net/EndpointCatalogue.h"
#include "net/ReplyHandler.h"
#include "scenes/SelectScene.h"
#include "ui/widgets/SelectButton.h"

using engine::Director;
using engine::EventKeyboard;

namespace {

using bench_support::kFrame;
using bench_support::SilentHost;
using bench_support::surface;
constexpr int kValues = 30;

struct Environment {
    SilentHost host;
    Environment() {
        engine::setLogSink([](const std::string&) {});
        HostBridge::setInstance(&host);
        char dir[] = "/tmp/nimbus-bench-select-XXXXXX";
        if (mkdtemp(dir)) engine::UserDefault::setFilePath(std::string(dir) + "/prefs.sqlite");
        // Nothing listens there: the searches the clicks send are refused at once.
        engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, "http://127.0.0.1:9");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    }
    static void installView() { bench_support::installView("bench-select"); }
};

Environment& environment() {
    static Environment instance;
    return instance;
}

std::string row(const char* label, const char* valuePrefix) {
    std::string out = "[";
    for (int i = 0; i < kValues; ++i) {
        out += std::string(i ? "," : "") + "\"" + label + std::to_string(i) + "_" + valuePrefix + std::to_string(i) +
               "\"";
    }
    return out + "]";
}

std::string filterReply() {
    return std::string(ReplyHandler::kReplyPrefixLength, '0') + R"({"error":0,"data":{"sort":)" + row("排序", "s") +
           R"(,"cate":)" + row("类型", "t") + R"(,"area":)" + row("地区", "a") + R"(,"year":)" + row("年代", "y") + "}}";
}

// A response as the HTTP client hands it over; the caller releases it.
engine::network::HttpResponse* response(const std::string& body) {
    auto* request = new engine::network::HttpRequest();
    request->setUrl("http://127.0.0.1/nimbus/getFilterByChannel?channelId=1");
    request->setTag("Select FilterData http");
    auto* reply = bench_support::okResponse(request, body);
    request->release();
    return reply;
}

// The screen running with its rows built (the requests of its first half second never go out).
SelectScene* runSelect(engine::network::HttpResponse* filter) {
    Environment::installView();
    engine::Scene* scene = SelectScene::createScene(1, 1);
    SelectScene* screen = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<SelectScene*>(child)) screen = layer;
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(kFrame);
    screen->unschedule("requestData");
    screen->onFilterDataResult(nullptr, filter);
    Director::getInstance()->mainLoop(kFrame);
    return screen;
}

void BM_SelectRowsFromFilterReply(benchmark::State& state) {
    environment();
    engine::network::HttpResponse* filter = response(filterReply());
    for (auto _ : state) {
        state.PauseTiming();
        Environment::installView();
        SelectScene* screen = SelectScene::create(1, 1);
        state.ResumeTiming();
        screen->onFilterDataResult(nullptr, filter);
        benchmark::DoNotOptimize(screen->getRowScrollView(SelectScene::kYearRow)->getChildrenCount());
        state.PauseTiming();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    filter->release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_SelectRowsFromFilterReply)->Unit(benchmark::kMicrosecond);

// Right along the type row to its last value, then left back to its first, one press per
// iteration; a frame runs between presses (untimed) so the scroll into view proceeds.
void BM_SelectKeyAlongRow(benchmark::State& state) {
    environment();
    engine::network::HttpResponse* filter = response(filterReply());
    SelectScene* screen = runSelect(filter);
    auto* first = dynamic_cast<SelectButton*>(screen->getRowScrollView(SelectScene::kTypeRow)->getChildByTag(200));
    if (!first || !first->requestFocus()) state.SkipWithError("no type value to focus");
    EventKeyboard right(EventKeyboard::KeyCode::KEY_RIGHT_ARROW, true);
    EventKeyboard left(EventKeyboard::KeyCode::KEY_LEFT_ARROW, true);
    int step = 0;
    for (auto _ : state) {
        const bool goingRight = (step++ / (kValues - 1)) % 2 == 0;
        benchmark::DoNotOptimize(screen->dispatchKeyEvent(goingRight ? &right : &left));
        state.PauseTiming();
        Director::getInstance()->mainLoop(kFrame);
        state.ResumeTiming();
    }
    filter->release();
    Director::getInstance()->reset();
}
BENCHMARK(BM_SelectKeyAlongRow)->Unit(benchmark::kMicrosecond);

// A value click: the accent moves, the old results go, and the search request is built, logged
// and handed to the HTTP client.
void BM_SelectValueClickToRequest(benchmark::State& state) {
    environment();
    engine::network::HttpResponse* filter = response(filterReply());
    SelectScene* screen = runSelect(filter);
    engine::ui::ScrollView* years = screen->getRowScrollView(SelectScene::kYearRow);
    int i = 0;
    for (auto _ : state) {
        auto* button = dynamic_cast<SelectButton*>(years->getChildByTag(400 + (i++ % kValues)));
        screen->onFilterButtonClick(button);
        if (i % 256 == 0) {
            // The refused requests' replies (all but the last dropped as superseded) and the pool.
            state.PauseTiming();
            Director::getInstance()->mainLoop(kFrame);
            state.ResumeTiming();
        }
    }
    filter->release();
    Director::getInstance()->reset();
    engine::network::HttpClient::destroyInstance();
}
BENCHMARK(BM_SelectValueClickToRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
