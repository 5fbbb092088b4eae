// Text layout on the main thread: a label measures on every text change, so a warm measure must
// not touch fontconfig or FreeType. Rasterising runs when a label's texture is (re)built.
#include <benchmark/benchmark.h>

#include "engine/render/FontRasterizer.h"

using engine::FontRasterizer;
using engine::TextBitmap;
using engine::TextDefinition;

namespace {

// A width above 0 also turns on lineBreakWithoutSpace, so sample(kSynopsis, 32, 760) sets both
// wrapping fields, while sample(kTitle, 30) leaves them at 0 and false.
TextDefinition sample(const char* text, float size, float width = 0) {
    TextDefinition d;
    d.text = text;
    d.fontName = "宋体";
    d.fontSize = size;
    d.maxLineWidth = width;
    d.lineBreakWithoutSpace = width > 0;
    return d;
}

const char* const kTitle = "更新至12集";
// The two literals join into one string: a Chinese sentence without a single space, then English
// words with spaces, so wrapping meets both kinds of text.
const char* const kSynopsis =
    "一位年轻的厨师在城市的角落里开了一家小餐馆，每天晚上都有不同的客人带着各自的故事走进来。"
    "The kitchen stays open until the last guest leaves, and every dish tells a story of its own.";

void BM_MeasureShortTitle(benchmark::State& state) {
    const TextDefinition d = sample(kTitle, 30);
    // Runs before the loop starts the clock, so the cost of a first measure of this text and size
    // stays out of the result.
    FontRasterizer::getInstance()->measure(d);
    for (auto _ : state) benchmark::DoNotOptimize(FontRasterizer::getInstance()->measure(d));
}
BENCHMARK(BM_MeasureShortTitle);

void BM_MeasureWrappedSynopsis(benchmark::State& state) {
    const TextDefinition d = sample(kSynopsis, 32, 760);
    FontRasterizer::getInstance()->measure(d);
    for (auto _ : state) benchmark::DoNotOptimize(FontRasterizer::getInstance()->measure(d));
}
BENCHMARK(BM_MeasureWrappedSynopsis);

void BM_RasterizeTitle(benchmark::State& state) {
    const TextDefinition d = sample(kTitle, 36);
    // Declared outside the loop, so from the second pass on rasterize receives the bitmap the
    // previous pass filled. With no call ahead of the loop, first-use work counts in the timing.
    TextBitmap bitmap;
    for (auto _ : state) {
        FontRasterizer::getInstance()->rasterize(d, bitmap);
        benchmark::DoNotOptimize(bitmap.alpha.data());
    }
}
BENCHMARK(BM_RasterizeTitle);

void BM_RasterizeWrappedSynopsis(benchmark::State& state) {
    const TextDefinition d = sample(kSynopsis, 32, 760);
    TextBitmap bitmap;
    for (auto _ : state) {
        FontRasterizer::getInstance()->rasterize(d, bitmap);
        benchmark::DoNotOptimize(bitmap.alpha.data());
    }
}
BENCHMARK(BM_RasterizeWrappedSynopsis);

}  // namespace

BENCHMARK_MAIN();
