// The endpoint catalogue and the reply steps against a real loopback server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/LifetimeToken.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "model/RankDataReader.h"
#include "model/ReaderTestSupport.h"
#include "model/VideoTabReader.h"
#include "net/ContentRequest.h"
#include "net/ReplyHandler.h"

using engine::Director;
using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// Stands before the JSON in the successful replies below, so the readers get their values only if
// these 32 characters are skipped.
const std::string kPrefix(32, '#');

// Runs the request and reply classes unchanged: only the stored base address is different, and it
// leads them to this fixture's server.
class ReplyHandlingHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        _server.Get("/nimbus/rank", [this](const httplib::Request& req, httplib::Response& res) {
            // Keeps the parameters as the server decoded them, which shows what really went over
            // the wire.
            remember(req);
            res.set_content(kPrefix + R"({"error":0,"data":{"title":"热播榜","list":[{"id":"a"},{"id":"b"}]}})",
                            "application/json");
        });
        _server.Get("/nimbus/gettagbychannel", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content(kPrefix + R"({"error":0,"data":[{"tagId":5,"tagName":"热门","cat":2}]})",
                            "application/json");
        });
        _server.Get("/nimbus/zt", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        // mkdtemp fills in the X characters in place, so the name is copied to _dir afterwards.
        char dir[] = "/tmp/nimbus-reply-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        _dir = dir;
        // The old instance must go before the path changes, so that the next getInstance() opens
        // this test's own file.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(_dir + "/prefs.sqlite");
        engine::UserDefault::getInstance()->setStringForKey(EndpointCatalogue::kBaseAddressKey,
                                                            "http://127.0.0.1:" + std::to_string(_port));
    }
    void TearDown() override {
        // The client goes first, while the server it talks to is still running.
        HttpClient::destroyInstance();
        Director::getInstance()->reset();
        _server.stop();
        _thread.join();
        // Closes the database before its files are removed.
        engine::UserDefault::destroyInstance();
        // SQLite may leave its write-ahead log and shared-memory file beside the database, and
        // rmdir succeeds only on an empty directory.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((_dir + "/prefs.sqlite" + suffix).c_str());
        rmdir(_dir.c_str());
    }

    // Called on a server thread while the test reads through param(), hence the lock on both
    // sides.
    void remember(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lastParams = req.params;
    }
    std::string param(const std::string& key) {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _lastParams.find(key);
        // Tells a parameter that was not sent from one sent empty.
        return it == _lastParams.end() ? "<missing>" : it->second;
    }
    // Pumps frames until the condition holds, or gives up after 15 seconds; callbacks run inside
    // mainLoop, on the test thread.
    bool framesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::string _dir;
    std::mutex _mutex;
    httplib::Params _lastParams;
};

// Follows one request the whole way: the URL that is built, the parameter the server sees, the
// values the reader yields and the lines that are logged.
TEST_F(ReplyHandlingHttpTest, ARankingReplyReachesItsReader) {
    reader_test::LogCapture log;
    engine::LifetimeToken owner;
    int calls = 0;
    std::string title;
    size_t entries = 0;
    const std::string url = ContentRequest::send(
        Endpoint::Rank, {3}, owner,
        [&](HttpClient*, HttpResponse* response) {
            ++calls;
            auto rank = ReplyHandler::read<RankDataReader>(response);
            // Leaves title and entries at their initial values, so a reply that could not be read
            // fails the checks below.
            if (!rank) return;
            title = rank->getTitle();
            entries = rank->getRankList().size();
        },
        "topicUrl");
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(_port) + "/nimbus/rank?rankid=3");
    ASSERT_TRUE(framesUntil([&] { return calls > 0; }));
    EXPECT_EQ(title, "热播榜");
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(param("rankid"), "3");
    // The last argument of send is the label the URL is logged under.
    EXPECT_TRUE(log.has("topicUrl = " + url));
    EXPECT_TRUE(log.has("rank http completed"));
    EXPECT_TRUE(log.has("HTTP Status Code: 200, tag = rank http"));
}

TEST_F(ReplyHandlingHttpTest, TextParametersArriveIntact) {
    // Unescaped, the & would start a new parameter and the # would cut off the rest of the URL, so
    // the text arrives whole only if it was encoded properly.
    const std::string channel = "电影 & 综艺#1?x=2";
    engine::LifetimeToken owner;
    int calls = 0;
    size_t tabs = 0;
    std::string tag;
    ContentRequest::send(Endpoint::TagsByChannel, {channel}, owner, [&](HttpClient*, HttpResponse* response) {
        ++calls;
        // Copied inside the callback, for comparison after the frame.
        tag = response->getHttpRequest()->getTag();
        tabs = ReplyHandler::read<VideoTabReader>(response).size();
    });
    ASSERT_TRUE(framesUntil([&] { return calls > 0; }));
    EXPECT_EQ(param("channelId"), channel);
    EXPECT_EQ(tabs, 1u);
    // This endpoint is tagged with its own address, unlike the ranking one, whose tag is the fixed
    // text "rank http".
    EXPECT_EQ(tag, EndpointCatalogue::buildUrl(Endpoint::TagsByChannel, {channel}));  // the whole URL
}

TEST_F(ReplyHandlingHttpTest, AServerErrorIsAFailedReply) {
    reader_test::LogCapture log;
    engine::LifetimeToken owner;
    int calls = 0;
    // Starts with a value the test does not expect, so Failed can only come from read().
    ReplyHandler::Status status = ReplyHandler::Status::Received;
    ContentRequest::send(Endpoint::Topic, {12}, owner, [&](HttpClient*, HttpResponse* response) {
        ++calls;
        ReplyHandler::read<RankDataReader>(response, &status);
    });
    ASSERT_TRUE(framesUntil([&] { return calls > 0; }));
    // The transfer did complete with a response; its status 500 alone makes it a failure.
    EXPECT_EQ(status, ReplyHandler::Status::Failed);
    EXPECT_TRUE(log.has("HTTP Status Code: 500, tag = topic http"));
    EXPECT_TRUE(log.has("response failed"));
}

TEST_F(ReplyHandlingHttpTest, AReplyForAScreenThatIsGoneIsDropped) {
    auto owner = std::make_unique<engine::LifetimeToken>();
    int calls = 0;
    int others = 0;
    ContentRequest::send(Endpoint::Rank, {3}, *owner, [&](HttpClient*, HttpResponse*) { ++calls; });
    // No frame has run since the send, so the reply cannot have been delivered before the owner
    // went.
    owner.reset();  // the user left the screen before its data came
    engine::LifetimeToken second;
    // Goes to the same endpoint after the first request. Once it is answered, the first has had
    // about as much time, and ten more frames catch a straggler.
    ContentRequest::send(Endpoint::Rank, {4}, second, [&](HttpClient*, HttpResponse*) { ++others; });
    ASSERT_TRUE(framesUntil([&] { return others > 0; }));
    frames(10);
    EXPECT_EQ(calls, 0);
}

}  // namespace
