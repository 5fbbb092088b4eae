// The short video screen: a tab switch to a cached tag and a direction key on its landscape list
// (three 600-wide cells a page). Paging is the channel list's (bench/videolist.cpp): one shared
// implementation.
#include <benchmark/benchmark.h>

#include "channel_bench.h"
#include "scenes/VideoShortScene.h"
#include "ui/widgets/UIList.h"

using namespace channel_bench;
using Key = engine::EventKeyboard::KeyCode;

namespace {

void BM_ShortVideoCachedTabSwitch(benchmark::State& state) {
    measureCachedTabSwitch<VideoShortScene>(state, 60, false);
}
BENCHMARK(BM_ShortVideoCachedTabSwitch)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShortVideoDirectionKey(benchmark::State& state) { measureDirectionKey<VideoShortScene>(state, 200); }
BENCHMARK(BM_ShortVideoDirectionKey)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
