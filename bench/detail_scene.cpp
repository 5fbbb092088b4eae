// The detail screen: from its reply arriving to the page laid out (the reply's steps, the parse,
// the panel's text chain, the buttons and 30 related cells), and 50 detail screens pushed over the
// home screen through related clicks and popped back, with what is left afterwards: nodes in the
// scene graph, cached textures, heap in use, resident memory, and detail records still held.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "bridge/HostBridge.h"
#include "bridge/ImageLoader.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "net/EndpointCatalogue.h"
#include "scenes/DetailScene.h"
#include "scenes/MainScene.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/RelateView.h"

using engine::Director;

namespace {

using bench_support::kFrame;

// Accepts every call; each picture request ends as a host's failed download does (destory, no
// file), so the loader lets go of its requests and only the screens' own memory is measured.
class SilentHost : public bench_support::SilentHost {
public:
    bool requestImage(int64_t request, const std::string&, int64_t) override {
        ImageLoader::postDestory(request);
        return true;
    }
};

// A series detail of the size the content service sends: four sources, 30 related entries of every
// category, Chinese texts that wrap.
std::string detailReply(const std::string& id) {
    std::string related;
    for (int i = 0; i < 30; ++i) {
        const int cat = 1 + i % 4;
        related += std::string(i ? "," : "") + R"({"id":")" + std::to_string(20000 + i) + R"(","cat":)" +
                   std::to_string(cat) + R"(,"title":"相关视频的名字第)" + std::to_string(i) +
                   R"(部很长需要换行","cover":"http://img.example/poster/)" + std::to_string(i) +
                   R"(.jpg","score":"7.9","upinfo":"24","finish":)" + std::to_string(i % 2) + "}";
    }
    std::string sites;
    for (int s = 0; s < 4; ++s) {
        sites += std::string(s ? "," : "") + R"({"name":"片源)" + std::to_string(s) + R"(","site":"site)" +
                 std::to_string(s) + R"(","upinfo":"24","defaultPlaylink":"http://play.example/)" + id +
                 R"(","xstm":"http://play.example/)" + id +
                 R"(.m3u8","xstmExt":"x","quality":[{"name":"高清","key":"hd","default":0},{"name":"超清","key":"shd","default":1}]})";
    }
    const std::string json =
        R"({"error":0,"data":{"id":")" + id +
        R"(","cat":2,"title":"一部电视剧的名字","cover":"http://img.example/poster/main.jpg","word":"一段足够长的剧情简介，讲述了几位主人公在一座海边小城里相遇、相知、分别又重逢的故事，跨越了整整二十年。","score":"8.6","upinfo":"24","serieCount":40,"remind":"","actor":["演员甲","演员乙","演员丙","演员丁","演员戊","演员己"],"director":["导演甲","导演乙"],"moviecat":["剧情","爱情"],"duration":2700,"area":["大陆"],"year":"2025","vip":"false","extData":[)" +
        related + R"(],"sites":[)" + sites + "]}}";
    return std::string(32, '0') + json;
}

engine::RefPtr<engine::network::HttpResponse> replyFor(const std::string& body) {
    auto request = engine::adoptRef(new engine::network::HttpRequest());
    request->setTag("detail http");
    return engine::adoptRef(bench_support::okResponse(request.get(), body));
}

std::string homeReply() {
    std::string recom;
    for (int n = 1; n <= 9; ++n) {
        recom += std::string(n > 1 ? "," : "") + R"({"id":")" + std::to_string(10000 + n) +
                 R"(","cat":2,"flag":1,"title":"热播电视剧","desc":"更新至9集","cover":"http://img.example/)" +
                 std::to_string(n) + R"(.jpg"})";
    }
    return R"({"error":0,"data":{"switch":"1","recom":[)" + recom +
           R"(],"rank":[{"id":1,"name":"热播榜单","uptime":"2026-06-15","cover":"http://img.example/r.jpg"}],"channellist":[]}})";
}

void setUp() {
    static SilentHost host;
    static bool once = [] {
        bench_support::installHost(&host);
        bench_support::useOfflineStore("detail");
        return true;
    }();
    (void)once;
    bench_support::installView("bench-detail-scene");
}

void frames(int count) {
    for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(kFrame);
}

DetailScene* findDetail(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* detail = dynamic_cast<DetailScene*>(node)) return detail;
    for (engine::Node* child : node->getChildren())
        if (DetailScene* found = findDetail(child)) return found;
    return nullptr;
}

size_t countNodes(const engine::Node* node) {
    size_t count = 1;
    for (const engine::Node* child : node->getChildren()) count += countNodes(child);
    return count;
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_DetailReplyToLaidOut(benchmark::State& state) {
    setUp();
    const auto response = replyFor(detailReply("1"));
    for (auto _ : state) {
        state.PauseTiming();
        engine::RefPtr<engine::Scene> scene(DetailScene::createScene("1", 2, "sy"));
        DetailScene* screen = findDetail(scene.get());
        state.ResumeTiming();
        screen->onHttpRequestCompleted(nullptr, response.get());
        state.PauseTiming();
        benchmark::DoNotOptimize(screen->getDetailData());
        scene = nullptr;
        // The refused requests' callbacks, already tied to screens that are gone.
        frames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DetailReplyToLaidOut)->Unit(benchmark::kMillisecond);

// The home screen at the bottom, a detail screen over it as the host opens one, then 49 related
// clicks, each cross-fading to a new detail whose reply arrives; then back 50 times.
void BM_DetailPushFiftyAndBack(benchmark::State& state) {
    setUp();
    const auto response = replyFor(detailReply("1"));
    const std::string home = homeReply();
    for (auto _ : state) {
        setUp();
        MainData* data = MainDataReader::paserJson(home);
        Director::getInstance()->runWithScene(MainScene::scene(data));
        if (data) data->release();
        frames(30);
        const double nodesBefore = double(countNodes(Director::getInstance()->getRunningScene()));
        const double texturesBefore = double(Director::getInstance()->getTextureCache()->getTextureCount());
        const double heapBefore = heapMegabytes();
        const double residentBefore = residentMegabytes();

        std::vector<engine::RefPtr<DetailData>> records;
        double nodesDeep = 0;
        Director::getInstance()->pushScene(DetailScene::createScene("1", 2, "sy"));
        frames(2);
        for (int depth = 0; depth < 50; ++depth) {
            DetailScene* screen = findDetail(Director::getInstance()->getRunningScene());
            if (!screen) break;
            screen->onHttpRequestCompleted(nullptr, response.get());
            records.emplace_back(screen->getDetailData());
            nodesDeep += double(countNodes(Director::getInstance()->getRunningScene()));
            frames(2);
            if (depth == 49) break;
            for (engine::Node* child : screen->getScrollView()->getChildren()) {
                if (auto* cell = dynamic_cast<RelateView*>(child)) {
                    screen->onDetailRelateClick(cell);
                    break;
                }
            }
            frames(25);  // the 0.3 s cross-fade
        }
        const double depthReached = double(Director::getInstance()->getSceneCount() - 1);
        const double texturesDeep = double(Director::getInstance()->getTextureCache()->getTextureCount());
        const double residentDeep = residentMegabytes();
        while (Director::getInstance()->getSceneCount() > 1) {
            Director::getInstance()->popScene();
            frames(2);
        }
        frames(10);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();

        double recordsHeld = 0;
        for (const auto& record : records) recordsHeld += record && record->getReferenceCount() > 1 ? 1 : 0;
        records.clear();
        state.counters["depth"] = depthReached;
        state.counters["nodes_before"] = nodesBefore;
        state.counters["nodes_in_50_details"] = nodesDeep;
        state.counters["nodes_after"] = double(countNodes(Director::getInstance()->getRunningScene()));
        state.counters["textures_before"] = texturesBefore;
        state.counters["textures_at_50"] = texturesDeep;
        state.counters["textures_after"] = double(Director::getInstance()->getTextureCache()->getTextureCount());
        state.counters["heap_MB_before"] = heapBefore;
        state.counters["heap_MB_after"] = heapMegabytes();
        state.counters["rss_MB_before"] = residentBefore;
        state.counters["rss_MB_at_50"] = residentDeep;
        state.counters["rss_MB_after"] = residentMegabytes();
        state.counters["records_held"] = recordsHeld;
        Director::getInstance()->reset();
    }
}
BENCHMARK(BM_DetailPushFiftyAndBack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
