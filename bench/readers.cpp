// The readers against the bare parse they build on (RapidJSON's DOM) and against a popular peer
// (nlohmann::json), on replies of realistic size generated here.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "model/DetailDataReader.h"
#include "model/MainDataReader.h"
#include "model/VideoDataReader.h"

namespace {

// Adds the quotes and nothing else: the text is not escaped, so a quote or backslash inside it
// would end the JSON string early. The texts generated below contain neither.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }
std::string field(const char* key, const std::string& value) { return quoted(key) + ":" + quoted(value); }
// Numbers go out bare, and a bool argument lands here too, by promotion to int: field("isMini",
// true) gives "isMini":1, not true.
std::string field(const char* key, int value) { return quoted(key) + ":" + std::to_string(value); }
std::string n(int i) { return std::to_string(i); }

const std::string kPrefix = "http://img.example-cdn.com/poster/2024/";

std::string homeText() {
    std::string recom, channels, ranks;
    for (int i = 0; i < 30; ++i) {
        // The comma goes in front of each entry but the first, so the array has no trailing comma.
        // One operand has to be a std::string, because two character pointers cannot be added.
        // With i % 3 ? 1 : 3, entries 0, 3, 6 and so on carry flag 3, the others 1.
        recom += (i ? "," : "") + std::string("{") + field("id", "rec" + n(1000 + i)) + "," + field("cat", i % 4 + 1) +
                 "," + field("title", "推荐影片第" + n(i) + "部") + "," + field("cover", kPrefix + "r" + n(i) + ".jpg") +
                 "," + field("desc", "一段关于这部影片的简短介绍，第" + n(i) + "条") + "," + field("flag", i % 3 ? 1 : 3) +
                 "}";
    }
    // Channels 0, 5, 10 and 15 get isMini 1, the other twelve 0.
    for (int i = 0; i < 16; ++i) {
        channels += (i ? "," : "") + std::string("{") + field("isMini", i % 5 == 0) + "," +
                    field("channelId", "ch" + n(i)) + "," + field("channelName", "频道" + n(i)) + "," +
                    field("background", kPrefix + "bg" + n(i) + ".png") + "," +
                    field("icon", kPrefix + "icon" + n(i) + ".png") + "}";
    }
    // Here the id is a number, 1 to 8, where the other home lists use strings. The date has a
    // fixed "0" before the day, which must therefore stay one digit: i = 7 gives 2024-05-08.
    for (int i = 0; i < 8; ++i) {
        ranks += (i ? "," : "") + std::string("{") + field("id", i + 1) + "," + field("name", "排行榜" + n(i)) + "," +
                 field("cover", kPrefix + "rank" + n(i) + ".jpg") + "," + field("uptime", "2024-05-0" + n(i % 9 + 1)) +
                 "}";
    }
    return R"({"error":0,"data":{"switch":"1","recom":[)" + recom + R"(],"channellist":[)" + channels +
           R"(],"rank":[)" + ranks + "]}}";
}

// One full list entry whose values follow from i, so each run parses the same bytes. For i = 12
// the id is "v50012", cat 1, score "2.5", year "2012" and duration 1212. Score, year and upinfo
// are quoted strings, while cat, finish and duration are numbers.
std::string videoEntry(int i) {
    return "{" + field("id", "v" + n(50000 + i)) + "," + field("cat", i % 4 + 1) + "," +
           field("title", "视频标题第" + n(i) + "集精彩") + "," + field("cover", kPrefix + "v" + n(i) + ".jpg") + "," +
           field("score", n(i % 10) + "." + n(i % 7)) + "," + field("year", n(2000 + i % 24)) + "," +
           field("upinfo", n(i % 40)) + "," + field("finish", i % 2) + "," +
           field("desc", "这里是一段较长的剧情介绍文字，用来模拟真实的回复内容，编号" + n(i)) + "," +
           field("duration", 1200 + i) + "," + field("link", "http://play.example.com/v/" + n(50000 + i) + ".m3u8") +
           "," + field("xstmExt", "ext" + n(i)) + "}";
}

// The count of 395 is the total the reply announces; the page itself carries 40 entries.
std::string videoPageText() {
    std::string list;
    for (int i = 0; i < 40; ++i) list += (i ? "," : "") + videoEntry(i);
    return R"({"error":0,"data":{"tagId":17,"isMini":0,"count":395,"list":[)" + list + "]}}";
}

std::string detailText() {
    std::string related, sites;
    for (int i = 0; i < 30; ++i) {
        related += (i ? "," : "") + std::string("{") + field("id", "rel" + n(i)) + "," + field("cat", i % 4 + 1) +
                   "," + field("title", "相关影片" + n(i)) + "," + field("cover", kPrefix + "rel" + n(i) + ".jpg") +
                   "," + field("score", "7." + n(i % 10)) + "," + field("upinfo", n(i)) + "," +
                   field("finish", i % 2) + "}";
    }
    const char* qualities[][2] = {{"标清", "sd"}, {"高清", "hd"}, {"超清", "shd"}};
    // Each of the ten sources nests its own array of three qualities, which makes this the most
    // deeply nested of the three replies.
    for (int i = 0; i < 10; ++i) {
        std::string quality;
        for (int q = 0; q < 3; ++q) {
            // Only the middle quality, "hd", gets default 1.
            quality += (q ? "," : "") + std::string("{") + field("name", qualities[q][0]) + "," +
                       field("key", qualities[q][1]) + "," + field("default", q == 1) + "}";
        }
        // Source 9 is the one whose site is "yunpan"; the others are site0 to site8. The quality
        // array is spliced in by hand, since field() would quote it as a string.
        sites += (i ? "," : "") + std::string("{") + field("name", "片源" + n(i)) + "," +
                 field("site", i == 9 ? "yunpan" : "site" + n(i)) + "," + field("upinfo", "36") + "," +
                 field("defaultPlaylink", "http://play.example.com/d/" + n(i) + "/1.m3u8") + "," +
                 field("xstm", "xs" + n(i)) + "," + field("xstmExt", "xe" + n(i)) + ",\"quality\":[" + quality + "]}";
    }
    // Types are mixed on purpose of variety in the input: serieCount and duration are numbers,
    // score and year strings, and vip is the string "false", not a JSON boolean. The related
    // videos go under extData.
    return "{\"error\":0,\"data\":{" + field("id", "d123") + "," + field("cat", 2) + "," + field("title", "长安十二时辰") +
           "," + field("cover", kPrefix + "d123.jpg") + "," + field("word", "一句话简介") + "," +
           field("score", "8.8") + "," + field("upinfo", "48") + "," + field("serieCount", 48) + "," +
           field("remind", "每周一更新") + "," + field("duration", 45) + "," + field("year", "2019") + "," +
           field("vip", "false") +
           R"(,"actor":["演员甲","演员乙","演员丙","演员丁"],"director":["导演甲"],"moviecat":["古装","悬疑"],)"
           R"("area":["大陆"],"extData":[)" +
           related + R"(],"sites":[)" + sites + "]}}";
}

// All three replies are built together on the first call and then kept until the program ends, so
// the returned reference stays valid and later calls cost only an index. The index must be 0, 1 or
// 2, the values the registrations pass as Arg. Callers fetch the text before their loop, which
// keeps its generation out of the timing.
const std::string& text(int which) {
    static const std::string texts[] = {homeText(), videoPageText(), detailText()};
    return texts[which];
}

// Swaps in a sink that drops each message, so log output does not count towards the parse time.
// The library may enter a benchmark function several times while it settles the iteration count;
// the flag makes the later calls do nothing.
void quietLog() {
    static bool installed = false;
    if (!installed) engine::setLogSink([](const std::string&) {});
    installed = true;
}

// Reader is any type with a static paserJson that takes the reply text and returns a pointer
// adoptRef can take over.
template <class Reader>
void BM_Reader(benchmark::State& state) {
    quietLog();
    const std::string& json = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The handle goes out of scope at the end of each pass, so the time includes giving the
        // record up as well as building it.
        auto record = engine::adoptRef(Reader::paserJson(json));
        benchmark::DoNotOptimize(record.get());
    }
    // Input bytes times passes: 100 passes over a 10,000-byte reply report 1,000,000 bytes. All
    // three benchmarks count this way, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

void BM_RapidJsonDom(benchmark::State& state) {
    const std::string& json = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document for each pass, so allocating and freeing the DOM is timed, as it is for
        // the other two.
        rapidjson::Document document;
        // This Parse leaves its input untouched, unlike the in-situ variant, so the same text can
        // serve each pass.
        document.Parse(json.c_str());
        benchmark::DoNotOptimize(document.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

void BM_NlohmannJson(benchmark::State& state) {
    const std::string& json = text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Malformed text makes parse throw, so a mistake in a generator would stop the run here
        // instead of being timed.
        auto document = nlohmann::json::parse(json);
        benchmark::DoNotOptimize(document.is_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

// Argument: 0 home data, 1 a 40-entry video page, 2 a detail with 30 related videos and
// 10 sources × 3 qualities.
BENCHMARK_TEMPLATE(BM_Reader, MainDataReader)->Arg(0);
// The same Arg as the reader above: the three results are for one identical text and can be set
// side by side.
BENCHMARK(BM_RapidJsonDom)->Arg(0);
BENCHMARK(BM_NlohmannJson)->Arg(0);
BENCHMARK_TEMPLATE(BM_Reader, VideoDataReader)->Arg(1);
BENCHMARK(BM_RapidJsonDom)->Arg(1);
BENCHMARK(BM_NlohmannJson)->Arg(1);
BENCHMARK_TEMPLATE(BM_Reader, DetailDataReader)->Arg(2);
BENCHMARK(BM_RapidJsonDom)->Arg(2);
BENCHMARK(BM_NlohmannJson)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
