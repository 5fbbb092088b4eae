/*
 * Checks how an endpoint and its arguments become a request: the URL, the tag, the percent
 * encoding of text and the refusal of arguments that do not fit. The URL tables pass a fixed base
 * address, while the fixture further down points UserDefault at a temporary file and lets the
 * catalogue read the base from there. ContentRequest::makeRequest is checked last for carrying the
 * same URL and tag, plus its callback and its link to the life of the owner. One test looks at the
 * source tree instead, for the reader header and the seeds behind each catalogue entry.
 */
#include "net/EndpointCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/UserDefault.h"
#include "model/ReaderTestSupport.h"
#include "net/ContentRequest.h"
#include "support/TestPaths.h"

namespace {

// Has no trailing slash, because the expected paths in the tables start with one.
const std::string kBase = "http://svc:8090";

// One row of the URL table. The url is kept without the base so that the rows stay readable; the
// loop puts kBase in front.
struct UrlCase {
    Endpoint endpoint;
    std::vector<EndpointArg> args;
    std::string url;  // after the base
    std::string tag;  // "=url" for the whole URL
};

// The rows cover repeated endpoints on purpose. VideosByTag is tagged with its tagId argument (17,
// then 5), so its tag varies by call, whereas Rank keeps "rank http" for 3 and for -1.
TEST(EndpointCatalogueTest, UrlAndRequestTagOfEveryEndpoint) {
    const UrlCase cases[] = {
        {Endpoint::TagsByChannel, {"c12"}, "/nimbus/gettagbychannel?channelId=c12", "=url"},
        {Endpoint::VideosByTag, {17, 40, EndpointCatalogue::kPageSize}, "/nimbus/getvideobytag?tagId=17&bgn=40&cnt=40",
         "17"},
        {Endpoint::VideosByTag, {5, 0, 40}, "/nimbus/getvideobytag?tagId=5&bgn=0&cnt=40", "5"},
        {Endpoint::VideoDetail, {"v9", 2, "sy"}, "/nimbus/videoDetail?id=v9&cat=2&fp=sy", "detail http"},
        {Endpoint::Rank, {3}, "/nimbus/rank?rankid=3", "rank http"},
        {Endpoint::Topic, {12}, "/nimbus/zt?id=12", "topic http"},
        {Endpoint::FilterByChannel, {1}, "/nimbus/getFilterByChannel?channelId=1", "Select FilterData http"},
        // Every choice "all": empty values.
        {Endpoint::SearchVideoByCat, {1, "", "", "", "", 0, 40},
         "/nimbus/searchVideoByCat?cat=1&tag=&sort=&area=&year=&bgn=0&cnt=40", ""},
        {Endpoint::SearchVideoByCat, {2, "爱情", "hot", "内地", "lt_year", 80, 40},
         "/nimbus/searchVideoByCat?cat=2&tag=%E7%88%B1%E6%83%85&sort=hot&area=%E5%86%85%E5%9C%B0&year=lt_year"
         "&bgn=80&cnt=40",
         ""},
        {Endpoint::Rank, {-1}, "/nimbus/rank?rankid=-1", "rank http"},
    };
    for (const auto& c : cases) {
        const std::string url = EndpointCatalogue::buildUrl(kBase, c.endpoint, c.args);
        EXPECT_EQ(url, kBase + c.url);
        // TagsByChannel uses its complete URL as the tag, base included, so the expected value is
        // only known once the URL is built.
        const std::string tag = c.tag == "=url" ? url : c.tag;
        EXPECT_EQ(EndpointCatalogue::requestTag(c.endpoint, url, c.args), tag) << url;
    }
}

// Every endpoint's reader is a reader of src/model with seed replies, so the fuzz builds (which
// find the readers by their headers) cover it.
TEST(EndpointCatalogueTest, EveryEndpointsReaderIsFuzzedFromSeeds) {
    namespace fs = std::filesystem;
    for (const EndpointEntry& entry : kEndpoints) {
        const std::string reader = entry.reader;
        EXPECT_TRUE(fs::exists(nimbus_test::sourcePath("src/model/" + reader + ".h"))) << reader << " has no header";
        const fs::path seeds = nimbus_test::sourcePath("tests/fuzz/corpus/" + reader);
        // The is_directory test must come first: fs::is_empty throws for a path that does not
        // exist, which would end the test before the remaining entries are checked.
        EXPECT_TRUE(fs::is_directory(seeds) && !fs::is_empty(seeds)) << reader << " has no seeds in " << seeds;
    }
}

// The encoding works byte by byte with upper-case hex digits. 电 is three bytes in UTF-8 and
// becomes %E7%94%B5, and the bytes FF 01, which are not valid UTF-8, are still encoded one at a
// time.
TEST(EndpointCatalogueTest, TextParametersArePercentEncodedAsUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a&cat=9", "a%26cat%3D9"},
        {"#top", "%23top"},
        {"100%", "100%25"},
        {"a+b/c?d", "a%2Bb%2Fc%3Fd"},
        {"电影", "%E7%94%B5%E5%BD%B1"},
        {"\xff\x01", "%FF%01"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndpointCatalogue::percentEncode(c.first), c.second) << c.first;
    }
    // A hostile id cannot add or change query parameters.
    EXPECT_EQ(EndpointCatalogue::buildUrl(kBase, Endpoint::VideoDetail, {"1&cat=9#x", 1, "sy"}),
              kBase + "/nimbus/videoDetail?id=1%26cat%3D9%23x&cat=1&fp=sy");
}

// Both the number of arguments and the kind of each must match. Rank takes one number, so no
// argument, the text "3" and two numbers all fail; VideoDetail fails when its middle number comes
// as text.
TEST(EndpointCatalogueTest, ArgumentsThatDoNotMatchBuildNothing) {
    const std::pair<Endpoint, std::vector<EndpointArg>> cases[] = {
        {Endpoint::Rank, {}},
        {Endpoint::Rank, {"3"}},
        {Endpoint::Rank, {3, 4}},
        {Endpoint::VideoDetail, {"v9", "2", "sy"}},
        {Endpoint::VideosByTag, {17, 40}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count below covers this buildUrl call alone. It is
        // read before makeRequest runs, whose own log lines are not counted.
        reader_test::LogCapture log;
        EXPECT_EQ(EndpointCatalogue::buildUrl(kBase, c.first, c.second), "");
        EXPECT_EQ(log.lines().size(), 1u);
        engine::LifetimeToken owner;
        EXPECT_EQ(ContentRequest::makeRequest(c.first, c.second, owner, nullptr), nullptr);
    }
}

// The base address is a setting; the simulator points it at its own service.
class EndpointBaseAddressTest : public ::testing::Test {
protected:
    // Gives each test an empty settings file of its own. The old UserDefault instance is dropped
    // before the path changes, so values set by an earlier test do not carry over. The directory
    // template is a local array because mkdtemp writes the final name into it.
    void SetUp() override {
        char dir[] = "/tmp/nimbus-net-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        _dir = dir;
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(_dir + "/prefs.sqlite");
    }
    // The instance goes first, then its files. SQLite may leave -wal and -shm files beside the
    // database, and rmdir only removes an empty directory, so these are deleted as well.
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((_dir + "/prefs.sqlite" + suffix).c_str());
        rmdir(_dir.c_str());
    }
    std::string _dir;
};

// The slash at the end of the stored address is dropped; otherwise the joined URL would read
// 9000//nimbus. The two-argument buildUrl takes its base from the same setting.
TEST_F(EndpointBaseAddressTest, ComesFromTheSettingWithADefault) {
    EXPECT_EQ(EndpointCatalogue::baseAddress(), "http://127.0.0.1:8090");
    engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, "http://10.0.0.2:9000/");
    EXPECT_EQ(EndpointCatalogue::baseAddress(), "http://10.0.0.2:9000");
    EXPECT_EQ(EndpointCatalogue::buildUrl(Endpoint::Topic, {7}), "http://10.0.0.2:9000/nimbus/zt?id=7");
}

TEST_F(EndpointBaseAddressTest, RequestCarriesUrlTagTypeAndOwner) {
    engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey, "http://h:1");
    int calls = 0;
    // Held by pointer so that the test can end the owner's life while the request still exists.
    auto owner = std::make_unique<engine::LifetimeToken>();
    auto request = engine::adoptRef(ContentRequest::makeRequest(
        Endpoint::VideosByTag, {17, 40, 40}, *owner,
        [&calls](engine::network::HttpClient*, engine::network::HttpResponse*) { ++calls; }));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getUrl(), "http://h:1/nimbus/getvideobytag?tagId=17&bgn=40&cnt=40");
    EXPECT_EQ(request->getTag(), "17");
    EXPECT_EQ(request->getRequestType(), engine::network::HttpRequest::Type::GET);
    EXPECT_TRUE(request->getHeaders().empty());
    ASSERT_TRUE(request->getCallback());
    // The lambda ignores both arguments, so null pointers are enough to show that the stored
    // callback is the one passed in.
    request->getCallback()(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(request->isOwnerGone());
    owner.reset();  // the screen is gone before its reply came
    EXPECT_TRUE(request->isOwnerGone());
}

}  // namespace
