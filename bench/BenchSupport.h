#pragma once

// Setup the screen benchmarks share: a host that accepts every call, the full-HD view on the
// virtual clock, and one headless GL surface per program.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/draw/GLRenderer.h"
#include "net/EndpointCatalogue.h"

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

// A preference store of this run's own (/tmp/nimbus-bench-NAME-XXXXXX), whose content service
// address goes nowhere: the port refuses at once, so the replies a benchmark hands over are the
// only ones that count.
inline void useOfflineStore(const char* name) {
    std::string pattern = std::string("/tmp/nimbus-bench-") + name + "-XXXXXX";
    if (mkdtemp(&pattern[0])) engine::UserDefault::setFilePath(pattern + "/prefs.sqlite");
    engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, "http://127.0.0.1:1");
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

// Once per process: a silent host and an offline store (see useOfflineStore); then, every call,
// a fresh view named `view`.
inline void setUpOffline(const char* store, const char* view) {
    static SilentHost host;
    static bool once = [store] {
        installHost(&host);
        useOfflineStore(store);
        return true;
    }();
    (void)once;
    installView(view);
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

// A home reply of the size the content service sends (9 recommendations, 3 rankings, 12 channels),
// with Chinese texts of typical length.
inline std::string fullHomeReply() {
    std::string recom, rank, channels;
    for (int n = 1; n <= 9; ++n) {
        const std::string i = std::to_string(n);
        recom += std::string(n > 1 ? "," : "") + R"({"id":")" + std::to_string(10000 + n) +
                 R"(","cat":2,"flag":1,"title":"热播电视剧第)" + i + R"(部","desc":"更新至)" + i +
                 R"(集 主演云集的年度大戏","cover":"http://img.example/poster/)" + i + R"(.jpg"})";
    }
    for (int n = 1; n <= 3; ++n) {
        const std::string i = std::to_string(n);
        rank += std::string(n > 1 ? "," : "") + R"({"id":)" + i + R"(,"name":"热播榜单","uptime":"2026-06-15",)" +
                R"("cover":"http://img.example/rank/)" + i + R"(.jpg"})";
    }
    for (int n = 1; n <= 12; ++n) {
        const std::string i = std::to_string(n);
        channels += std::string(n > 1 ? "," : "") + R"({"channelId":")" + i + R"(","isMini":)" +
                    (n % 4 == 0 ? "1" : "0") + R"(,"channelName":"频道)" + i +
                    R"(","background":"http://img.example/bg/)" + i + R"(.jpg","icon":"http://img.example/icon/)" + i +
                    R"(.png"})";
    }
    return R"({"error":0,"data":{"switch":"1","recom":[)" + recom + R"(],"rank":[)" + rank +
           R"(],"channellist":[)" + channels + "]}}";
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
