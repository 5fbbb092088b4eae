// What a hostile reply costs a screen: from the reply handed over to the screen built, for lists
// of 1e5 and 1e6 entries (zeros, empty records, real records), and what a huge picture costs when
// it goes into a cover. Counters: the reply's size, the process's peak resident memory after the
// case (cases run from small to large, so it bounds each one), the heap the built screen holds,
// and for pictures the decoded bytes against the cell's own.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "net/EndpointCatalogue.h"
#include "scenes/DetailScene.h"
#include "scenes/RankingScene.h"
#include "scenes/SelectScene.h"
#include "scenes/TopicScene.h"
#include "scenes/VideoListScene.h"

using engine::Director;

namespace {

using bench_support::kFrame;

void setUp() { bench_support::setUpOffline("hostile", "bench-hostile-replies"); }

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double heapMegabytes() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// count entries: "0", "{}" or a real record of the endpoint.
std::string list(long count, const std::string& entry) {
    std::string text = "[";
    text.reserve(size_t(count) * (entry.size() + 1) + 2);
    for (long i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += entry;
    }
    return text + "]";
}

const char* const kRecord =
    R"({"id":"10001","cat":1,"title":"一部影片的名字","name":"一部影片的名字","intr":"一句简介","score":"8.1",)"
    R"("img":"http://img.example/p.jpg","cover":"http://img.example/p.jpg","upinfo":"12","finish":1})";

struct Target {
    const char* name;
    std::function<engine::Scene*()> create;
    std::function<void(engine::Scene*, engine::network::HttpResponse*)> deliver;
    std::function<std::string(const std::string& list)> data;
};

template <class Screen>
Screen* findScreen(engine::Node* node) {
    if (!node)
        return nullptr;
    if (auto* screen = dynamic_cast<Screen*>(node))
        return screen;
    for (engine::Node* child : node->getChildren())
        if (Screen* found = findScreen<Screen>(child))
            return found;
    return nullptr;
}

const Target kTargets[] = {
    {"topic", [] { return TopicScene::createScene(1); },
     [](engine::Scene* s, engine::network::HttpResponse* r) {
         findScreen<TopicScene>(s)->onHttpRequestCompleted(nullptr, r);
     },
     [](const std::string& l) { return R"({"title":"T","list":)" + l + "}"; }},
    {"ranking", [] { return RankingScene::createScene(1); },
     [](engine::Scene* s, engine::network::HttpResponse* r) {
         findScreen<RankingScene>(s)->onHttpRequestCompleted(nullptr, r);
     },
     [](const std::string& l) { return R"({"title":"T","cat":1,"list":)" + l + "}"; }},
    {"detail", [] { return DetailScene::createScene("1", 1, "sy"); },
     [](engine::Scene* s, engine::network::HttpResponse* r) {
         findScreen<DetailScene>(s)->onHttpRequestCompleted(nullptr, r);
     },
     [](const std::string& l) { return R"({"id":"1","cat":1,"title":"T","extData":)" + l + "}"; }},
    {"filter", [] { return SelectScene::createScene(5, 2); },
     [](engine::Scene* s, engine::network::HttpResponse* r) {
         findScreen<SelectScene>(s)->onFilterDataResult(nullptr, r);
     },
     [](const std::string& l) {
         return R"({"sort":)" + l + R"(,"cate":)" + l + R"(,"area":)" + l + R"(,"year":)" + l + "}";
     }},
    {"tags", [] { return VideoListScene::createScene(0, "1", "电影"); },
     [](engine::Scene* s, engine::network::HttpResponse* r) {
         findScreen<VideoListScene>(s)->onTabResult(nullptr, r);
     },
     [](const std::string& l) { return l; }},
};

struct Kind {
    const char* name;
    std::string entry;
};

// Arguments: target, kind (0 zeros, 1 empty records, 2 real records), entries.
void BM_HostileReplyToScreen(benchmark::State& state) {
    setUp();
    const Target& target = kTargets[state.range(0)];
    const Kind kinds[] = {{"zeros", "0"}, {"empty records", "{}"}, {"real records", kRecord}};
    const Kind& kind = kinds[state.range(1)];
    const long count = long(state.range(2));
    const std::string body =
        std::string(32, '0') + R"({"error":0,"data":)" + target.data(list(count, kind.entry)) + "}";
    auto request = engine::adoptRef(new engine::network::HttpRequest());
    auto response = engine::adoptRef(bench_support::okResponse(request.get(), body));
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Director::getInstance()->runWithScene(target.create());
        Director::getInstance()->mainLoop(kFrame);
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        const double before = heapMegabytes();
        state.ResumeTiming();
        target.deliver(scene, response.get());
        state.PauseTiming();
        heap = heapMegabytes() - before;
        Director::getInstance()->reset();
        bench_support::installView("bench-hostile-replies");
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(target.name) + ", " + std::to_string(count) + " " + kind.name);
    state.counters["reply_MB"] = double(body.size()) / (1024.0 * 1024.0);
    state.counters["screen_heap_MB"] = heap;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
// Real records are some 200 bytes: 50,000 make a reply of about the HTTP client's 16 MiB.
void hostileCases(benchmark::internal::Benchmark* bench) {
    for (int target = 0; target < 5; ++target) {
        for (int kind = 0; kind < 2; ++kind) {
            for (int count : {100000, 1000000}) bench->Args({target, kind, count});
        }
        bench->Args({target, 2, 50000});
    }
}
BENCHMARK(BM_HostileReplyToScreen)->Apply(hostileCases)->Iterations(1)->Unit(benchmark::kMillisecond);

// A cover of side × side pixels (a flat PNG, as small as such files are) decoded for a cell of
// 435 × 604, as the image loader asks: the bytes it holds against four times the cell's.
void BM_HugeCover(benchmark::State& state) {
    const int side = int(state.range(0));
    std::vector<unsigned char> rgba(size_t(side) * side * 4, 128);
    const std::string path = "/tmp/nimbus-bench-cover-" + std::to_string(side) + ".png";
    engine::Image::saveRGBAToPNG(path, rgba.data(), side, side);
    std::vector<unsigned char>().swap(rgba);
    size_t bytes = 0;
    bool decoded = false;
    for (auto _ : state) {
        engine::Image image;
        decoded = image.initWithImageFile(path, 435, 604);
        bytes = image.getDataLen();
    }
    std::remove(path.c_str());
    state.counters["decoded"] = decoded ? 1 : 0;
    state.counters["texture_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["limit_MB"] = 4.0 * 435 * 604 * 4 / (1024.0 * 1024.0);
}
// One run of three decodes: writing the picture file at each repetition took longer than decoding it.
BENCHMARK(BM_HugeCover)->Arg(2048)->Arg(4096)->Arg(8192)->Iterations(3)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
