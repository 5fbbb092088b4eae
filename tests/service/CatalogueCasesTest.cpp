// The ids that service/README.md hands to the screens' scripts: each one answers the case it is
// listed for. A change of the catalogue that moves a case away from its id fails here first.
#include "ReplySchema.h"
#include "ServiceHttp.h"

#include "content/ContentService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace service_test;

namespace {

using Value = rapidjson::Value;

// The tests share one running service because starting it builds the whole catalogue, including
// 10,000 generated videos. They send it nothing but read requests, so they can run in any order or
// alone.
class CatalogueCasesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new ContentService;
        // The port is known only after the start, and each request needs it. A value of 0 or less
        // means that the service did not start, and lastError() then gives the reason.
        port_ = service_->start(0);
        ASSERT_GT(port_, 0) << service_->lastError();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    // "data" of a successful reply; a failure is recorded otherwise.
    static rapidjson::Document data(const std::string& target) {
        rapidjson::Document doc;
        const HttpResult r = get(port_, target);
        std::string why;
        // The order of these conditions matters: the reply must be parsed before its members are
        // looked up, and "error" must exist before it is compared, because RapidJSON asserts on a
        // missing member.
        if (r.status != 200 || !parseReply(r.body, doc, why) || !doc.HasMember("error") || doc["error"] != 0 ||
            !doc.HasMember("data")) {
            ADD_FAILURE() << target << ": status " << r.status << " " << why << " " << r.body.substr(0, 120);
            // An empty object marks the failed case. A caller can recognise it by a member count
            // of 0 and skip checks that would index into missing data.
            doc.SetObject();
            return doc;
        }
        rapidjson::Document out;
        // The values in doc live in memory owned by doc, which is gone after the return. Copying
        // with the allocator of out makes the result independent of it.
        out.CopyFrom(doc["data"], out.GetAllocator());
        return out;
    }

    // The query is appended unchanged, so callers must percent-encode Chinese values themselves,
    // with encode() or by hand.
    static std::string search(const std::string& query) { return "/nimbus/searchVideoByCat?" + query; }

    static ContentService* service_;
    static int port_;
};

ContentService* CatalogueCasesTest::service_ = nullptr;
int CatalogueCasesTest::port_ = 0;

// A missing or wrongly typed field gives "?", which equals no value expected in these tests. It is
// not empty either, so a check for empty text says nothing about a missing field unless the schema
// was checked first.
std::string str(const Value& v, const char* key) { return v.HasMember(key) && v[key].IsString() ? v[key].GetString() : "?"; }
// -999 stands for a missing or non-integer field. It differs from 0, so a check such as finish ==
// 0 does not pass because the field is absent.
int num(const Value& v, const char* key) { return v.HasMember(key) && v[key].IsInt() ? v[key].GetInt() : -999; }
// The large fallback keeps a missing array from passing as an empty one. It does satisfy "> 0", so
// such checks need the schema check before them.
size_t size(const Value& v, const char* key) { return v.HasMember(key) && v[key].IsArray() ? v[key].Size() : 99999; }
// The caller must make sure that "sites" is an array, since it is read without a test. The detail
// test does this with its schema check.
bool hasSite(const Value& d, const char* site) {
    for (const auto& s : d["sites"].GetArray())
        if (str(s, "site") == site) return true;
    return false;
}

// target is a full path in the channel and tag test, but just an id in the detail and ranking
// tests, which add the path themselves. claim appears in the trace of a failing case, so it should
// say what holds() checks.
struct Case {
    const char* target;
    const char* claim;
    std::function<bool(const Value&)> holds;
};

TEST_F(CatalogueCasesTest, ChannelAndTagIdsAnswerTheirCases) {
    // For the page cases, the list size follows from total and offset: tag 101 has 95 - 80 = 15
    // left and tag 108 has 130 - 120 = 10. Where a predicate indexes an array at a later place, it
    // compares the size first, and && then keeps the index in range.
    const Case cases[] = {
        {"/nimbus/gettagbychannel?channelId=65", "three tags 124, 125, 126",
         [](const Value& d) { return d.Size() == 3 && num(d[0], "tagId") == 124 && num(d[2], "tagId") == 126; }},
        {"/nimbus/gettagbychannel?channelId=5", "category 2 from the first tag", [](const Value& d) { return num(d[0], "cat") == 2; }},
        {"/nimbus/gettagbychannel?channelId=25", "five short-video tags, 205 the last",
         [](const Value& d) { return d.Size() == 5 && num(d[4], "tagId") == 205 && num(d[0], "cat") == 25; }},
        {"/nimbus/gettagbychannel?channelId=80", "category 6", [](const Value& d) { return num(d[0], "cat") == 6; }},
        {"/nimbus/getvideobytag?tagId=101&bgn=80&cnt=40", "95 videos, the third page short",
         [](const Value& d) { return num(d, "count") == 95 && size(d, "list") == 15; }},
        {"/nimbus/getvideobytag?tagId=108&bgn=120&cnt=40", "130 videos",
         [](const Value& d) { return num(d, "count") == 130 && size(d, "list") == 10; }},
        {"/nimbus/getvideobytag?tagId=123&bgn=0&cnt=40", "no videos",
         [](const Value& d) { return num(d, "count") == 0 && size(d, "list") == 0; }},
        {"/nimbus/getvideobytag?tagId=201&bgn=40&cnt=40", "95 short videos",
         [](const Value& d) { return num(d, "count") == 95 && num(d, "isMini") == 1 && size(d, "list") == 40; }},
        {"/nimbus/getvideobytag?tagId=205&bgn=9960&cnt=40", "10,000 short videos, the 250th page full",
         [](const Value& d) {
             // Offset 9960 plus 40 is exactly 10000, so this page is full and index 39 is the last
             // video of the tag. One step further, at offset 10000, the list is empty but the
             // count stays.
             return num(d, "count") == 10000 && num(d, "isMini") == 1 && size(d, "list") == 40 &&
                    str(d["list"][39], "id") == "40000";
         }},
        {"/nimbus/getvideobytag?tagId=205&bgn=10000&cnt=40", "nothing past the end",
         [](const Value& d) { return num(d, "count") == 10000 && size(d, "list") == 0; }},
        {"/nimbus/gettagbychannel?channelId=12", "channel 12 keeps its short-video tags of cat 24",
         [](const Value& d) { return d.Size() == 4 && num(d[0], "tagId") == 148 && num(d[0], "cat") == 24; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + ": " + c.claim);
        const rapidjson::Document d = data(c.target);
        // The tag replies are arrays and the page replies have members, so an empty object can
        // only be the mark of a failed request. Without this line a predicate would index into it.
        if (d.IsObject() && d.MemberCount() == 0) continue;  // failed, already reported
        EXPECT_TRUE(c.holds(d));
    }
}

TEST_F(CatalogueCasesTest, TheGeneratedTagPagesThroughDistinctPlayableVideos) {
    std::set<std::string> ids;
    // 100 pages of 100 cover the whole tag. All ids go into one set, so a video repeated on a
    // distant page is found as well as one on the next page.
    for (int bgn = 0; bgn < 10000; bgn += 100) {
        const rapidjson::Document page = data("/nimbus/getvideobytag?tagId=205&bgn=" + std::to_string(bgn) + "&cnt=100");
        // The checks in this loop stop the test at the first failure. A broken generator would
        // otherwise report thousands of lines.
        ASSERT_EQ(schemaError(page, kVideosData), "");
        ASSERT_EQ(page["list"].Size(), 100u) << "bgn " << bgn;
        for (const auto& v : page["list"].GetArray()) {
            // insert() reports false in second when the id is already in the set, which turns the
            // insertion itself into the check for repeats.
            ASSERT_TRUE(ids.insert(str(v, "id")).second) << "repeated " << str(v, "id");
            ASSERT_FALSE(str(v, "title").empty());
            ASSERT_GT(num(v, "duration"), 0);
        }
    }
    // The set's size closes the proof: 10,000 different ids came back, as many as the tag's total.
    EXPECT_EQ(ids.size(), 10000u);
    // The videos are made at start: they still have details, pictures and play addresses.
    const rapidjson::Document detail = data("/nimbus/videoDetail?id=35000&cat=25&fp=lb");
    ASSERT_EQ(schemaError(detail, kDetailData), "");
    EXPECT_EQ(num(detail, "cat"), 25);
    EXPECT_EQ(get(port_, "/img/still/35000.jpg").status, 200);
    EXPECT_EQ(get(port_, "/play/35000.m3u8").status, 200);
}

TEST_F(CatalogueCasesTest, TheGeneratedTagIsTheSameOnEveryStart) {
    const std::string page = "/nimbus/getvideobytag?tagId=205&bgn=4000&cnt=100";
    // A second service runs beside the shared one, on its own port, so both build the generated
    // tag separately. As a local object it is gone when the test ends.
    ContentService second;
    const int port = second.start(0);
    ASSERT_GT(port, 0) << second.lastError();
    // These are copies, because the loop below rewrites them so that the two ports do not count as
    // a difference. The text put in does not contain the text searched for, so the loop ends after
    // the last address.
    std::string a = get(port_, page).body, b = get(port, page).body;
    // Addresses carry the port of the service that answered.
    for (std::string* body : {&a, &b})
        for (size_t at; (at = body->find("127.0.0.1:")) != std::string::npos;) body->replace(at, body->find('/', at) - at, "HOST");
    // The first 32 characters of each body are left out of the comparison. A body shorter than
    // that would make substr throw.
    EXPECT_EQ(a.substr(32), b.substr(32));
}

TEST_F(CatalogueCasesTest, FilterSearchesOf130AndOfNoMatches) {
    // 130: four pages of 40, 40, 40 and 10, no video twice.
    std::set<std::string> ids;
    // The fifth page starts at 160, past the end. It must be empty, yet its count must still be
    // 130, which the loop checks on every page.
    const int sizes[] = {40, 40, 40, 10, 0};
    for (int page = 0; page < 5; ++page) {
        const rapidjson::Document d =
            data(search("cat=6&tag=&sort=&area=&year=&bgn=" + std::to_string(40 * page) + "&cnt=40"));
        ASSERT_EQ(num(d, "count"), 130);
        ASSERT_EQ(int(size(d, "list")), sizes[page]) << "page " << page;
        for (const auto& v : d["list"].GetArray()) EXPECT_TRUE(ids.insert(str(v, "id")).second);
    }
    EXPECT_EQ(ids.size(), 130u);

    // Offered by channel 80's filter, held by no video.
    const rapidjson::Document filter = data("/nimbus/getFilterByChannel?channelId=80");
    std::vector<std::string> types;
    collectStrings(filter["cate"], types);
    EXPECT_NE(std::find(types.begin(), types.end(), "名家讲堂_名家讲堂"), types.end());
    // The filter offers the type as two halves joined by "_", and the search sends one half. No
    // match is a successful reply with count 0 and an empty list, not an error.
    const rapidjson::Document none = data(search("cat=6&tag=" + encode("名家讲堂") + "&sort=&area=&year=&bgn=0&cnt=40"));
    EXPECT_EQ(num(none, "count"), 0);
    EXPECT_EQ(size(none, "list"), 0u);

    // Different choices, different posters.
    const rapidjson::Document a = data(search("cat=6&tag=" + encode("人文") + "&sort=&area=&year=&bgn=0&cnt=40"));
    const rapidjson::Document b = data(search("cat=6&tag=" + encode("科学") + "&sort=&area=&year=&bgn=0&cnt=40"));
    // Both counts must be above 0 before the first entries are read below, since indexing an empty
    // list is not allowed.
    ASSERT_GT(num(a, "count"), 0);
    ASSERT_GT(num(b, "count"), 0);
    // 130 is the count for cat=6 with no tag given, so a smaller number shows that the tag narrows
    // the search.
    EXPECT_LT(num(a, "count"), 130);
    EXPECT_NE(str(a["list"][0], "id"), str(b["list"][0], "id"));

    // The first row counts category 2 without any restriction, the second the part of it from one
    // area. Adding a series to the catalogue changes 202, and perhaps 20 as well.
    const struct {
        const char* query;
        int count;
    } counts[] = {
        {"cat=2&tag=&sort=&area=&year=&bgn=0&cnt=40", 202},
        {"cat=2&tag=&sort=&area=%E7%BE%8E%E5%9B%BD&year=&bgn=0&cnt=40", 20},  // 美国, channel 65's first search
    };
    for (const auto& c : counts) EXPECT_EQ(num(data(search(c.query)), "count"), c.count) << c.query;
}

// The five queries walk through both categories in pages of 100: two pages cover the 110 films and
// three the 202 series. If a category outgrows its pages, another query is needed here, or the
// last videos go unchecked.
TEST_F(CatalogueCasesTest, VideosOutsideEverySearchAreLeftOutOfIt) {
    // 29001 and 29002 are reached through rankings, topics and related lists; films and series keep
    // the search results they had before them.
    for (const char* query : {"cat=1&tag=&sort=&area=&year=&bgn=0&cnt=100", "cat=1&tag=&sort=&area=&year=&bgn=100&cnt=100",
                              "cat=2&tag=&sort=&area=&year=&bgn=0&cnt=100", "cat=2&tag=&sort=&area=&year=&bgn=100&cnt=100",
                              "cat=2&tag=&sort=&area=&year=&bgn=200&cnt=100"}) {
        const rapidjson::Document d = data(search(query));
        // rfind with position 0 looks at the start of the id alone: "29001" gives 0 and fails,
        // while an id such as "12900" gives npos and passes.
        for (const auto& v : d["list"].GetArray()) EXPECT_NE(str(v, "id").rfind("2900", 0), 0u) << query;
    }
    EXPECT_EQ(num(data(search("cat=1&tag=&sort=&area=&year=&bgn=0&cnt=40")), "count"), 110);
}

// Each row ties an id to the properties that a screen script needs from it. The texts after the id
// are claims for the trace, so a row is changed by editing its predicate and its claim together.
TEST_F(CatalogueCasesTest, DetailIdsAnswerTheirCases) {
    const Case cases[] = {
        {"10001", "film with sites", [](const Value& d) { return num(d, "cat") == 1 && size(d, "sites") > 0; }},
        {"10008", "film without sites", [](const Value& d) { return num(d, "cat") == 1 && size(d, "sites") == 0; }},
        {"10024", "film without sites", [](const Value& d) { return num(d, "cat") == 1 && size(d, "sites") == 0; }},
        {"10124", "series, vip true, no cloud disk",
         [](const Value& d) { return num(d, "cat") == 2 && str(d, "vip") == "true" && !hasSite(d, "yunpan") && size(d, "sites") > 0; }},
        {"10115", "series, vip true, cloud disk",
         [](const Value& d) { return num(d, "cat") == 2 && str(d, "vip") == "true" && hasSite(d, "yunpan"); }},
        {"10111", "finished series of 36",
         [](const Value& d) { return num(d, "cat") == 2 && num(d, "finish") == 1 && str(d, "upinfo") == "36"; }},
        {"10152", "finished series of 40",
         [](const Value& d) { return num(d, "cat") == 2 && num(d, "finish") == 1 && str(d, "upinfo") == "40"; }},
        {"10116", "running series", [](const Value& d) { return num(d, "cat") == 2 && num(d, "finish") == 0 && str(d, "upinfo") == "30"; }},
        {"10241", "variety show counted by date",
         [](const Value& d) { return num(d, "cat") == 3 && str(d, "upinfo") == "20261018"; }},
        {"10281", "finished animation", [](const Value& d) { return num(d, "cat") == 4 && num(d, "finish") == 1; }},
        {"10284", "running animation", [](const Value& d) { return num(d, "cat") == 4 && num(d, "finish") == 0; }},
        {"10428", "documentary", [](const Value& d) { return num(d, "cat") == 5; }},
        {"10012", "score 0", [](const Value& d) { return str(d, "score") == "0"; }},
        {"10006", "no related entries", [](const Value& d) { return size(d, "extData") == 0; }},
        {"10003", "three related entries", [](const Value& d) { return size(d, "extData") == 3; }},
        {"29001", "thirty related entries of several categories, long texts",
         [](const Value& d) {
             // The set removes repeats, so its size is the number of different categories among
             // the thirty related entries.
             std::set<int> cats;
             for (const auto& r : d["extData"].GetArray()) cats.insert(num(r, "cat"));
             return num(d, "cat") == 1 && size(d, "extData") == 30 && cats.size() >= 5 && size(d, "actor") == 14 &&
                    size(d, "director") == 4 && str(d, "word").size() > 400;  // bytes: 150+ characters
         }},
        {"29002", "running series with long texts",
         [](const Value& d) {
             // The text length is in bytes. A Chinese character takes three in UTF-8, so more than
             // 300 bytes means over 100 such characters.
             return num(d, "cat") == 2 && num(d, "finish") == 0 && size(d, "actor") == 16 && size(d, "director") == 3 &&
                    str(d, "word").size() > 300;
         }},
        {"10114", "a source without qualities",
         [](const Value& d) {
             // The field must be absent altogether; an empty "quality" would not count as this
             // case.
             for (const auto& s : d["sites"].GetArray())
                 if (str(s, "site") == "backup" && !s.HasMember("quality")) return true;
             return false;
         }},
        {"20001", "short video of channel 25", [](const Value& d) { return num(d, "cat") == 25; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + ": " + c.claim);
        // The request passes cat=0 for each id, so the category found in the reply is the
        // service's own and not an echo of the request.
        const rapidjson::Document d = data(std::string("/nimbus/videoDetail?id=") + c.target + "&cat=0&fp=sy");
        // This stops the test before the predicates run, because several of them read "sites" or
        // "extData" without asking whether they exist.
        ASSERT_EQ(schemaError(d, kDetailData), "");
        EXPECT_EQ(str(d, "id"), c.target);
        EXPECT_TRUE(c.holds(d));
    }
}

TEST_F(CatalogueCasesTest, RankingAndTopicIdsAnswerTheirCases) {
    // Keeps the order of the ranking, so the predicates can look at positions as well as count
    // categories. They hold it by reference, which works because they are used within this test.
    auto cats = [](const Value& d) {
        std::vector<int> out;
        for (const auto& e : d["list"].GetArray()) out.push_back(num(e, "cat"));
        return out;
    };
    const Case rankings[] = {
        {"1", "films only", [&](const Value& d) { auto c = cats(d); return num(d, "cat") == 1 && std::count(c.begin(), c.end(), 1) == 12; }},
        {"5", "a film ranking whose later entries are of other categories",
         [&](const Value& d) {
             // The size is compared before begin() + 5 is formed, so the range is valid. It covers
             // the entries at index 5 to 9, none of which may be a film, while the first entry
             // must be one.
             auto c = cats(d);
             return num(d, "cat") == 1 && c.size() == 10 && c.front() == 1 && std::set<int>(c.begin() + 5, c.end()).count(1) == 0;
         }},
        {"6", "ten series, the first finished at 40",
         [&](const Value& d) {
             // Counting 10 of category 2 in a list of 10 means that no other category is mixed in.
             // The first entry is then read directly, which the size check allows.
             auto c = cats(d);
             return num(d, "cat") == 2 && num(d, "channelId") == 5 && c.size() == 10 && std::count(c.begin(), c.end(), 2) == 10 &&
                    num(d["list"][0], "finish") == 1 && str(d["list"][0], "upinfo") == "40";
         }},
        {"3", "variety shows", [&](const Value& d) { return num(d, "cat") == 3 && cats(d).size() == 10; }},
        {"7", "documentaries", [&](const Value& d) { return num(d, "cat") == 5 && cats(d).size() == 10; }},
        {"8", "empty", [&](const Value& d) { return num(d, "channelId") == 4 && size(d, "list") == 0; }},
        {"9", "more than 100 entries", [&](const Value& d) { return size(d, "list") == 120; }},
    };
    for (const Case& c : rankings) {
        SCOPED_TRACE(std::string("rank ") + c.target + ": " + c.claim);
        const rapidjson::Document d = data(std::string("/nimbus/rank?rankid=") + c.target);
        ASSERT_EQ(schemaError(d, kRankData), "");
        EXPECT_TRUE(c.holds(d));
    }
    // The screen appends "更新" to the update time: every ranking, home list included, serves the date.
    std::vector<std::string> uptimes;
    // Collects the date of all ten rankings; those of the home page are added below. A missing
    // field arrives as "?" and fails the search for "日" further down, so it cannot slip through.
    for (int id = 1; id <= 10; ++id) uptimes.push_back(str(data("/nimbus/rank?rankid=" + std::to_string(id)), "uptime"));
    rapidjson::Document home;
    // The body is a temporary, which is fine here: this form of Parse copies the strings into the
    // document.
    home.Parse(get(port_, "/nimbus/home").body.c_str());
    ASSERT_FALSE(home.HasParseError());
    for (const auto& r : home["data"]["rank"].GetArray()) uptimes.push_back(str(r, "uptime"));
    for (const auto& uptime : uptimes) {
        EXPECT_NE(uptime.find("日"), std::string::npos) << uptime;
        // If the service sent the word as well, the screen would show it twice, as in "更新更新".
        EXPECT_EQ(uptime.find("更新"), std::string::npos) << uptime;
    }

    // Topic 5 is the empty case: it must still match the schema and have a title. A missing list
    // would not pass for it, because size() then gives 99999 and not 0.
    const struct {
        int id;
        size_t entries;
    } topics[] = {{1, 8}, {2, 6}, {3, 3}, {4, 12}, {5, 0}};
    for (const auto& t : topics) {
        const rapidjson::Document d = data("/nimbus/zt?id=" + std::to_string(t.id));
        ASSERT_EQ(schemaError(d, kTopicData), "") << "topic " << t.id;
        EXPECT_EQ(size(d, "list"), t.entries) << "topic " << t.id;
        EXPECT_FALSE(str(d, "title").empty());
    }
}

}  // namespace
