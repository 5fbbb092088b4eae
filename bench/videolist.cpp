// The channel list screen: paging a tag of 10,000 videos to its end (250 pages, the focus walked to
// the last poster before each page arrives, as the scroll listener asks), with the cost of page 2
// and page 250 and the heap each loaded entry holds; a tab switch to a cached tag; a direction key
// on the poster list.
#include <benchmark/benchmark.h>

#include "channel_bench.h"
#include "engine/scene/draw/GLRenderer.h"
#include "scenes/VideoListScene.h"
#include "ui/widgets/UIList.h"

using namespace channel_bench;
using Key = engine::EventKeyboard::KeyCode;

// Live heap bytes of this program (every operator new, by its usable size).
namespace {
std::atomic<long long> liveBytes{0};
}

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr int kTotal = 10000;

long long stringHeap(const std::string& s) {
    return s.capacity() > 15 ? static_cast<long long>(malloc_usable_size(const_cast<char*>(s.data()))) : 0;
}

long long stringHeap(const VideoList* entry) {
    return stringHeap(entry->getId()) + stringHeap(entry->getTitle()) + stringHeap(entry->getCover()) +
           stringHeap(entry->getScore()) + stringHeap(entry->getYear()) + stringHeap(entry->getUpinfo()) +
           stringHeap(entry->getDesc()) + stringHeap(entry->getLink()) + stringHeap(entry->getXstmExt());
}

// Right until the focus is on the last poster (each step lets a page flip end).
void walkToEnd(UIList* list) {
    for (int guard = 0; guard < 20000 && list->getCurrent() < list->getItemCount() - 1; ++guard) {
        sendKey(Key::KEY_RIGHT_ARROW, true);
        sendKey(Key::KEY_RIGHT_ARROW, false);
        frame(kSettleStep);
    }
}

void BM_VideoListPagingToTheEnd(benchmark::State& state) {
    std::vector<double> page2, page250, perEntry;
    for (auto _ : state) {
        state.PauseTiming();
        VideoListScene* screen = runScreen<VideoListScene>(kTotal);
        UIList* list = screen->getVideoList();
        drain();
        const long long before = liveBytes.load();
        double timed = 0;
        for (int page = 2; page <= kTotal / ChannelVideoScreen::kPageSize; ++page) {
            walkToEnd(list);
            drain();
            engine::RefPtr<VideoData> next =
                readPage(kBenchTag, (page - 1) * ChannelVideoScreen::kPageSize, ChannelVideoScreen::kPageSize, kTotal);
            const auto start = std::chrono::steady_clock::now();
            screen->takeFurtherPage(kBenchTag, next.get());
            const double us = microseconds(std::chrono::steady_clock::now() - start);
            timed += us;
            if (page == 2) page2.push_back(us);
            if (page == kTotal / ChannelVideoScreen::kPageSize) page250.push_back(us);
        }
        drain();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        const VideoData* cached = screen->getCachedData(kBenchTag);
        long long strings = 0;
        for (size_t i = ChannelVideoScreen::kPageSize; i < cached->entries().size(); ++i)
            strings += stringHeap(cached->entries().at(i));
        const long long added = static_cast<long long>(cached->entries().size()) - ChannelVideoScreen::kPageSize;
        perEntry.push_back(static_cast<double>(liveBytes.load() - before - strings) / static_cast<double>(added));
        walkToEnd(list);
        if (list->getItemCount() != kTotal || list->getCurrent() != kTotal - 1)
            state.SkipWithError("the list did not reach the tag's end");
        state.SetIterationTime(timed / 1e6);
        engine::Director::getInstance()->reset();
        state.ResumeTiming();
    }
    const double first = median(page2);
    const double last = median(page250);
    state.counters["page2_us"] = first;
    state.counters["page250_us"] = last;
    state.counters["ratio"] = first > 0 ? last / first : 0;
    state.counters["bytes_per_entry"] = median(perEntry);
}
BENCHMARK(BM_VideoListPagingToTheEnd)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Refill from the cache and the start of the scroll back (updateTab once the debounce ran out).
void BM_VideoListCachedTabSwitch(benchmark::State& state) {
    measureCachedTabSwitch<VideoListScene>(state, 130, true);
}
BENCHMARK(BM_VideoListCachedTabSwitch)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One right or left press on the posters (a move within the page, or a page flip with the window
// moving on), over a tag of 400 loaded videos walked end to end and back.
void BM_VideoListDirectionKey(benchmark::State& state) { measureDirectionKey<VideoListScene>(state, 400); }
BENCHMARK(BM_VideoListDirectionKey)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame of the channel list while its posters flip to the next page: the drawing alone (visit
// and batching; the GL frame before it executed in between, untimed), over the frames in which
// the list moves. Right presses walk the focus until a press starts a flip.
void BM_VideoListFrameDuringPageFlip(benchmark::State& state) {
    using Key = engine::EventKeyboard::KeyCode;
    engine::GLRenderer* renderer = bench_support::fullHdRenderer(state);
    if (!renderer) return;
    VideoListScene* screen = runScreen<VideoListScene>(400);
    for (int page = 2; page <= 10; ++page) {
        engine::RefPtr<VideoData> next = readPage(kBenchTag, (page - 1) * 40, 40, 400);
        screen->takeFurtherPage(kBenchTag, next.get());
    }
    UIList* list = screen->getVideoList();
    frame(kSettleStep);
    list->requestFocus(0);
    frame(kSettleStep);
    engine::Director* director = engine::Director::getInstance();
    double drawing = 0;
    director->setSceneDrawer([renderer, &drawing](engine::Scene* scene) {
        const auto start = std::chrono::steady_clock::now();
        renderer->beginFrame();
        scene->visit(renderer, engine::Mat4(), 0);
        drawing = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    auto drawnFrame = [&] {
        director->mainLoop(kFrame);
        renderer->endFrame();
        renderer->finish();
    };
    for (int i = 0; i < 3; ++i) drawnFrame();
    std::vector<double> samples;
    uint64_t repeated = 0;
    for (auto _ : state) {
        for (int guard = 0; !list->isAutoScrolling() && guard < 400; ++guard) {
            if (list->getCurrent() >= list->getItemCount() - 1) list->requestFocus(0);
            sendKey(Key::KEY_RIGHT_ARROW, true);
            sendKey(Key::KEY_RIGHT_ARROW, false);
            // Walking to the next flip is queued but not executed: its GL frames were most of the run.
            renderer->setExecuteFrames(false);
            for (int i = 0; i < 15 && !list->isAutoScrolling(); ++i) drawnFrame();
            renderer->setExecuteFrames(true);
        }
        director->mainLoop(kFrame);
        state.SetIterationTime(drawing);
        samples.push_back(drawing * 1e6);
        repeated += renderer->getFrameStatsInProgress().subtreesRepeated;
        renderer->endFrame();
        renderer->finish();
    }
    state.counters["median_us"] = median(samples);
    state.counters["draw_calls"] = renderer->getFrameStats().drawCalls;
    state.counters["repeated_subtrees"] = samples.empty() ? 0 : double(repeated) / samples.size();
    director->setSceneDrawer(nullptr);
    director->reset();
}
BENCHMARK(BM_VideoListFrameDuringPageFlip)->Iterations(60)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
