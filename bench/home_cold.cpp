// The first home screen with a cold font stack: MainScene built from home data already read (what
// the splash screen's "parse time" spans) plus its first frame's CPU side on the headless surface:
// logic and the visit that batches into the render queue, where labels are rasterised and
// uploaded (the GL execution of the queue follows untimed, as in home.cpp). Every iteration starts with the fonts dropped (FontRasterizer::reset: faces,
// font lists, caches, FreeType and fontconfig) and with no label of the renderer's left: once with
// nothing warmed, once after the splash screen's font warm-up ran to completion (not timed). And
// the warm-up's longest slice, which must stay under 2 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "app/FontWarmup.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/FontRasterizer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"

using engine::Director;
using engine::FontRasterizer;

namespace {

using bench_support::kFrame;

bench_support::SilentHost& host() {
    static bench_support::SilentHost instance;
    static bool installed = (bench_support::installHost(&instance), true);
    (void)installed;
    return instance;
}

void warmUp() {
    FontWarmup warmup;
    // Slices run a frame apart in the application; here the fonts' start on its worker thread is
    // simply waited for.
    while (!warmup.runSlice()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Label entries are kept by node address and content, and a new screen's labels may land on the
// addresses of the last one's: more than 120 frames (skipped, so cheap) let the renderer sweep them.
void dropRendererLabels(engine::GLRenderer* renderer) {
    renderer->setSkipUnchangedFrames(true);
    for (int i = 0; i < 241; ++i) renderer->renderScene(nullptr);
    renderer->setSkipUnchangedFrames(false);
}

enum class Fonts { Cold, Warmed };

void firstHomeFrame(benchmark::State& state, Fonts fonts) {
    host();
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    auto data = engine::adoptRef(MainDataReader::paserJson(bench_support::fullHomeReply()));
    Director* director = Director::getInstance();
    FontRasterizer* rasterizer = FontRasterizer::getInstance();

    auto prepare = [&] {
        bench_support::installView("bench-home-cold");
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        dropRendererLabels(renderer);
        director->setSceneDrawer([renderer](engine::Scene* scene) {
            renderer->beginFrame();
            scene->visit(renderer, engine::Mat4(), 0);
        });
        rasterizer->reset();
        if (fonts == Fonts::Warmed) warmUp();
    };
    auto buildAndVisit = [&] {
        director->runWithScene(MainScene::scene(data.get()));
        director->mainLoop(kFrame);
    };
    auto execute = [&] {
        renderer->endFrame();
        renderer->finish();
    };
    // Once untimed: the atlas and the shaders' first use are no font cost.
    prepare();
    buildAndVisit();
    execute();
    // The GL executes only that frame: the software GL's full-HD frames after each measure were
    // most of the run, and the measure stops before them.
    renderer->setExecuteFrames(false);

    FontRasterizer::Counters missed;
    uint32_t labels = 0;
    for (auto _ : state) {
        prepare();
        const FontRasterizer::Counters before = rasterizer->counters();
        const auto start = std::chrono::steady_clock::now();
        buildAndVisit();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        execute();
        const FontRasterizer::Counters after = rasterizer->counters();
        missed.fontQueries += after.fontQueries - before.fontQueries;
        missed.facesOpened += after.facesOpened - before.facesOpened;
        missed.glyphsLoaded += after.glyphsLoaded - before.glyphsLoaded;
        missed.glyphsRendered += after.glyphsRendered - before.glyphsRendered;
        labels += renderer->getFrameStats().labelRasterizations;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["font_queries"] = missed.fontQueries / n;
    state.counters["faces_opened"] = missed.facesOpened / n;
    state.counters["glyphs_loaded"] = missed.glyphsLoaded / n;
    state.counters["glyphs_rendered"] = missed.glyphsRendered / n;
    state.counters["labels_drawn"] = labels / n;
    renderer->setExecuteFrames(true);
    director->setSceneDrawer(nullptr);
    director->reset();
}

void BM_HomeFirstFrameColdFonts(benchmark::State& state) { firstHomeFrame(state, Fonts::Cold); }
void BM_HomeFirstFrameWarmedFonts(benchmark::State& state) { firstHomeFrame(state, Fonts::Warmed); }
// Each iteration sweeps the renderer's labels and restarts fontconfig untimed: a few are plenty.
BENCHMARK(BM_HomeFirstFrameColdFonts)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeFirstFrameWarmedFonts)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The warm-up from cold fonts to the end, as the splash screen runs it: the time is its longest
// slice; the counters say how many slices it took and their total.
void BM_FontWarmupLongestSlice(benchmark::State& state) {
    FontRasterizer* rasterizer = FontRasterizer::getInstance();
    double longest = 0, total = 0;
    int slices = 0;
    for (auto _ : state) {
        rasterizer->reset();
        FontWarmup warmup;
        double spent = 0;
        while (true) {
            const auto start = std::chrono::steady_clock::now();
            const bool done = warmup.runSlice();
            spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (done) break;
            // About a frame's distance, as the splash screen's frames give it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        state.SetIterationTime(warmup.getLongestSliceMs() / 1000.0);
        longest = std::max(longest, warmup.getLongestSliceMs());
        total += spent;
        slices += warmup.getSliceCount();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["worst_ms"] = longest;
    state.counters["slices"] = slices / n;
    state.counters["total_ms"] = total / n;
}
BENCHMARK(BM_FontWarmupLongestSlice)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
