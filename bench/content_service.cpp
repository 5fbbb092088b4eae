// The content service: start-up (catalogue load and bind), reply building per endpoint, picture
// drawing, and a keep-alive HTTP round trip as a client on the same machine sees it.
#include "content/Catalogue.h"
#include "content/ContentService.h"
#include "content/PictureMaker.h"
#include "content/ReplyBuilder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

namespace {

// Construction, start, stop and destruction of the service all fall inside the timed loop, so one
// pass is a whole life cycle.
void BM_ServiceStartStop(benchmark::State& state) {
    for (auto _ : state) {
        ContentService service;
        // Port 0 leaves the choice of a free port to the system; start returns the port, and zero
        // or less means failure.
        if (service.start(0) <= 0) state.SkipWithError(service.lastError().c_str());
        service.stop();
    }
}
BENCHMARK(BM_ServiceStartStop)->Unit(benchmark::kMillisecond);

void BM_CatalogueLoad(benchmark::State& state) {
    for (auto _ : state) {
        // A new catalogue per pass makes each load begin from empty; its destruction is timed too.
        content::Catalogue catalogue;
        std::string error;
        if (!catalogue.load(ContentService::defaultCatalogueDir(), error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(catalogue.videos().size());
    }
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

// BM_Reply picks an entry by its index, so the DenseRange bounds below must change along with this
// list.
const char* const kTargets[] = {
    "/nimbus/home",
    "/nimbus/gettagbychannel?channelId=5",
    "/nimbus/getvideobytag?tagId=108&bgn=80&cnt=40",
    "/nimbus/videoDetail?id=10001&cat=1&fp=sy",
    "/nimbus/rank?rankid=2",
    "/nimbus/zt?id=1",
    "/nimbus/getFilterByChannel?channelId=65",
    "/nimbus/searchVideoByCat?cat=2&tag=&sort=score_desc&area=&year=&bgn=40&cnt=40",
    // The tag of 10,000 short videos the service makes at start: first and last page.
    "/nimbus/getvideobytag?tagId=205&bgn=0&cnt=40",
    "/nimbus/getvideobytag?tagId=205&bgn=9960&cnt=40",
};

void BM_Reply(benchmark::State& state) {
    static content::Catalogue catalogue;
    // Loaded once and shared, since the library may call this function several times per argument
    // while it settles the iteration count.
    static bool loaded = [] {
        std::string error;
        return catalogue.load(ContentService::defaultCatalogueDir(), error);
    }();
    if (!loaded) state.SkipWithError("catalogue did not load");
    const std::string target = kTargets[state.range(0)];
    const size_t q = target.find('?');
    // "/nimbus/rank?rankid=2" gives the path "/nimbus/rank" and the query text "rankid=2". Without
    // a '?', substr up to npos keeps the whole target and the query stays empty.
    const std::string path = target.substr(0, q);
    content::Query query;
    if (q != std::string::npos) httplib::detail::parse_query_text(target.substr(q + 1), query);
    content::ReplyBuilder replies(catalogue);
    size_t bytes = 0;
    for (auto _ : state) {
        content::Reply reply;
        replies.answer(path, query, "http://127.0.0.1:8080", reply);
        bytes = reply.body.size();
        benchmark::DoNotOptimize(reply.body.data());
    }
    // Entries 2, 8 and 9 all get the label "getvideobytag"; only the argument in the benchmark's
    // name tells them apart.
    state.SetLabel(path.substr(path.rfind('/') + 1));
    state.counters["bytes"] = double(bytes);
}
// DenseRange includes both ends: 0 to 9 covers the ten targets.
BENCHMARK(BM_Reply)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void BM_PosterPicture(benchmark::State& state) {
    int id = 10001;
    for (auto _ : state) {
        content::PictureMaker::Picture picture;
        // The id grows with each pass (10001.jpg, 10002.jpg), so no path repeats within a run.
        content::PictureMaker::make("/img/poster/" + std::to_string(id++) + ".jpg", picture);
        benchmark::DoNotOptimize(picture.bytes.data());
    }
}
BENCHMARK(BM_PosterPicture)->Unit(benchmark::kMillisecond);

void BM_HttpRoundTrip(benchmark::State& state) {
    ContentService service;
    const int port = service.start(0);
    if (port <= 0) {
        state.SkipWithError(service.lastError().c_str());
        return;
    }
    // Declared after the service, so it is destroyed first and its connection closes before the
    // service goes.
    httplib::Client client("127.0.0.1", port);
    // One connection serves the whole loop; otherwise each pass would also time a TCP connect.
    client.set_keep_alive(true);
    // 0: a page of the 95-video tag; 1: the last page of the generated 10,000-video tag.
    const char* target = state.range(0) == 0 ? "/nimbus/getvideobytag?tagId=101&bgn=0&cnt=40"
                                             : "/nimbus/getvideobytag?tagId=205&bgn=9960&cnt=40";
    for (auto _ : state) {
        auto res = client.Get(target);
        // The result is empty when the transfer itself failed, so it is tested before its status
        // is read.
        if (!res || res->status != 200) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_HttpRoundTrip)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
