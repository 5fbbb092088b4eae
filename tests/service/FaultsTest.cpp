// Injected faults: the text syntax, path patterns, how rules combine, and what clients see.
#include "ServiceHttp.h"

#include "content/ContentService.h"
#include "content/FaultInjector.h"
#include "content/FaultPlan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace service_test;
using content::FaultDecision;
using content::FaultInjector;
using content::FaultPlan;

namespace {

// Each row is parsed into a plan of its own. An accepted text must give one rule with the listed
// fields, and a refused one must leave the plan empty and be quoted in the message.
TEST(FaultPlanTest, RuleTextsParseIntoRulesOrSayWhatIsWrong) {
    // The values after ok are compared for accepted texts only. They also show what a rule holds
    // when the text does not set a field: no delay, status 0, rate 1, and -1 for truncate, because
    // 0 is a real length there.
    struct Case {
        const char* text;
        bool ok;
        const char* pattern;
        int delay, status;
        long truncate;
        bool drop;
        double rate;
        // -1 is what a rule without "times" holds, so rows need to name a value only when their
        // text sets one.
        long times = -1;
    };
    // The refused rows sit at the edges: status 99 and 600 are just outside the accepted codes,
    // and "5x" starts with a digit but is no number. "nan" needs its own row because comparisons
    // with it are false, so a plain range test can let it through.
    const Case cases[] = {
        {"rank:status=500", true, "rank", 0, 500, -1, false, 1},
        {"status=503", true, "*", 0, 503, -1, false, 1},
        {"/img/*:delay=250,rate=0.5", true, "/img/*", 250, 0, -1, false, 0.5},
        {"getvideobytag:drop,rate=0.25", true, "getvideobytag", 0, 0, -1, true, 0.25},
        {"*:truncate=0", true, "*", 0, 0, 0, false, 1},
        {"zt:delay=10,status=404,truncate=5", true, "zt", 10, 404, 5, false, 1},
        {"zt:drop,times=3", true, "zt", 0, 0, -1, true, 1, 3},
        {"rank:", false, "", 0, 0, -1, false, 1},
        {":status=500", false, "", 0, 0, -1, false, 1},
        {"rank:status=99", false, "", 0, 0, -1, false, 1},
        {"rank:status=600", false, "", 0, 0, -1, false, 1},
        {"rank:status=5x", false, "", 0, 0, -1, false, 1},
        {"rank:delay=-1", false, "", 0, 0, -1, false, 1},
        {"rank:truncate=", false, "", 0, 0, -1, false, 1},
        {"rank:rate=0.5", false, "", 0, 0, -1, false, 1},  // a rate alone does nothing
        {"rank:drop,rate=2", false, "", 0, 0, -1, false, 1},
        {"rank:drop,rate=nan", false, "", 0, 0, -1, false, 1},
        {"rank:drop=1", false, "", 0, 0, -1, false, 1},
        {"rank:explode", false, "", 0, 0, -1, false, 1},
        {"rank:status=500,times=0", false, "", 0, 0, -1, false, 1},
        {"rank:status=500,times=x", false, "", 0, 0, -1, false, 1},
        {"rank:body=", false, "", 0, 0, -1, false, 1},
        {"rank:repeat-list=-1", false, "", 0, 0, -1, false, 1},
        {"rank:repeat-list=many", false, "", 0, 0, -1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new plan per row keeps rules()[0] the rule of this row.
        FaultPlan plan;
        std::string error;
        ASSERT_EQ(plan.add(c.text, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_TRUE(plan.empty());
            EXPECT_NE(error.find(c.text), std::string::npos) << "the message quotes the rule: " << error;
            // A refused text has no rule to look at, so the field checks are skipped.
            continue;
        }
        ASSERT_EQ(plan.rules().size(), 1u);
        const content::FaultRule& r = plan.rules()[0];
        EXPECT_EQ(r.pattern, c.pattern);
        EXPECT_EQ(r.delayMs, c.delay);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.truncateBytes, c.truncate);
        EXPECT_EQ(r.drop, c.drop);
        EXPECT_DOUBLE_EQ(r.rate, c.rate);
        EXPECT_EQ(r.times, c.times);
    }
}

TEST(FaultPlanTest, PatternsMatchTheWholePathOrItsLastSegment) {
    // The query defaults to empty, so the rows about paths alone can leave it out.
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
        const char* query = "";
    };
    // A pattern has to cover its text to the end: "a*b*c" fails on "aXXbYYcd" because of the last
    // letter, and "rankid=2" does not match "rankid=20". For the same reason "bgn=40&" needs its
    // "&", which keeps "bgn=400" out.
    const Case cases[] = {
        {"*", "/nimbus/rank", true},
        {"rank", "/nimbus/rank", true},
        {"rank*", "/nimbus/rank", true},
        {"rank", "/nimbus/ranking", false},
        {"ran?", "/nimbus/rank", true},
        {"zt", "/nimbus/rank", false},
        {"/nimbus/*", "/nimbus/videoDetail", true},
        {"/nimbus/*", "/img/poster/1.jpg", false},
        {"/img/*", "/img/poster/10001.jpg", true},
        {"/img/*.png", "/img/icon/1.png", true},
        {"/img/*.png", "/img/poster/1.jpg", false},
        {"*.jpg", "/img/poster/1.jpg", true},
        {"10001.jpg", "/img/poster/10001.jpg", true},
        {"get*", "/nimbus/getvideobytag", true},
        {"*tag*", "/nimbus/gettagbychannel", true},
        {"a*b*c", "/x/aXXbYYc", true},  // tried on the last segment "aXXbYYc"
        {"a*b*c", "/x/aXXbYYcd", false},
        {"/a*b*c", "/aXXbYYc", true},
        {"/a*b*c", "/aXXbYYcd", false},
        // With "=", the query as sent takes part; without, it is ignored.
        {"getvideobytag?*bgn=40&*", "/nimbus/getvideobytag", true, "tagId=101&bgn=40&cnt=40"},
        {"getvideobytag?*bgn=40&*", "/nimbus/getvideobytag", false, "tagId=101&bgn=0&cnt=40"},
        {"getvideobytag?*bgn=40&*", "/nimbus/getvideobytag", false, "tagId=101&bgn=400&cnt=40"},
        {"/nimbus/rank?rankid=2", "/nimbus/rank", true, "rankid=2"},
        {"/nimbus/rank?rankid=2", "/nimbus/rank", false, "rankid=20"},
        {"*area=%E7%BE%8E%E5%9B%BD*", "/nimbus/searchVideoByCat", true, "cat=2&area=%E7%BE%8E%E5%9B%BD&year="},
        {"rank", "/nimbus/rank", true, "rankid=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaultPlan::matches(c.pattern, c.path, c.query), c.matches) << c.pattern << " vs " << c.path << "?" << c.query;
}

TEST(FaultInjectorTest, EveryMatchingRuleContributes) {
    FaultPlan plan;
    std::string error;
    for (const char* text : {"*:delay=100", "/nimbus/*:delay=50,status=503", "rank:status=500,truncate=40",
                             "rank:truncate=10", "zt:drop", "zt:status=404"})
        ASSERT_TRUE(plan.add(text, error)) << error;
    FaultInjector injector(plan);

    // Four rules match this path. The delays add up, 100 + 50 = 150, while the lengths 40 and 10
    // compete and the smaller one counts.
    const FaultDecision rank = injector.decide("/nimbus/rank");
    EXPECT_EQ(rank.delayMs, 150);
    EXPECT_EQ(rank.status, 503) << "the first status given wins";
    EXPECT_EQ(rank.truncateBytes, 10) << "the smallest truncation wins";
    EXPECT_FALSE(rank.drop);

    const FaultDecision zt = injector.decide("/nimbus/zt");
    // The drop holds even though other matching rules give this path a delay and a status.
    EXPECT_TRUE(zt.drop);

    // Just the "*" rule matches a picture, so the status and the length keep the values that mean
    // no fault.
    const FaultDecision picture = injector.decide("/img/poster/10001.jpg");
    EXPECT_EQ(picture.delayMs, 100);
    EXPECT_EQ(picture.status, 0);
    EXPECT_EQ(picture.truncateBytes, -1);
}

TEST(FaultInjectorTest, RatesDrawTheSameSequenceForTheSameSeed) {
    // Builds a new plan and injector on each call, so the draws start again from the seed. The
    // result has one character per request, x for a drop.
    auto pattern = [](uint64_t seed, double rate) {
        FaultPlan plan;
        plan.setSeed(seed);
        // The pattern is left at its default, which has to match the path used here: at rate 1
        // each request is expected to be dropped.
        content::FaultRule rule;
        rule.drop = true;
        rule.rate = rate;
        plan.add(rule);
        FaultInjector injector(plan);
        std::string hits;
        for (int i = 0; i < 400; ++i) hits += injector.decide("/nimbus/rank").drop ? 'x' : '.';
        return hits;
    };
    const std::string first = pattern(7, 0.3);
    EXPECT_EQ(first, pattern(7, 0.3));
    EXPECT_NE(first, pattern(8, 0.3));
    const auto hits = std::count(first.begin(), first.end(), 'x');
    // 400 draws at 0.3 give 120 on average with a standard deviation of about 9, so the bounds lie
    // more than four deviations away. As the seed is fixed, the result is the same in each run.
    EXPECT_GT(hits, 80);  // 120 expected
    EXPECT_LT(hits, 160);
    // The ends of the range are exact: rate 0 drops none of the 400 requests and rate 1 drops them
    // all.
    EXPECT_EQ(pattern(7, 0).find('x'), std::string::npos);
    EXPECT_EQ(pattern(7, 1).find('.'), std::string::npos);
}

// Runs a real service with the given rules, so the faults are seen as a client sees them over
// HTTP. Each test has its own instance, and the hits counted by one test do not reach another.
class LiveFaultsTest : public ::testing::Test {
protected:
    // Puts the rules into a plan in the given order and starts the service on a free port. The
    // seed has a fixed default, so tests with rates are repeatable without naming one. A failed
    // ASSERT leaves this function, not the test that called it.
    void start(const std::vector<std::string>& rules, uint64_t seed = 1) {
        FaultPlan plan;
        plan.setSeed(seed);
        std::string error;
        for (const auto& s : rules) ASSERT_TRUE(plan.add(s, error)) << error;
        port_ = service_.start(0, "", plan);
        ASSERT_GT(port_, 0) << service_.lastError();
    }

    ContentService service_;
    int port_ = 0;
};

TEST_F(LiveFaultsTest, ClientsSeeStatusTruncationDropAndDelayOnlyWhereAsked) {
    // Each fault gets an endpoint of its own, so that the effects cannot mix.
    start({"rank:status=500", "zt:truncate=20", "getFilterByChannel:drop", "videoDetail:delay=300"});

    const HttpResult rank = get(port_, "/nimbus/rank?rankid=1");
    EXPECT_EQ(rank.status, 500);
    EXPECT_EQ(rank.body, "injected status 500\n");

    const HttpResult topic = get(port_, "/nimbus/zt?id=1");
    EXPECT_EQ(topic.status, 200) << "a truncated reply is a well-formed, shorter one";
    // The length counts from the start of the body, prefix included, so 20 bytes do not even hold
    // the whole prefix.
    EXPECT_EQ(topic.body.size(), 20u);

    const HttpResult filter = get(port_, "/nimbus/getFilterByChannel?channelId=5");
    EXPECT_EQ(filter.status, 0) << "a dropped reply is a transport failure";
    EXPECT_NE(filter.error, httplib::Error::Success);

    // The steady clock is not moved by changes of the system time. Only a lower bound is checked,
    // so a slow machine cannot fail the test.
    const auto before = std::chrono::steady_clock::now();
    const HttpResult detail = get(port_, "/nimbus/videoDetail?id=10001&cat=1&fp=sy");
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    rapidjson::Document doc;
    std::string why;
    // The delayed reply still parses, so a delay changes when the reply comes and not what it
    // holds.
    EXPECT_TRUE(parseReply(detail.body, doc, why)) << why;

    // Paths no rule names are untouched.
    EXPECT_EQ(get(port_, "/nimbus/gettagbychannel?channelId=5").status, 200);
    EXPECT_EQ(get(port_, "/img/poster/10001.jpg").status, 200);
}

// The hostile-reply actions: any body in place of the reply, and lists of any length.
TEST_F(LiveFaultsTest, ABodyFileReplacesTheReplyAndRepeatListLengthensEveryList) {
    const std::string file = ::testing::TempDir() + "/nimbus-fault-body.json";
    { std::ofstream(file, std::ios::binary) << R"({"error":0,"data":{"list":[0,0,0]}})"; }
    // The body file has to be written and closed by now, because adding a rule with a missing file
    // is refused.
    start({"rank:body=" + file, "zt:repeat-list=1000", "getFilterByChannel:repeat-list=0"});

    const HttpResult rank = get(port_, "/nimbus/rank?rankid=1");
    EXPECT_EQ(rank.status, 200);
    // The file's bytes are sent as they are, without the 32-character prefix, so the body is
    // compared directly and not given to parseReply.
    EXPECT_EQ(rank.body, R"({"error":0,"data":{"list":[0,0,0]}})");

    rapidjson::Document doc;
    std::string why;
    ASSERT_TRUE(parseReply(get(port_, "/nimbus/zt?id=1").body, doc, why)) << why;
    const rapidjson::Value& list = doc["data"]["list"];
    ASSERT_EQ(list.Size(), 1000u);
    // With eight entries of its own the list starts over at index 8, so entry 8 equals entry 0.
    // Entry 1 must differ from entry 0, or a list that repeats one entry would pass too.
    const rapidjson::SizeType real = 8;  // topic 1's own entries, in turn
    EXPECT_STREQ(list[real]["id"].GetString(), list[0]["id"].GetString());
    EXPECT_STRNE(list[1]["id"].GetString(), list[0]["id"].GetString());
    EXPECT_TRUE(doc["data"]["title"].IsString()) << "what is no list stays";

    ASSERT_TRUE(parseReply(get(port_, "/nimbus/getFilterByChannel?channelId=5").body, doc, why)) << why;
    // A length of 0 empties a list but leaves it in the reply as an array.
    EXPECT_EQ(doc["data"]["sort"].Size(), 0u);

    FaultPlan plan;
    std::string error;
    // The missing file is reported when the rule is added, before any service starts, and the
    // message names it.
    EXPECT_FALSE(plan.add("rank:body=/no/such/file", error));
    EXPECT_NE(error.find("/no/such/file"), std::string::npos) << error;
}

TEST_F(LiveFaultsTest, AQueryPatternFailsOnlyTheSecondPageAndTimesLetsARetryThrough) {
    // The two hits are used up by matching requests alone. The pages at 0 and 80 do not match and
    // do not count, so the second page fails twice, with another page in between, and then
    // succeeds.
    start({"getvideobytag?*bgn=40&*:status=500,times=2"});
    const char* second = "/nimbus/getvideobytag?tagId=101&bgn=40&cnt=40";
    EXPECT_EQ(get(port_, "/nimbus/getvideobytag?tagId=101&bgn=0&cnt=40").status, 200);
    EXPECT_EQ(get(port_, second).status, 500);
    EXPECT_EQ(get(port_, "/nimbus/getvideobytag?tagId=101&bgn=80&cnt=40").status, 200);
    EXPECT_EQ(get(port_, second).status, 500);
    EXPECT_EQ(get(port_, second).status, 200) << "the rule has hit twice";
}

TEST_F(LiveFaultsTest, AFixedSeedFailsTheSameRequestsInEveryRun) {
    // Starts the service anew with the seed and notes the outcome of 40 requests, sent one after
    // another so that the draws fall in request order.
    auto run = [this](uint64_t seed) {
        // The service of the previous run has to end before the next start. On the first run this
        // is called with nothing started yet.
        service_.stop();
        start({"getvideobytag:drop,rate=0.5"}, seed);
        std::string outcome;
        for (int i = 0; i < 40; ++i)
            outcome += get(port_, "/nimbus/getvideobytag?tagId=101&bgn=0&cnt=1").status == 200 ? '.' : 'x';
        // Other paths draw nothing, so they do not shift the sequence.
        EXPECT_EQ(get(port_, "/nimbus/rank?rankid=1").status, 200);
        return outcome;
    };
    const std::string first = run(42);
    // Both outcomes must occur, otherwise two runs without any drop, or with nothing but drops,
    // would also compare equal.
    EXPECT_NE(first.find('x'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_EQ(run(42), first);
}

TEST_F(LiveFaultsTest, StopDoesNotWaitForDelayedReplies) {
    // The delay of 30 s is far above the 10 s allowed for stop, so a stop that waited for the
    // reply would show clearly.
    start({"rank:delay=30000"});
    // The request blocks until the reply or the end of the connection, so it needs its own thread.
    // Its result is not checked, since stop may cut it off.
    std::thread client([this] { get(port_, "/nimbus/rank?rankid=1"); });
    // Gives the request time to reach the service, so that stop meets a reply that is already
    // being delayed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    service_.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << "stop hung on a delayed reply";
    // The thread must be joined before it is destroyed, or the program would terminate. The time
    // check above is an EXPECT, so this line is reached even when that check fails.
    client.join();
}

}  // namespace
