// One frame of a scene shaped like the home screen, drawn by the GLES 2 renderer at 1920 × 1080 on
// the headless surface (llvmpipe where there is no GPU): a background, a header, 40 poster tiles
// whose pictures come from 3 textures, 80 labels, nine-slice focus frames and a clipped row.
// Reports draw calls, vertices and operator-new calls per frame in the steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/Layout.h"

// Every operator new in the process is counted, so a frame's allocations can be read off.
namespace {
std::atomic<uint64_t> gAllocations{0};
}

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

Texture2D* makeTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(r ^ (i / 4 % 7));
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    auto* texture = new Texture2D();
    texture->initWithData(std::move(rgba), w, h);
    texture->autorelease();
    return texture;
}

struct HomeScene {
    Node* root = nullptr;
    std::vector<Node*> tiles;
};

HomeScene buildHome() {
    HomeScene home;
    home.root = Node::create();
    home.root->retain();
    // The drawable atlas (background, logo, icons, focus frame) and three poster atlases.
    Texture2D* drawable = makeTexture(1024, 1024, 30, 40, 60);
    Texture2D* posters[3] = {makeTexture(1024, 1024, 200, 80, 40), makeTexture(1024, 1024, 40, 200, 80),
                             makeTexture(1024, 1024, 80, 40, 200)};

    auto* background = Sprite::createWithTexture(drawable, Rect(0, 0, 640, 360));
    background->setScale(3);
    background->setPosition(960, 540);
    home.root->addChild(background);
    auto* logo = Sprite::createWithTexture(drawable, Rect(700, 0, 200, 60));
    logo->setPosition(111, 1038);
    home.root->addChild(logo);
    auto* clock = Label::createWithSystemFont("12:30", "", 28);
    clock->setPosition(1788, 1045);
    home.root->addChild(clock);
    home.root->addChild(LayerColor::create(Color4B(255, 255, 255, 50), 1920, 1));
    const char* tabs[3] = {"推荐", "分类", "我的"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = Label::createWithSystemFont(tabs[i], "宋体", 40);
        tab->setPosition(218 + 185 * i, 936);
        home.root->addChild(tab);
    }

    // The paged row: a clipping container holding 40 tiles in 4 rows of 10 (half of them on the
    // next pages, off screen to the right).
    auto* page = ui::Layout::create();
    page->setContentSize(Size(1920, 820));
    page->setClippingEnabled(true);
    home.root->addChild(page);
    SpriteFrame* frameFocus = SpriteFrame::createWithTexture(drawable, Rect(0, 400, 120, 120));
    for (int i = 0; i < 40; ++i) {
        auto* tile = Node::create();
        tile->setContentSize(Size(330, 180));
        tile->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        tile->setPosition(120 + 360 * (i % 10), 110 + 200 * (i / 10));
        page->addChild(tile);
        home.tiles.push_back(tile);
        auto* picture = Sprite::createWithTexture(posters[i % 3], Rect(float(i % 3) * 330, float(i / 3 % 5) * 180, 330, 180));
        picture->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        tile->addChild(picture);
        auto* shade = LayerColor::create(Color4B(0, 0, 0, 120), 330, 50);
        tile->addChild(shade);
        auto* title = Label::createWithSystemFont("影片名称 " + std::to_string(i), "宋体", 30, Size(300, 40));
        title->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        title->setPosition(10, 12);
        tile->addChild(title);
        auto* desc = Label::createWithSystemFont("更新至" + std::to_string(i + 1) + "集", "宋体", 22, Size(300, 30));
        desc->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        desc->setPosition(10, 140);
        tile->addChild(desc);
        auto* focus = ui::Scale9Sprite::createWithSpriteFrame(frameFocus, Rect(40, 40, 40, 40));
        focus->setContentSize(Size(370, 220));
        focus->setPosition(165, 90);
        focus->setVisible(i == 0);
        tile->addChild(focus);
    }
    return home;
}

// Real surface or skip: a benchmark without a GL context says so instead of measuring nothing.
HeadlessSurface* surface() {
    static std::unique_ptr<HeadlessSurface> instance = [] {
        GLContextAttrs attributes;
        return HeadlessSurface::create(1920, 1080, attributes);
    }();
    return instance.get();
}

void BM_RenderHome(benchmark::State& state) {
    HeadlessSurface* s = surface();
    if (!s) {
        state.SkipWithError(("no EGL display: " + HeadlessSurface::lastError()).c_str());
        return;
    }
    GLRenderer* renderer = s->getRenderer();
    renderer->setDesignResolution(1920, 1080);
    HomeScene home = buildHome();
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Warm up: uploads, label rasterisation, buffer growth.
    for (int i = 0; i < 3; ++i) renderer->renderScene(home.root);
    renderer->finish();
    uint64_t frames = 0;
    uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        // The focus moves every frame as it does under a held key: transforms change, nothing else.
        home.tiles[frames % 40]->setScale(1.1f);
        renderer->renderScene(home.root);
        renderer->finish();  // the GL work is part of the frame
        home.tiles[frames % 40]->setScale(1.0f);
        ++frames;
    }
    uint64_t allocations = gAllocations.load() - allocationsBefore;
    const auto& stats = renderer->getFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["vertices"] = stats.vertices;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    home.root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_RenderHome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The CPU half alone: the visit filling the command queue, without executing it.
void BM_RenderHomeVisitOnly(benchmark::State& state) {
    HeadlessSurface* s = surface();
    if (!s) {
        state.SkipWithError(("no EGL display: " + HeadlessSurface::lastError()).c_str());
        return;
    }
    GLRenderer* renderer = s->getRenderer();
    HomeScene home = buildHome();
    PoolManager::getInstance()->getCurrentPool()->clear();
    for (int i = 0; i < 3; ++i) renderer->renderScene(home.root);
    uint64_t frames = 0;
    uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        renderer->beginFrame();
        home.root->visit(renderer, Mat4(), 0);
        benchmark::DoNotOptimize(renderer->getQueue().vertices().data());
        ++frames;
    }
    uint64_t allocations = gAllocations.load() - allocationsBefore;
    state.counters["vertices"] = double(renderer->getQueue().vertices().size());
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    renderer->endFrame();
    home.root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_RenderHomeVisitOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
