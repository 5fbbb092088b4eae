// A cross-fade frame beside a plain one: the home screen (full home reply) at rest, and the 0.3 s
// cross-fade from it to a ranking screen, measured at its middle frames (both scenes drawn, the
// outgoing one under a group opacity that changes every frame). Each frame's drawing — the visit
// and the batching into the render queue — is timed; GL executes the queue outside the measure.
// For instructions, run the variants that leave GL out under callgrind with collection off at start:
//   valgrind --tool=callgrind --collect-atstart=no bench_transition --benchmark_filter=CrossFadeFrameInstructions
// and divide by the `frames` counter.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"
#include "scenes/RankingScene.h"

using engine::Director;

namespace {

using bench_support::kFrame;

constexpr float kFadeTime = 0.3f;  // the home screen's pushes of its own screens
constexpr int kFadeFrames = 18;
// The frames around the middle of the fade that are measured.
constexpr int kFirstMeasured = 8, kLastMeasured = 10;

struct Environment {
    bench_support::SilentHost host;
    Environment() { bench_support::installHost(&host); }
};

Environment& environment() {
    static Environment instance;
    return instance;
}

void runHome() {
    bench_support::installView("bench-transition");
    auto data = engine::adoptRef(MainDataReader::paserJson(bench_support::fullHomeReply()));
    Director::getInstance()->runWithScene(MainScene::scene(data.get()));
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoop(kFrame);
}

enum class Kind { HomeAtRest, CrossFade };
// Without GL the queue is built every frame and never executed: what callgrind should count.
enum class GLExecution { Yes, No };

void frames(benchmark::State& state, Kind kind, GLExecution gl) {
    environment();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    Director* director = Director::getInstance();
    runHome();
    bool measuring = false;
    double drawing = 0;
    director->setSceneDrawer([renderer, &drawing, &measuring, gl](engine::Scene* scene) {
        if (!measuring) {
            if (gl == GLExecution::Yes) {
                // Queued as ever, but not executed: the software GL's full-HD frames between the
                // measured ones were most of the run.
                renderer->setExecuteFrames(false);
                renderer->renderScene(scene);
                renderer->setExecuteFrames(true);
            } else {
                renderer->beginFrame();
                scene->visit(renderer, engine::Mat4(), 0);
            }
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        renderer->beginFrame();
        scene->visit(renderer, engine::Mat4(), 0);
        CALLGRIND_TOGGLE_COLLECT;
        drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (gl == GLExecution::Yes) {
            renderer->endFrame();
            renderer->finish();
        }
    });
    for (int i = 0; i < 3; ++i) director->mainLoop(kFrame);  // uploads and labels, untimed
    renderer->finish();

    int fadeFrame = 0;  // frames run since the push; 0: the home screen runs
    uint64_t measured = 0, repeated = 0;
    for (auto _ : state) {
        if (kind == Kind::CrossFade) {
            // Untimed: the rest of the last fade, back home, a new push, up to the next measured frame.
            if (fadeFrame == kLastMeasured) {
                for (; fadeFrame < kFadeFrames + 2; ++fadeFrame) director->mainLoop(kFrame);
                director->popScene();
                director->mainLoop(kFrame);
                fadeFrame = 0;
            }
            if (fadeFrame == 0)
                director->pushScene(engine::TransitionCrossFade::create(kFadeTime, RankingScene::createScene(2)));
            for (; fadeFrame < kFirstMeasured - 1; ++fadeFrame) director->mainLoop(kFrame);
            ++fadeFrame;
        }
        measuring = true;
        director->mainLoop(kFrame);
        measuring = false;
        repeated += renderer->getFrameStatsInProgress().subtreesRepeated;
        state.SetIterationTime(drawing);
        ++measured;
    }
    state.counters["frames"] = double(measured);
    state.counters["repeated_subtrees"] = measured ? double(repeated) / measured : 0;
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    state.counters["vertices"] = renderer->getFrameStats().vertices;
    director->setSceneDrawer(nullptr);
    director->reset();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_HomeAtRestFrame(benchmark::State& state) { frames(state, Kind::HomeAtRest, GLExecution::Yes); }
void BM_CrossFadeFrame(benchmark::State& state) { frames(state, Kind::CrossFade, GLExecution::Yes); }
void BM_HomeAtRestFrameInstructions(benchmark::State& state) { frames(state, Kind::HomeAtRest, GLExecution::No); }
void BM_CrossFadeFrameInstructions(benchmark::State& state) { frames(state, Kind::CrossFade, GLExecution::No); }
// A fixed count (GL's untimed share dominates each iteration, and a callgrind run divides by a
// known number of frames).
BENCHMARK(BM_HomeAtRestFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFadeFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HomeAtRestFrameInstructions)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFadeFrameInstructions)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
