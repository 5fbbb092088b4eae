// The ranking screen: building its row of 20 cells from a reply, and one frame while a cell lifts
// (0.15 s move and scale, the focus frame's glow, the reflection with its gradient dimmer), with the
// placeholder posters and with 20 distinct covers. The frame's logic, the visit batching into the
// render queue, and the whole frame with GL on the headless surface (llvmpipe where there is no GPU);
// draw calls per frame are reported. The topic screen is built by the same code and is not measured
// apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "scenes/RankingScene.h"
#include "ui/widgets/RankingItem.h"

using engine::Director;

namespace {

using bench_support::kFrame;
using bench_support::SilentHost;
using bench_support::surface;
constexpr int kCells = 20;

// A series ranking reply of kCells entries with texts of typical length, prefix included.
std::string rankingReply() {
    std::string list;
    for (int n = 1; n <= kCells; ++n) {
        const std::string i = std::to_string(n);
        list += std::string(n > 1 ? "," : "") + R"({"id":")" + std::to_string(10100 + n) +
                R"(","cat":2,"title":"热播电视剧第)" + i + R"(部","cover":"http://img.example/poster/)" + i +
                R"(.jpg","score":"8.)" + std::to_string(n % 10) + R"(","upinfo":")" + i + R"(","finish":)" +
                (n % 3 == 0 ? "1" : "0") + "}";
    }
    return std::string(32, '0') + R"({"error":0,"data":{"channelId":5,"cat":2,"title":"电视剧热播榜",)"
                                  R"("cover":"http://img.example/rank/2.jpg","uptime":"12月21日","list":[)" +
           list + "]}}";
}

engine::network::HttpResponse* makeResponse(const std::string& body) {
    return bench_support::okResponse(nullptr, body);
}

struct Environment {
    SilentHost host;
    Environment() {
        bench_support::installHost(&host);
    }
    static void installView() { bench_support::installView("bench-ranking"); }
};

Environment& environment() {
    static Environment instance;
    return instance;
}

// Stands in for the covers the host would download: a picture file of its own for every cell.
void giveCovers(RankingScene* screen) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp");
    for (int i = 0; i < kCells; ++i) {
        auto* cell = dynamic_cast<RankingItem*>(screen->getRowScroller()->getChildByTag(i));
        if (!cell) continue;
        const std::string file = dir + "/bench-ranking-cover-" + std::to_string(i) + ".png";
        std::vector<unsigned char> rgba(270 * 380 * 4);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = static_cast<unsigned char>(40 + 9 * i);
            rgba[p + 1] = static_cast<unsigned char>(p / 4 % 251);
            rgba[p + 2] = 120;
            rgba[p + 3] = 255;
        }
        engine::Image::saveRGBAToPNG(file, rgba.data(), 270, 380);
        cell->getPoster()->loadTexture(file);
        std::remove(file.c_str());
    }
}

// The ranking screen running, its row built from the reply, the first cell's lift over.
RankingScene* runRanking(bool covers) {
    Environment::installView();
    engine::Scene* scene = RankingScene::createScene(2);
    RankingScene* screen = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<RankingScene*>(child)) screen = layer;
    Director::getInstance()->runWithScene(scene);
    screen->unschedule("requestData");  // the reply is handed over below; nothing goes out
    engine::network::HttpResponse* response = makeResponse(rankingReply());
    screen->onHttpRequestCompleted(nullptr, response);
    response->release();
    if (covers) giveCovers(screen);
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(kFrame);
    return screen;
}

// Two cells that take the focus in turn, so a lift always runs.
struct Lifter {
    engine::ui::Widget* cells[2] = {};
    int frame = 0;
    explicit Lifter(RankingScene* screen) {
        for (int i = 0; i < 2; ++i)
            cells[i] = dynamic_cast<engine::ui::Widget*>(screen->getRowScroller()->getChildByTag(i));
    }
    void step() {
        // A new focus every 6 frames: the 9-frame lift never finishes.
        if (frame++ % 6 == 0 && cells[0] && cells[1]) cells[(frame / 6) % 2]->requestFocus();
    }
};

void BM_RankingBuildRow20(benchmark::State& state) {
    environment();
    Environment::installView();
    const std::string body = rankingReply();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Scene* scene = RankingScene::createScene(2);
        RankingScene* screen = nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<RankingScene*>(child)) screen = layer;
        engine::network::HttpResponse* response = makeResponse(body);
        state.ResumeTiming();
        screen->onHttpRequestCompleted(nullptr, response);
        state.PauseTiming();
        response->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RankingBuildRow20)->Unit(benchmark::kMicrosecond);

// Scheduler, actions and the visit with no renderer attached.
void BM_RankingFrameLogic(benchmark::State& state) {
    environment();
    Lifter lifter(runRanking(false));
    for (auto _ : state) {
        lifter.step();
        Director::getInstance()->mainLoop(kFrame);
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_RankingFrameLogic)->Unit(benchmark::kMicrosecond);

// The frame's CPU side: logic, then the visit that batches every node into the render queue; the
// GL execution of the queue runs untimed. Argument: 1 = twenty distinct covers.
void BM_RankingFrameVisitAndBatch(benchmark::State& state) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    Lifter lifter(runRanking(state.range(0) != 0));
    Director* director = Director::getInstance();
    for (int i = 0; i < 3; ++i) renderer->renderScene(director->getRunningScene());  // uploads, labels
    renderer->finish();
    director->setSceneDrawer([renderer](engine::Scene* scene) {
        renderer->beginFrame();
        scene->visit(renderer, engine::Mat4(), 0);
    });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lifter.step();
        director->mainLoop(kFrame);
        const auto end = std::chrono::steady_clock::now();
        renderer->endFrame();
        renderer->finish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    state.counters["vertices"] = renderer->getFrameStats().vertices;
    director->setSceneDrawer(nullptr);
    director->reset();
}
// A fixed count: the untimed GL execution of each full-HD frame is most of an iteration.
BENCHMARK(BM_RankingFrameVisitAndBatch)->Arg(0)->Arg(1)->UseManualTime()->Iterations(24)->Unit(benchmark::kMicrosecond);

// The whole frame drawn by GL and waited for.
void BM_RankingFrameGL(benchmark::State& state) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    Lifter lifter(runRanking(state.range(0) != 0));
    Director* director = Director::getInstance();
    director->setSceneDrawer([renderer](engine::Scene* scene) { renderer->renderScene(scene); });
    for (int i = 0; i < 3; ++i) director->mainLoop(kFrame);
    renderer->finish();
    for (auto _ : state) {
        lifter.step();
        director->mainLoop(kFrame);
        renderer->finish();
    }
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    director->setSceneDrawer(nullptr);
    director->reset();
}
BENCHMARK(BM_RankingFrameGL)->Arg(0)->Arg(1)->UseRealTime()->Iterations(12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
