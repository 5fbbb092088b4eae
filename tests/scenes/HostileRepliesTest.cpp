// Replies built to hurt: lists of a hundred thousand or a million entries, entries that are no
// records, a few real entries repeated past any screen. Every networked screen opens on them, shows
// and goes back; what they cost is measured in bench/hostile_replies.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenes/DetailScene.h"
#include "scenes/RankingScene.h"
#include "scenes/SelectScene.h"
#include "scenes/TopicScene.h"
#include "scenes/VideoListScene.h"
#include "scenes/VideoShortScene.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

namespace {

using KeyCode = engine::EventKeyboard::KeyCode;

// What each endpoint's data looks like around its lists; LIST stands for the hostile list.
struct Endpoint {
    const char* name;
    const char* pattern;  // the fault pattern of its path
    const char* data;
};

const Endpoint kTopic{"topic", "zt", R"({"title":"T","list":LIST})"};
const Endpoint kRank{"ranking", "rank", R"({"title":"T","cat":1,"list":LIST})"};
const Endpoint kDetail{"detail", "videoDetail",
                       R"({"id":"10001","cat":1,"title":"T","extData":LIST,"sites":LIST})"};
const Endpoint kFilter{"filter", "getFilterByChannel",
                       R"({"sort":LIST,"cate":LIST,"area":LIST,"year":LIST})"};
const Endpoint kSearch{"search page", "searchVideoByCat", R"({"count":1000000,"list":LIST})"};
const Endpoint kTags{"tags", "gettagbychannel", "LIST"};
const Endpoint kTagPage{"tag page", "getvideobytag", R"({"tagId":1,"isMini":0,"count":1000000,"list":LIST})"};

struct Screen {
    const char* name;
    std::function<engine::Scene*()> create;
};

const Screen kScreens[] = {
    {"TopicScene", [] { return TopicScene::createScene(1); }},
    {"RankingScene", [] { return RankingScene::createScene(1); }},
    {"DetailScene", [] { return DetailScene::createScene("10001", 1, "sy"); }},
    {"SelectScene", [] { return SelectScene::createScene(5, 2); }},
    {"VideoListScene", [] { return VideoListScene::createScene(0, "1", "电影"); }},
    {"VideoShortScene", [] { return VideoShortScene::createScene(0, "21", "搞笑"); }},
};

// Which screen reads which endpoint.
struct Route {
    int screen;
    const Endpoint* endpoint;
};
const Route kRoutes[] = {
    {0, &kTopic}, {1, &kRank},    {2, &kDetail}, {3, &kFilter},  {3, &kSearch},
    {4, &kTags},  {4, &kTagPage}, {5, &kTags},   {5, &kTagPage},
};

// The hostile list: count copies of one entry; or, with entry empty, the endpoint's real entries
// repeated (the service's repeat-list).
struct Body {
    const char* name;
    const char* entry;
    long count;
};
const Body kBodies[] = {
    {"1e5 zeros", "0", 100000},
    {"1e6 zeros", "0", 1000000},
    {"1e6 empty objects", "{}", 1000000},
    {"1e5 mixed", R"(0,"x",[],null,{"id":"1","title":[1]})", 20000},
    // Real entries are a few hundred bytes: 50,000 stay below the client's 16 MiB.
    {"5e4 real entries", "", 50000},
};

std::string writeBody(const Endpoint& endpoint, const Body& body) {
    std::string list = "[";
    list.reserve(size_t(body.count) * (std::char_traits<char>::length(body.entry) + 1) + 2);
    for (long i = 0; i < body.count; ++i) {
        if (i)
            list += ',';
        list += body.entry;
    }
    list += "]";
    std::string data = endpoint.data;
    for (size_t at = data.find("LIST"); at != std::string::npos; at = data.find("LIST", at + list.size())) {
        data.replace(at, 4, list);
    }
    char pattern[] = "/tmp/nimbus-hostile-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return "";
    ::close(fd);
    // Every reply but the home data opens with 32 characters the client skips.
    std::ofstream(pattern, std::ios::binary)
        << std::string(32, 'a') << R"({"error":0,"data":)" << data << "}";
    return pattern;
}

struct Case {
    Route route;
    Body body;
};

class HostileReplies : public ::testing::TestWithParam<Case> {};

TEST_P(HostileReplies, TheScreenShowsAndBackWorks) {
    const Case& c = GetParam();
    const Screen& screen = kScreens[c.route.screen];
    std::string file;
    std::vector<std::string> faults;
    if (*c.body.entry) {
        file = writeBody(*c.route.endpoint, c.body);
        ASSERT_FALSE(file.empty());
        faults.push_back(std::string(c.route.endpoint->pattern) + ":body=" + file);
    } else {
        faults.push_back(std::string(c.route.endpoint->pattern) +
                         ":repeat-list=" + std::to_string(c.body.count));
    }

    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    nimbus_test::ContentServiceFixture service(faults);
    if (!file.empty())
        std::remove(file.c_str());
    ASSERT_TRUE(service.ok()) << service.error();
    engine::Scene* home = engine::Scene::create();
    app.runScene(home);
    engine::Scene* scene = screen.create();
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->pushScene(scene);
    app.frames(1);
    EXPECT_TRUE(nimbus_test::settleNetwork(app, 30));
    app.advance(1);
    ASSERT_TRUE(nimbus_test::settleNetwork(app, 30));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), scene) << "the screen shows";

    nimbus_test::tap(KeyCode::KEY_BACK);
    app.advance(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), home) << "back leaves it";
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Route& route : kRoutes) {
        for (const Body& body : kBodies) cases.push_back({route, body});
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(kScreens[info.param.route.screen].name) + "_" +
                       info.param.route.endpoint->name + "_" + info.param.body.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileReplies, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
