// The home screen: building MainScene from a full home reply (9 recommendations, 3 rankings,
// 12 channels), and one frame of it while a poster tile runs its 0.2 s focus scale — the logic and
// visit alone, the visit with batching into the render queue, and the whole frame with GL on the
// headless surface (llvmpipe where there is no GPU). Draw calls per frame are reported.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "BenchSupport.h"
#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/Widget.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"
#include "ui/widgets/TVPageView.h"

using engine::Director;

namespace {

using bench_support::kFrame;
using bench_support::SilentHost;
using bench_support::surface;

struct Environment {
    SilentHost host;
    Environment() {
        bench_support::installHost(&host);
    }
    static void installView() { bench_support::installView("bench-home"); }
};

Environment& environment() {
    static Environment instance;
    return instance;
}

// The home screen running, its first focus given, every entry transition over.
MainScene* runHome(const std::string& reply) {
    Environment::installView();
    auto data = engine::adoptRef(MainDataReader::paserJson(reply));
    engine::Scene* scene = MainScene::scene(data.get());
    MainScene* home = nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<MainScene*>(child)) home = layer;
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(kFrame);
    return home;
}

// Two posters of the first page that take the focus in turn, so a scale always runs.
struct Scaler {
    engine::ui::Widget* tiles[2] = {};
    int frame = 0;
    explicit Scaler(MainScene* home) {
        engine::ui::Layout* page = home->getPageView()->getPage(0);
        int found = 0;
        for (engine::Node* child : page->getChildren()) {
            auto* widget = dynamic_cast<engine::ui::Widget*>(child);
            if (widget && widget->getTag() == MainScene::kTagRecommend && found < 2) tiles[found++] = widget;
        }
    }
    void step() {
        // A new focus every 10 frames: the 12-frame scale never finishes.
        if (frame++ % 10 == 0 && tiles[0] && tiles[1]) tiles[(frame / 10) % 2]->requestFocus();
    }
};

void BM_HomeBuild(benchmark::State& state) {
    environment();
    const std::string reply = bench_support::fullHomeReply();
    Environment::installView();
    for (auto _ : state) {
        auto data = engine::adoptRef(MainDataReader::paserJson(reply));
        engine::Scene* scene = MainScene::scene(data.get());
        benchmark::DoNotOptimize(scene);
        data = nullptr;
        state.PauseTiming();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeBuild)->Unit(benchmark::kMillisecond);

// Only what the splash screen's "parse time" line spans: the scene built from data already read.
void BM_HomeSceneFromData(benchmark::State& state) {
    environment();
    Environment::installView();
    auto data = engine::adoptRef(MainDataReader::paserJson(bench_support::fullHomeReply()));
    for (auto _ : state) {
        engine::Scene* scene = MainScene::scene(data.get());
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeSceneFromData)->Unit(benchmark::kMillisecond);

// Scheduler, actions, key-free frame logic and the visit with no renderer attached.
void BM_HomeFrameLogic(benchmark::State& state) {
    environment();
    MainScene* home = runHome(bench_support::fullHomeReply());
    Scaler scaler(home);
    for (auto _ : state) {
        scaler.step();
        Director::getInstance()->mainLoop(kFrame);
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_HomeFrameLogic)->Unit(benchmark::kMicrosecond);

// The frame's CPU side: logic, then the visit that batches every node into the render queue.
// Only that part is timed; the GL execution of the queue runs outside the measurement (when
// `glBetween`; without it the loop is short enough to count instructions under callgrind:
// `valgrind --tool=callgrind --collect-atstart=no bench_home --benchmark_filter=Instructions`
// collects the timed part only, one dump a benchmark named after it, to be divided by the `frames`
// counter).
enum class Focus { Moving, AtRest };
enum class GLBetween { Yes, No };

void homeFrame(benchmark::State& state, const char* name, Focus focus, GLBetween gl) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    MainScene* home = runHome(bench_support::fullHomeReply());
    Scaler scaler(home);
    Director* director = Director::getInstance();
    // The warm-up is queued but not executed (uploads go up as ever): its software GL frames took
    // longer than the benchmark. The last frame before the measure is executed, but not under
    // valgrind, where one would take minutes.
    renderer->setExecuteFrames(false);
    for (int i = 0; i < 3; ++i) renderer->renderScene(director->getRunningScene());  // uploads, labels
    // At rest: the first focus's scale has long finished.
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
    if (focus == Focus::Moving) {
        // Both posters focused and drawn once: what their first focus uploads is not timed.
        director->setSceneDrawer([renderer](engine::Scene* scene) { renderer->renderScene(scene); });
        for (int i = 0; i < 40; ++i) {
            scaler.step();
            director->mainLoop(kFrame);
        }
    }
    renderer->setExecuteFrames(!RUNNING_ON_VALGRIND);
    renderer->renderScene(director->getRunningScene());
    renderer->finish();
    renderer->setExecuteFrames(true);
    // The frame's drawing stops after the queue is built; its execution follows untimed. Only
    // the drawing (visit and batching) is timed; the frame's logic before it is counted apart.
    double drawing = 0;
    director->setSceneDrawer([renderer, &drawing](engine::Scene* scene) {
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        renderer->beginFrame();
        scene->visit(renderer, engine::Mat4(), 0);
        CALLGRIND_TOGGLE_COLLECT;
        drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    uint64_t frames = 0, repeated = 0, whole = 0;
    double logic = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (focus == Focus::Moving) scaler.step();
        director->mainLoop(kFrame);
        logic += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - drawing;
        repeated += renderer->getFrameStatsInProgress().subtreesRepeated;
        whole += renderer->getFrameStatsInProgress().wholeFrameRepeated;
        if (gl == GLBetween::Yes) {
            renderer->endFrame();
            renderer->finish();
        }
        state.SetIterationTime(drawing);
        ++frames;
    }
    state.counters["logic_us"] = frames ? logic / frames * 1e6 : 0;
    state.counters["repeated_subtrees"] = frames ? double(repeated) / frames : 0;
    state.counters["whole_frames"] = frames ? double(whole) / frames : 0;
    if (gl == GLBetween::No) renderer->endFrame();
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    state.counters["vertices"] = renderer->getFrameStats().vertices;
    state.counters["frames"] = double(frames);
    director->setSceneDrawer(nullptr);
    director->reset();
    // One dump a benchmark, named after it: scripts/bench divides it by the frames.
    static std::set<std::string> names;  // read by callgrind when it writes the dump
    if (RUNNING_ON_VALGRIND) CALLGRIND_DUMP_STATS_AT(names.insert(name).first->c_str());
}

void BM_HomeFrameVisitAndBatch(benchmark::State& state) {
    homeFrame(state, "BM_HomeFrameVisitAndBatch", Focus::Moving, GLBetween::Yes);
}
void BM_HomeFrameAtRestVisitAndBatch(benchmark::State& state) {
    homeFrame(state, "BM_HomeFrameAtRestVisitAndBatch", Focus::AtRest, GLBetween::Yes);
}
void BM_HomeFrameInstructions(benchmark::State& state) {
    homeFrame(state, "BM_HomeFrameInstructions", Focus::Moving, GLBetween::No);
}
void BM_HomeFrameAtRestInstructions(benchmark::State& state) {
    homeFrame(state, "BM_HomeFrameAtRestInstructions", Focus::AtRest, GLBetween::No);
}
// The untimed GL part of a full-HD frame dominates each iteration: a fixed count keeps the run
// brief (a measured-time target at rest, where the timed part is tiny, ran tens of thousands).
BENCHMARK(BM_HomeFrameVisitAndBatch)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeFrameAtRestVisitAndBatch)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
// A fixed count, so that a callgrind run divides by a known number of frames.
BENCHMARK(BM_HomeFrameInstructions)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeFrameAtRestInstructions)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// The share of frames the renderer skips as unchanged (as the desktop window does), over 600
// frames with the focus at rest, and while the focus walks between two posters every half second.
void homeFramesSkipped(benchmark::State& state, Focus focus) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    MainScene* home = runHome(bench_support::fullHomeReply());
    Scaler scaler(home);
    Director* director = Director::getInstance();
    director->setSceneDrawer([renderer](engine::Scene* scene) { renderer->renderScene(scene); });
    for (int i = 0; i < 30; ++i) director->mainLoop(kFrame);
    renderer->setSkipUnchangedFrames(true);
    // What is skipped is decided before the GL would execute a frame: the share needs no GL.
    renderer->setExecuteFrames(false);
    uint64_t frames = 0;
    const uint64_t skippedBefore = renderer->getSkippedFrameCount();
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            if (focus == Focus::Moving && i % 30 == 0 && scaler.tiles[0] && scaler.tiles[1])
                scaler.tiles[(i / 30) % 2]->requestFocus();
            director->mainLoop(kFrame);
            ++frames;
        }
        renderer->finish();
    }
    state.counters["skipped_share"] = frames ? double(renderer->getSkippedFrameCount() - skippedBefore) / frames : 0;
    renderer->setSkipUnchangedFrames(false);
    renderer->setExecuteFrames(true);
    director->setSceneDrawer(nullptr);
    director->reset();
}
void BM_HomeFramesSkippedAtRest(benchmark::State& state) { homeFramesSkipped(state, Focus::AtRest); }
void BM_HomeFramesSkippedWalking(benchmark::State& state) { homeFramesSkipped(state, Focus::Moving); }
// The share is counted, not timed: one run of 600 frames is the figure.
BENCHMARK(BM_HomeFramesSkippedAtRest)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeFramesSkippedWalking)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The whole frame drawn by GL and waited for.
void BM_HomeFrameGL(benchmark::State& state) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    MainScene* home = runHome(bench_support::fullHomeReply());
    Scaler scaler(home);
    Director* director = Director::getInstance();
    director->setSceneDrawer([renderer](engine::Scene* scene) { renderer->renderScene(scene); });
    for (int i = 0; i < 3; ++i) director->mainLoop(kFrame);
    renderer->finish();
    for (auto _ : state) {
        scaler.step();
        director->mainLoop(kFrame);
        renderer->finish();
    }
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    director->setSceneDrawer(nullptr);
    director->reset();
}
BENCHMARK(BM_HomeFrameGL)->UseRealTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
