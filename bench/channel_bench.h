#pragma once

// What the channel list and short-video benchmarks share: a host that finishes every image request
// at once, a view on the virtual clock, the screen with a tag of generated videos shown, and the
// keys through the real dispatcher. No content service: the screen's own requests go to a closed
// port and fail at once; the pages come from text the benchmark generates and reads with the
// screen's reader.

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "bridge/HostBridge.h"
#include "entry/HostEntry.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "model/VideoData.h"
#include "model/VideoDataReader.h"
#include "model/VideoTab.h"
#include "net/EndpointCatalogue.h"
#include "scenes/ChannelVideoScreen.h"
#include "ui/widgets/UIList.h"

namespace channel_bench {

using bench_support::kFrame;
// Long enough for a page flip (0.6 s) and the focus scale (0.2 s) to end within one step.
constexpr float kSettleStep = 0.7f;
constexpr int kBenchTag = 9000;
constexpr int kOtherTag = 9001;

class BenchHost : public bench_support::SilentHost {
public:
    // Finished at once: the loader forgets the request on the next frame, as after a download.
    bool requestImage(int64_t request, const std::string&, int64_t) override {
        hostImageRequestFinished(request);
        return true;
    }
};

inline void installEnvironment() {
    static BenchHost host;
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::installHost(&host);
    // Port 1 refuses at once: the screen's own requests end as failures without waiting.
    engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, "http://127.0.0.1:1");
}

inline void installView() {
    bench_support::installView("bench-channel");
}

inline void frame(float dt = kFrame) { engine::Director::getInstance()->mainLoop(dt); }

// Frames until the screen's failed requests have come back and every queued task ran.
inline void drain() {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    for (int i = 0; i < 2000; ++i) {
        if (engine::network::HttpClient::getPendingCount() == 0 && scheduler->getQueuedFunctionCount() == 0) break;
        frame();
    }
    frame();
}

inline void sendKey(engine::EventKeyboard::KeyCode code, bool pressed) {
    engine::EventKeyboard event(code, pressed);
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// One page of the service's reply (without its prefix): entries first … first + count − 1 of a
// tag of `total`, with texts of the sample catalogue's lengths.
inline std::string pageText(int tag, int first, int count, int total) {
    std::string list;
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(100000 + i);
        if (!list.empty()) list += ",";
        list += R"({"id":")" + n + R"(","cat":2,"title":"云岭追踪第)" + std::to_string(i) +
                R"(集","cover":"http://127.0.0.1:8090/img/poster/)" + n +
                R"(-600x450.jpg","score":"8.5","year":"2024","upinfo":"36","finish":1,)" +
                R"("desc":"山城雨夜里一段尘封的往事被重新翻开，真相一点点浮出水面)" + n +
                R"(","duration":)" + std::to_string(60 + i % 600) + R"(,"link":"http://127.0.0.1:8090/play/)" + n +
                R"(.m3u8","xstmExt":"{\"q\":\"hd\",\"v\":)" + n + R"(}"})";
    }
    return R"({"error":0,"data":{"tagId":)" + std::to_string(tag) + R"(,"isMini":0,"count":)" +
           std::to_string(total) + R"(,"list":[)" + list + "]}}";
}

inline engine::RefPtr<VideoData> readPage(int tag, int first, int count, int total) {
    return engine::RefPtr<VideoData>::adopt(VideoDataReader::paserJson(pageText(tag, first, count, total)));
}

// The tags as the service sends them, through the screen's own reply handler.
template <class Screen>
void deliverTabs(Screen* screen) {
    std::string body(32, '0');
    body += R"({"error":0,"data":[{"tagId":)" + std::to_string(kBenchTag) + R"(,"tagName":"全部","cat":2},{"tagId":)" +
            std::to_string(kOtherTag) + R"(,"tagName":"最新","cat":2}]})";
    auto* request = new engine::network::HttpRequest();
    request->setTag("bench tags");
    auto* response = bench_support::okResponse(request, body);
    request->release();
    screen->onTabResult(nullptr, response);
    response->release();
}

// The screen running with its first tag's first page shown and the focus on its first poster.
template <class Screen>
Screen* runScreen(int total) {
    installEnvironment();
    installView();
    engine::Scene* scene = engine::Scene::create();
    Screen* screen = Screen::create();
    scene->addChild(screen);
    engine::Director::getInstance()->runWithScene(scene);
    frame();
    deliverTabs(screen);
    // The first page the screen asked for fails (the port refuses); ours takes its place after.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (screen->isLoadingTag(kBenchTag) && std::chrono::steady_clock::now() < deadline) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    drain();
    engine::RefPtr<VideoData> first = readPage(kBenchTag, 0, ChannelVideoScreen::kPageSize, total);
    screen->takeFirstPage(kBenchTag, first.get());
    frame(kSettleStep);
    return screen;
}

inline double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// A switch back to a tag whose first page is cached (updateTab once the debounce ran out), the
// other tag holding `otherTotal` videos.
template <class Screen>
void measureCachedTabSwitch(benchmark::State& state, int otherTotal, bool checkSwitched) {
    Screen* screen = runScreen<Screen>(95);
    engine::RefPtr<VideoData> other = readPage(kOtherTag, 0, ChannelVideoScreen::kPageSize, otherTotal);
    screen->takeFirstPage(kOtherTag, other.get());  // cached, not shown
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
    if (checkSwitched && screen->getShownTagId() != kBenchTag && screen->getShownTagId() != kOtherTag)
        state.SkipWithError("the tabs did not switch");
    engine::Director::getInstance()->reset();
}

// One right or left press on the posters over `total` loaded videos, walked end to end and back.
template <class Screen>
void measureDirectionKey(benchmark::State& state, int total) {
    using Key = engine::EventKeyboard::KeyCode;
    Screen* screen = runScreen<Screen>(total);
    for (int page = 2; page <= total / 40; ++page) {
        engine::RefPtr<VideoData> next = readPage(kBenchTag, (page - 1) * 40, 40, total);
        screen->takeFurtherPage(kBenchTag, next.get());
    }
    UIList* list = screen->getVideoList();
    frame(kSettleStep);
    list->requestFocus(0);  // the pages came while the focus was at the start: the list began again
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

}  // namespace channel_bench
