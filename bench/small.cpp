// The poster cells of the ranking and topic screens are all built in the frame their reply arrives,
// and a focus move restyles two of them: both must stay well inside a 16.7 ms frame on a weak box.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "ui/widgets/EpisodeLine.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/RankingItem.h"
#include "ui/widgets/TopicItem.h"

namespace {

void drainFrame() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

// A ranking reply of 20 videos plus the channel tile, as the ranking screen lays it out.
void BM_RankingRowBuild(benchmark::State& state) {
    for (auto _ : state) {
        engine::ui::Layout* row = engine::ui::Layout::create();
        for (int i = 0; i < 20; ++i) {
            RankingItem* item = RankingItem::create();
            item->setNumber(std::to_string(i + 1));
            item->setTitle("一部片名有点长的电视剧");
            item->setScore(episodeLine(2, "36", i % 2, "8.5"));
            row->addChild(item);
        }
        RankingItem* entrance = RankingItem::create();
        entrance->setEntranceVisible(2);
        row->addChild(entrance);
        drainFrame();
    }
}
BENCHMARK(BM_RankingRowBuild)->Unit(benchmark::kMillisecond);

void BM_TopicRowBuild(benchmark::State& state) {
    for (auto _ : state) {
        engine::ui::Layout* row = engine::ui::Layout::create();
        for (int i = 0; i < 12; ++i) {
            TopicItem* item = TopicItem::create();
            item->setTitle("舌尖上的中国");
            item->setScore("9.3");
            item->setWord("一部关于中国各地美食与人情的纪录片，讲述食物背后的故事。");
            row->addChild(item);
        }
        drainFrame();
    }
}
BENCHMARK(BM_TopicRowBuild)->Unit(benchmark::kMillisecond);

// One focus move along the ranking row: the old cell's look off, the new one's on.
void BM_RankingFocusMove(benchmark::State& state) {
    RankingItem* cells[2] = {RankingItem::create(), RankingItem::create()};
    for (RankingItem* c : cells) c->retain();
    drainFrame();
    int focused = 0;
    for (auto _ : state) {
        cells[focused]->hasFocusChange(false);
        focused = 1 - focused;
        cells[focused]->hasFocusChange(true);
    }
    for (RankingItem* c : cells) c->release();
}
BENCHMARK(BM_RankingFocusMove);

// Stops the spinner at the end of each build: an overlay that never reaches a screen keeps its
// endless spin in the action manager, which would keep every built overlay alive.
void BM_LoadingOverlayBuild(benchmark::State& state) {
    for (auto _ : state) {
        LoadingUI* overlay = LoadingUI::create();
        benchmark::DoNotOptimize(overlay);
        overlay->setLoadingState(LoadingUI::kDone);
        drainFrame();
    }
}
BENCHMARK(BM_LoadingOverlayBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
