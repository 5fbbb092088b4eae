// Costs on the paths a browsing screen hits every time: decoding a poster on the loader thread,
// the cache lookup of an already loaded picture, and the key-value store reads and writes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/core/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

using engine::Image;

namespace {

// mkdtemp fills in the X's in place, so the pattern has to be a writable array; the returned
// string copies it. The caller removes the directory when done.
std::string tempDir() {
    char pattern[] = "/tmp/nimbus-bench-XXXXXX";
    return mkdtemp(pattern);
}

// A 270 × 380 poster with enough detail that the compressor cannot shortcut it.
std::vector<unsigned char> posterPng(const std::string& dir) {
    const int w = 270, h = 380;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    unsigned seed = 12345;
    for (size_t i = 0; i < rgba.size(); ++i) {
        // The fixed seed and wrapping unsigned arithmetic give the same pixels on every run.
        seed = seed * 1103515245u + 12345u;
        // Alpha stays 255; the other bytes are the pixel's column plus noise of 0 to 15 from the
        // top four bits. The cast wraps past 255: column 269 with noise 15 is 284, stored as 28.
        rgba[i] = static_cast<unsigned char>((i % 4 == 3) ? 255 : ((i / 4) % w + (seed >> 28)));
    }
    std::string path = dir + "/poster.png";
    Image::saveRGBAToPNG(path, rgba.data(), w, h);
    return engine::FileUtils::getInstance()->getDataFromFile(path);
}

void BM_DecodePosterPng(benchmark::State& state) {
    std::string dir = tempDir();
    std::vector<unsigned char> file = posterPng(dir);
    for (auto _ : state) {
        Image image;
        if (!image.initWithImageData(file.data(), file.size())) std::abort();
        benchmark::DoNotOptimize(image.getData());
    }
    // Throughput counts the compressed file's bytes, not the 410,400 bytes (270 × 380 × 4) of
    // decoded pixels.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DecodePosterPng)->Unit(benchmark::kMicrosecond);

void BM_TextureCacheHit(benchmark::State& state) {
    std::string dir = tempDir();
    posterPng(dir);
    auto* cache = new engine::TextureCache();
    std::string path = dir + "/poster.png";
    // Loaded before the loop, under the same path the lookup uses, so the timing holds no
    // decoding.
    cache->addImage(path);
    for (auto _ : state) benchmark::DoNotOptimize(cache->getTextureForKey(path));
    cache->release();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TextureCacheHit);

// A screen's worth of posters through the loader thread: request all, run frames until the last
// callback. Each iteration uses a fresh cache, so every poster is decoded.
void BM_TextureCacheAsyncScreen(benchmark::State& state) {
    std::string dir = tempDir();
    posterPng(dir);
    const int posters = int(state.range(0));
    std::vector<std::string> paths;
    for (int i = 0; i < posters; ++i) {
        paths.push_back(dir + "/poster" + std::to_string(i) + ".png");
        // The same picture under a path of its own for each poster, so that no request can be met
        // by another's texture.
        std::filesystem::copy_file(dir + "/poster.png", paths.back());
    }
    for (auto _ : state) {
        auto* cache = new engine::TextureCache();
        // The callbacks hold a reference to this counter, so the iteration must not end before all
        // of them have run; the frame loop below waits for that.
        int done = 0;
        for (const std::string& path : paths) {
            cache->addImageAsync(path, [&done](engine::Texture2D* texture) {
                if (!texture) std::abort();
                ++done;
            });
        }
        while (done < posters) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        cache->release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * posters);
    std::filesystem::remove_all(dir);
}
// Wall time, because the decoding happens on the loader thread and this thread's CPU time would
// miss it.
BENCHMARK(BM_TextureCacheAsyncScreen)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

class StoreFixture {
public:
    StoreFixture() : dir(tempDir()) {
        // Any earlier instance goes before the path changes, so the store obtained next belongs to
        // this fixture's directory.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(dir + "/prefs.sqlite");
        store = engine::UserDefault::getInstance();
        store->setStringForKey("main_data", std::string(40 * 1024, 'x'));
        store->setIntegerForKey("setting_key_quality", 1);
    }
    ~StoreFixture() {
        // The store is closed before its directory is deleted. This also ends the life of `store`,
        // which the fixture only borrows.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    engine::UserDefault* store;
};

void BM_UserDefaultReadInteger(benchmark::State& state) {
    StoreFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(fixture.store->getIntegerForKey("setting_key_quality", 0));
}
BENCHMARK(BM_UserDefaultReadInteger);

void BM_UserDefaultReadHomeData(benchmark::State& state) {
    StoreFixture fixture;
    for (auto _ : state) benchmark::DoNotOptimize(fixture.store->getStringForKey("main_data", ""));
}
BENCHMARK(BM_UserDefaultReadHomeData)->Unit(benchmark::kMicrosecond);

void BM_UserDefaultWriteInteger(benchmark::State& state) {
    StoreFixture fixture;
    int value = 0;
    // The values run 1, 2, 0, 1, and so on, so each write in the loop differs from the one before
    // it.
    for (auto _ : state) fixture.store->setIntegerForKey("setting_key_quality", ++value % 3);
}
BENCHMARK(BM_UserDefaultWriteInteger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
