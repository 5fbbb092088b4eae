#pragma once

// Setup the screen benchmarks share: a host that accepts every call, the full-HD view on the
// virtual clock, and one headless GL surface per program.

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/render/GLRenderer.h"
#include "engine/scene/SpriteFrameCache.h"

namespace bench_support {

constexpr float kFrame = 1.0f / 60.0f;

// Accepts every call and does nothing, so the bridge neither logs failures nor waits.
class SilentHost : public HostBridge {
public:
    bool requestImage(int64_t, const std::string&, int64_t) override { return true; }
    bool showToast(const std::string&, int) override { return true; }
    bool onPageStart(const std::string&) override { return true; }
    bool onPageEnd(const std::string&) override { return true; }
    bool onEvent(const std::string&) override { return true; }
    bool startActivity(const std::string&, const std::string&) override { return true; }
    bool startPlayActivity(const HostPlayRecord&) override { return true; }
    bool startUpgrade() override { return true; }
};

// No log output (writing it would be much of what is measured), `host` as the bridge, the sprite
// sheet loaded.
inline void installHost(HostBridge* host) {
    engine::setLogSink([](const std::string&) {});
    HostBridge::setInstance(host);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
}

// A fresh Director with a 1920×1080 view named `name`, stepping at 60 frames a second.
inline void installView(const char* name) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::GLView* view = engine::GLView::create(name);
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, engine::ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view);
    director->setAnimationInterval(kFrame);
}

// A successful reply to `request` (which may be null) as the HTTP client hands it over; the caller
// releases it.
inline engine::network::HttpResponse* okResponse(engine::network::HttpRequest* request, const std::string& body) {
    auto* response = new engine::network::HttpResponse(request);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    return response;
}

inline engine::HeadlessSurface* surface() {
    static std::unique_ptr<engine::HeadlessSurface> instance = [] {
        engine::GLContextAttrs attributes;
        return engine::HeadlessSurface::create(1920, 1080, attributes);
    }();
    return instance.get();
}

// The surface's renderer at the design resolution, or null with the benchmark skipped where no
// EGL display opens.
inline engine::GLRenderer* fullHdRenderer(benchmark::State& state) {
    engine::HeadlessSurface* s = surface();
    if (!s) {
        state.SkipWithError(("no EGL display: " + engine::HeadlessSurface::lastError()).c_str());
        return nullptr;
    }
    engine::GLRenderer* renderer = s->getRenderer();
    renderer->setDesignResolution(1920, 1080);
    return renderer;
}

}  // namespace bench_support
