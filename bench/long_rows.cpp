// Rows built from long replies: a topic of n entries (at most 200 become cells) at rest, and keys
// along the related row of a detail with n related entries. A row's cost must not grow with its
// length. Fixed counts, so that callgrind divides by a known number:
// `valgrind --tool=callgrind --collect-atstart=no bench_long_rows --benchmark_filter=Instructions`
// collects the frames (at rest) or the key presses (along the row) only.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/core/EventKeyboard.h"
#include "engine/director/Director.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "net/EndpointCatalogue.h"
#include "scenes/DetailScene.h"
#include "scenes/TopicScene.h"
#include "ui/widgets/DetailScrollView.h"

using engine::Director;

namespace {

using bench_support::kFrame;

void setUp() { bench_support::setUpOffline("rows", "bench-long-rows"); }

engine::RefPtr<engine::network::HttpResponse> replyFor(const std::string& json) {
    auto request = engine::adoptRef(new engine::network::HttpRequest());
    return engine::adoptRef(bench_support::okResponse(request.get(), std::string(32, '0') + json));
}

std::string entries(int count, const char* nameKey) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        list += std::string(i ? "," : "") + R"({"id":")" + std::to_string(10000 + i) + R"(","cat":1,")" +
                nameKey + R"(":"一部影片的名字)" + n +
                R"(","intr":"一句简介","score":"8.1","img":"http://img.example/)" + n +
                R"(.jpg","cover":"http://img.example/)" + n + R"(.jpg","upinfo":"12","finish":1})";
    }
    return list;
}

void frames(int count) {
    for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(kFrame);
}

template <class Screen>
Screen* findScreen(engine::Node* node) {
    if (!node)
        return nullptr;
    if (auto* screen = dynamic_cast<Screen*>(node))
        return screen;
    for (engine::Node* child : node->getChildren())
        if (Screen* found = findScreen<Screen>(child))
            return found;
    return nullptr;
}

// A topic of n entries, settled, then frames at rest drawn into the renderer: only the frame (logic,
// visit, batching) is collected and timed, the GL execution runs apart.
void BM_TopicFrameAtRestInstructions(benchmark::State& state) {
    setUp();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer)
        return;
    Director* director = Director::getInstance();
    director->runWithScene(TopicScene::createScene(1));
    frames(2);
    TopicScene* screen = findScreen<TopicScene>(director->getRunningScene());
    const auto reply = replyFor(R"({"error":0,"data":{"title":"专题","list":[)" +
                                entries(static_cast<int>(state.range(0)), "name") + "]}}");
    screen->onHttpRequestCompleted(nullptr, reply.get());
    frames(40);  // the first cell's slide
    // The uploads and the labels, then frames that follow each other.
    for (int i = 0; i < 3; ++i) renderer->renderScene(director->getRunningScene());
    renderer->finish();
    double drawing = 0;
    director->setSceneDrawer([renderer](engine::Scene* scene) {
        renderer->beginFrame();
        scene->visit(renderer, engine::Mat4(), 0);
    });
    uint64_t whole = 0, count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        director->mainLoop(kFrame);
        CALLGRIND_TOGGLE_COLLECT;
        drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        whole += renderer->getFrameStatsInProgress().wholeFrameRepeated;
        state.SetIterationTime(drawing);
        ++count;
    }
    state.counters["cells"] = double(screen->getRowScroller()->getChildrenCount());
    state.counters["whole_frames"] = count ? double(whole) / double(count) : 0;
    state.counters["frames"] = double(count);
    renderer->endFrame();
    director->setSceneDrawer(nullptr);
    director->reset();
}
BENCHMARK(BM_TopicFrameAtRestInstructions)
    ->Arg(10)
    ->Arg(200)
    ->Arg(3000)
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);

// A detail with n related entries: the focus walks right along its related row and back; each
// press is collected (the frames between, which run the scroll and the focus look, are not).
void BM_DetailRelatedKeyInstructions(benchmark::State& state) {
    setUp();
    Director* director = Director::getInstance();
    director->runWithScene(DetailScene::createScene("1", 1, "sy"));
    frames(2);
    DetailScene* screen = findScreen<DetailScene>(director->getRunningScene());
    const auto reply = replyFor(R"({"error":0,"data":{"id":"1","cat":1,"title":"片名","extData":[)" +
                                entries(static_cast<int>(state.range(0)), "title") + "]}}");
    screen->onHttpRequestCompleted(nullptr, reply.get());
    frames(30);
    auto key = [](engine::EventKeyboard::KeyCode code) {
        engine::EventKeyboard press(code, true), release(code, false);
        CALLGRIND_TOGGLE_COLLECT;
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&press);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&release);
        CALLGRIND_TOGGLE_COLLECT;
    };
    // Down from the buttons into the related row.
    key(engine::EventKeyboard::KeyCode::KEY_DOWN_ARROW);
    frames(30);
    int presses = 0;
    int step = 0;
    for (auto _ : state) {
        // Twenty to the right, then twenty back, and again.
        const bool right = (step++ / 20) % 2 == 0;
        const auto start = std::chrono::steady_clock::now();
        key(right ? engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW
                  : engine::EventKeyboard::KeyCode::KEY_LEFT_ARROW);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++presses;
        frames(3);
    }
    state.counters["cells"] = double(screen->getScrollView()->getChildrenCount());
    state.counters["presses"] = double(presses);
    director->reset();
}
BENCHMARK(BM_DetailRelatedKeyInstructions)
    ->Arg(10)
    ->Arg(200)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(120)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
