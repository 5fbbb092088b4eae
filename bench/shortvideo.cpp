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
    VideoShortScene* screen = runScreen<VideoShortScene>(95);
    engine::RefPtr<VideoData> other = readPage(kOtherTag, 0, ChannelVideoScreen::kPageSize, 60);
    screen->takeFirstPage(kOtherTag, other.get());
    std::vector<double> samples;
    int index = 1;
    for (auto _ : state) {
        screen->onTabChange(nullptr, index);
        const auto start = std::chrono::steady_clock::now();
        screen->updateTab(0);
        const double us = microseconds(std::chrono::steady_clock::now() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        frame(kSettleStep);
        index = 1 - index;
    }
    state.counters["median_us"] = median(samples);
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_ShortVideoCachedTabSwitch)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ShortVideoDirectionKey(benchmark::State& state) {
    VideoShortScene* screen = runScreen<VideoShortScene>(200);
    for (int page = 2; page <= 5; ++page) {
        engine::RefPtr<VideoData> next = readPage(kBenchTag, (page - 1) * 40, 40, 200);
        screen->takeFurtherPage(kBenchTag, next.get());
    }
    UIList* list = screen->getVideoList();
    frame(kSettleStep);
    list->requestFocus(0);
    frame(kSettleStep);
    std::vector<double> samples;
    int furthest = 0;
    Key direction = Key::KEY_RIGHT_ARROW;
    for (auto _ : state) {
        if (list->getCurrent() >= list->getItemCount() - 1) direction = Key::KEY_LEFT_ARROW;
        if (list->getCurrent() <= 0) direction = Key::KEY_RIGHT_ARROW;
        const auto start = std::chrono::steady_clock::now();
        sendKey(direction, true);
        const double us = microseconds(std::chrono::steady_clock::now() - start);
        samples.push_back(us);
        state.SetIterationTime(us / 1e6);
        sendKey(direction, false);
        frame(kSettleStep);
        furthest = std::max(furthest, list->getCurrent());
    }
    state.counters["median_us"] = median(samples);
    state.counters["furthest"] = furthest;
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_ShortVideoDirectionKey)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
