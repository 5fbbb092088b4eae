// The desktop host's routing of host activities: the argument parser and the table of screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ActivityArguments.h"
#include "ActivityRouter.h"
#include "bridge/JumpJni.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(ActivityArgumentsTest, SplitsAtSemicolonsKeepsValuesByteForByteAndSkipsWhatIsNoPair) {
    struct Case {
        const char* text;
        Pairs pairs;
        std::vector<std::string> malformed;
    } cases[] = {
        {"", {}, {}},
        {"id=123;cat=2;fp=sy", {{"id", "123"}, {"cat", "2"}, {"fp", "sy"}}, {}},
        {"channelId=7;title=短片精选", {{"channelId", "7"}, {"title", "短片精选"}}, {}},
        // values as they stand: spaces, "=", percent signs and an empty value
        {"title= a=b %20 ;x=", {{"title", " a=b %20 "}, {"x", ""}}, {}},
        // empty pieces are nothing; a piece without "=" or without a key is malformed
        {";;id=1;;", {{"id", "1"}}, {}},
        {"id;=5;cat=2", {{"cat", "2"}}, {"id", "=5"}},
        // the first of a repeated key counts; keys are case-sensitive
        {"id=1;id=2;ID=3", {{"id", "1"}, {"ID", "3"}}, {}},
    };
    for (const Case& c : cases) {
        ActivityArguments parsed = ActivityArguments::parse(c.text);
        EXPECT_EQ(parsed.pairs(), c.pairs) << c.text;
        EXPECT_EQ(parsed.malformed(), c.malformed) << c.text;
    }
    ActivityArguments parsed = ActivityArguments::parse("id=123;fp=sy;extra=1");
    EXPECT_EQ(parsed.get("id"), "123");
    EXPECT_EQ(parsed.get("cat"), "");
    EXPECT_EQ(parsed.missing({"id", "cat", "fp", "title"}), (std::vector<std::string>{"cat", "title"}));
}

// A table whose detail row has a factory: a present argument string opens the native screen, a
// missing key or a malformed string falls back to the stand-in page with a log line saying why.
TEST(ActivityRoutingTest, ARowWithAFactoryOpensItsScreenOnlyWhenItsKeysArePresent) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::string seenId;
    engine::Scene* screen = engine::Scene::create();
    screen->retain();
    const ActivityRouter router({
        {HostActivity::Detail, "detail", {"id", "cat", "fp"},
         [&](const ActivityArguments& arguments) {
             seenId = arguments.get("id");
             return screen;
         }},
        {HostActivity::Search, "search", {}, nullptr},
    });
    struct Case {
        const char* activity;
        const char* arguments;
        bool native;
        const char* title;
        const char* log;  // a log line containing this, or "" for none
    } cases[] = {
        {HostActivity::Detail, "id=123;cat=2;fp=sy", true, "detail", ""},
        {HostActivity::Detail, "id=123;cat=2;fp=sy;later=1", true, "detail", ""},
        {HostActivity::Detail, "id=123;fp=sy", false, "detail", "detail needs cat in \"id=123;fp=sy\""},
        {HostActivity::Detail, "", false, "detail", "detail needs id, cat, fp"},
        {HostActivity::Detail, "id123;cat2;fp=sy", false, "detail", "ignoring \"id123\""},
        {HostActivity::Search, "", false, "search", ""},
        {"com.example.Unknown", "a=1", false, "com.example.Unknown", "unknown activity \"com.example.Unknown\""},
    };
    for (const Case& c : cases) {
        lines.clear();
        seenId.clear();
        ActivityRouter::Routing routing = router.route(c.activity, c.arguments);
        EXPECT_EQ(routing.scene != nullptr, c.native) << c.arguments;
        EXPECT_EQ(routing.title, c.title) << c.arguments;
        EXPECT_EQ(seenId, c.native ? "123" : "") << c.arguments;
        if (!c.native) {
            EXPECT_NE(routing.details.find(c.activity), std::string::npos) << routing.details;
        }
        bool logged = false;
        for (const std::string& line : lines) logged = logged || (*c.log && line.find(c.log) != std::string::npos);
        EXPECT_EQ(logged, *c.log != 0) << c.arguments << ": " << (lines.empty() ? "no log" : lines.front());
    }
    engine::setLogSink(nullptr);
    screen->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The keys each screen needs are the ones the library's argument strings carry.
TEST(ActivityRoutingTest, EveryActivityTheLibraryOpensHasARow) {
    const char* activities[] = {HostActivity::Detail,  HostActivity::VideoList, HostActivity::ShortVideo,
                                HostActivity::Search,  HostActivity::History,   HostActivity::Collection,
                                HostActivity::PollPlay, HostActivity::Live};
    const ActivityRouter router;
    for (const char* activity : activities) {
        EXPECT_NE(router.find(activity), nullptr) << activity;
    }
    // A detail's cat reads 0 when it is not a number and its fp may be empty; a short-video
    // channel's title is only shown, so the id alone is needed.
    EXPECT_EQ(router.find(HostActivity::Detail)->required, (std::vector<std::string>{"id"}));
    EXPECT_EQ(router.find(HostActivity::ShortVideo)->required, (std::vector<std::string>{"channelId"}));
    EXPECT_EQ(router.find(HostActivity::VideoList)->required, (std::vector<std::string>{"channelId"}));
}

}  // namespace
