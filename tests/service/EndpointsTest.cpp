// The endpoints of the content service, as a client sees them over HTTP.
#include "ReplySchema.h"
#include "ServiceHttp.h"

#include "content/ContentService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace service_test;

namespace {

// Runs one ContentService for the whole suite and sends real HTTP requests to it. The tests use
// reply() to fetch and parse in one step, then read the result code with error(). Because the
// service is shared, it is started before the first test and deleted after the last.
class EndpointsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service_ = new ContentService;
        port_ = service_->start(0);
        ASSERT_GT(port_, 0) << service_->lastError();
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }

    // The parsed reply of an endpoint; a failure is recorded when it is not 200 + prefix + JSON.
    static rapidjson::Document reply(const std::string& target) {
        // Failures are recorded with ADD_FAILURE, which does not stop the test, so a document is
        // returned in every case. The status is checked first, since a body is only worth parsing
        // when the request succeeded.
        rapidjson::Document doc;
        const HttpResult r = get(port_, target);
        std::string why;
        if (r.status != 200) {
            ADD_FAILURE() << target << ": status " << r.status << " (" << httplib::to_string(r.error) << ")";
        } else if (!parseReply(r.body, doc, why)) {
            ADD_FAILURE() << target << ": " << why;
        }
        // A failed request or parse may leave something other than an object. RapidJSON asserts
        // when HasMember is called on such a value, so an empty object takes its place and error()
        // then reports -999.
        if (!doc.IsObject()) doc.SetObject();
        return doc;
    }

    // Gives -999 when the member is missing or is not an integer, so a malformed reply matches
    // neither success (0) nor the expected codes 1 and 2.
    static int error(const rapidjson::Document& doc) {
        return doc.HasMember("error") && doc["error"].IsInt() ? doc["error"].GetInt() : -999;
    }

    static ContentService* service_;
    static int port_;
};

ContentService* EndpointsTest::service_ = nullptr;
int EndpointsTest::port_ = 0;

// These schemas describe the outer reply and point to the schema of its data. Only the address of
// the nested list is stored, so building them does not depend on that list being initialised
// first. The tag reply differs from the others in that its data is an array of objects.
const std::vector<Field> kTagsReply = {{"error", Kind::Int}, {"data", Kind::Objs, &kTagsData}};
const std::vector<Field> kVideosReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kVideosData}};
const std::vector<Field> kDetailReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kDetailData}};
const std::vector<Field> kRankReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kRankData}};
const std::vector<Field> kTopicReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kTopicData}};
const std::vector<Field> kFilterReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kFilterData}};
const std::vector<Field> kSearchReply = {{"error", Kind::Int}, {"data", Kind::Obj, &kSearchData}};

TEST_F(EndpointsTest, EveryEndpointAnswersThePrefixAndJsonOfItsSchema) {
    struct Case {
        std::string target;
        const std::vector<Field>* schema;
        const char* list;  // an array of the data that must not be empty; "" for data itself
    };
    const Case cases[] = {
        {"/nimbus/gettagbychannel?channelId=5", &kTagsReply, ""},
        {"/nimbus/getvideobytag?tagId=101&bgn=0&cnt=40", &kVideosReply, "list"},
        {"/nimbus/videoDetail?id=10001&cat=1&fp=sy", &kDetailReply, "sites"},
        {"/nimbus/rank?rankid=1", &kRankReply, "list"},
        {"/nimbus/zt?id=1", &kTopicReply, "list"},
        {"/nimbus/getFilterByChannel?channelId=5", &kFilterReply, "sort"},
        {"/nimbus/searchVideoByCat?cat=2&tag=&sort=&area=&year=&bgn=0&cnt=40", &kSearchReply, "list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const rapidjson::Document doc = reply(c.target);
        EXPECT_EQ(error(doc), 0);
        // This must be an ASSERT, because the lines below index into data and its list, which is
        // only valid once the schema has matched.
        ASSERT_EQ(schemaError(doc, *c.schema), "");
        const rapidjson::Value& data = doc["data"];
        // *c.list reads the first character of the name. For "" that is the terminating zero, so
        // the size of data itself is taken; for "list" it is the size of data["list"].
        EXPECT_GT((*c.list ? data[c.list] : data).Size(), 0u) << "an example reply should not be empty";
    }
}

TEST_F(EndpointsTest, HomeReplyIsPlainJsonWhosePictureAddressesNameTheAskedHost) {
    struct Case {
        std::string hostHeader;  // "" keeps the client's own
        std::string expectedBase;
    };
    // The base ends in a slash, so adding "img/" below gives a full address prefix.
    const std::string own = "http://127.0.0.1:" + std::to_string(port_) + "/";
    const Case cases[] = {{"", own},
                          {"tv.example:8123", "http://tv.example:8123/"},
                          {"[::1]:9000", "http://[::1]:9000/"},
                          // Anything that is not a plausible host falls back to the service's own address.
                          {"a\"b<script>", own}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostHeader);
        httplib::Headers headers;
        if (!c.hostHeader.empty()) headers.emplace("Host", c.hostHeader);
        const HttpResult r = get(port_, "/nimbus/home", headers);
        ASSERT_EQ(r.status, 200);
        // substr(0, 1) also works on an empty body, where it gives "" and the comparison fails
        // cleanly instead of reading past the end.
        ASSERT_EQ(r.body.substr(0, 1), "{") << "the home data carries no prefix";
        rapidjson::Document doc;
        doc.Parse(r.body.c_str());
        ASSERT_FALSE(doc.HasParseError());
        EXPECT_EQ(schemaError(doc, kHomeReply), "");
        std::vector<std::string> strings;
        collectStrings(doc, strings);
        int addresses = 0;
        // Picture addresses are found by their "/img/" part wherever they sit in the reply, and
        // each must then begin with the expected base. An address built from the wrong host is
        // therefore still picked up and reported.
        for (const auto& s : strings) {
            if (s.find("/img/") == std::string::npos) continue;
            ++addresses;
            EXPECT_EQ(s.rfind(c.expectedBase + "img/", 0), 0u) << s;
        }
        // At least 39 addresses are required, so the loop above cannot pass by finding none.
        EXPECT_GE(addresses, 12 + 12 + 12 + 3);  // covers, channel backgrounds and icons, ranking covers
    }
}

TEST_F(EndpointsTest, PagesAreWindowsOfTheWholeList) {
    // Find the tags by size through the endpoints, as a client would.
    std::map<int, int> tagBySize;  // count → tag id
    for (const char* channel : {"1", "4", "5"}) {
        const rapidjson::Document tags = reply(std::string("/nimbus/gettagbychannel?channelId=") + channel);
        for (const auto& t : tags["data"].GetArray()) {
            const int id = t["tagId"].GetInt();
            // With cnt=0 the reply still carries the tag's total but no videos, which is all that
            // is needed here.
            const rapidjson::Document page = reply("/nimbus/getvideobytag?tagId=" + std::to_string(id) + "&bgn=0&cnt=0");
            // emplace keeps the first tag found for a size, so later tags with the same total do
            // not replace it.
            tagBySize.emplace(page["data"]["count"].GetInt(), id);
        }
    }
    // Stops the test if a size is missing. Otherwise tagBySize[size] below would insert a tag id
    // of 0 and the requests would ask for the wrong tag.
    ASSERT_TRUE(tagBySize.count(95) && tagBySize.count(130) && tagBySize.count(0)) << "tags of 95, 130 and 0 videos";

    struct Case {
        int size, bgn, cnt, expected;
    };
    // The expected length is the smallest of cnt, 100 and what remains after bgn. For 130 videos,
    // bgn=120 leaves 10, and cnt=500 is held to 100. A window that starts at or past the end is
    // empty but is still a normal reply with the full count.
    const Case cases[] = {{95, 0, 40, 40},  {95, 40, 40, 40},  {95, 80, 40, 15},   {95, 95, 40, 0}, {95, 1000, 40, 0},
                          {95, 90, 0, 0},   {130, 120, 40, 10}, {130, 0, 500, 100}, {0, 0, 40, 0},  {0, 40, 40, 0}};
    for (const Case& c : cases) {
        const std::string target = "/nimbus/getvideobytag?tagId=" + std::to_string(tagBySize[c.size]) +
                                   "&bgn=" + std::to_string(c.bgn) + "&cnt=" + std::to_string(c.cnt);
        SCOPED_TRACE(target);
        const rapidjson::Document doc = reply(target);
        EXPECT_EQ(doc["data"]["count"].GetInt(), c.size) << "count is the tag's total, whatever the window";
        EXPECT_EQ(int(doc["data"]["list"].Size()), c.expected);
    }

    // Three pages of 40 hold the 95 videos once each, in the order of one big page.
    std::vector<std::string> paged, whole;
    for (int bgn : {0, 40, 80}) {
        const rapidjson::Document doc = reply("/nimbus/getvideobytag?tagId=" + std::to_string(tagBySize[95]) +
                                              "&bgn=" + std::to_string(bgn) + "&cnt=40");
        for (const auto& v : doc["data"]["list"].GetArray()) paged.push_back(v["id"].GetString());
    }
    // bgn is left out here and the result must still start at the first video. cnt=100 is the
    // largest page and covers all 95.
    const rapidjson::Document all = reply("/nimbus/getvideobytag?tagId=" + std::to_string(tagBySize[95]) + "&cnt=100");
    for (const auto& v : all["data"]["list"].GetArray()) whole.push_back(v["id"].GetString());
    EXPECT_EQ(paged, whole);
    // The comparison above would also hold if both lists repeated the same video, so the number of
    // distinct ids is checked separately.
    EXPECT_EQ(std::set<std::string>(paged.begin(), paged.end()).size(), 95u);
}

TEST_F(EndpointsTest, BadQueryValuesAnswerAReplyWithAnError) {
    struct Case {
        const char* target;
        int error;  // 1: missing or malformed parameter, 2: nothing of that id
    };
    // Code 1 is for values that do not parse or are out of range, and code 2 is for well-formed
    // ids that match nothing. %2B is an encoded plus sign, so an explicit sign is refused, and
    // 2147483648 is one more than a 32-bit signed integer can hold. An absent channelId gives 1
    // while an empty one gives 2 for gettagbychannel, and a channelId of -1 counts as well-formed
    // for getFilterByChannel.
    const Case cases[] = {
        {"/nimbus/getvideobytag", 1},
        {"/nimbus/getvideobytag?tagId=abc&bgn=0&cnt=40", 1},
        {"/nimbus/getvideobytag?tagId=%2B101", 1},
        {"/nimbus/getvideobytag?tagId=101&bgn=-1&cnt=40", 1},
        {"/nimbus/getvideobytag?tagId=101&bgn=x&cnt=40", 1},
        {"/nimbus/getvideobytag?tagId=101&bgn=0&cnt=-5", 1},
        {"/nimbus/getvideobytag?tagId=2147483648", 1},
        {"/nimbus/getvideobytag?tagId=99999&bgn=0&cnt=40", 2},
        {"/nimbus/gettagbychannel", 1},
        {"/nimbus/gettagbychannel?channelId=", 2},
        {"/nimbus/gettagbychannel?channelId=999", 2},
        {"/nimbus/videoDetail?cat=1&fp=sy", 1},
        {"/nimbus/videoDetail?id=10001&cat=x&fp=sy", 1},
        {"/nimbus/videoDetail?id=nope&cat=1&fp=sy", 2},
        {"/nimbus/rank", 1},
        {"/nimbus/rank?rankid=1.5", 1},
        {"/nimbus/rank?rankid=99", 2},
        {"/nimbus/zt?id=abc", 1},
        {"/nimbus/zt?id=99", 2},
        {"/nimbus/getFilterByChannel?channelId=%E4%BA%94", 1},
        {"/nimbus/getFilterByChannel?channelId=-1", 2},
        {"/nimbus/searchVideoByCat?tag=&sort=&area=&year=&bgn=0&cnt=40", 1},
        {"/nimbus/searchVideoByCat?cat=2&tag=&sort=bogus&area=&year=&bgn=0&cnt=40", 1},
        {"/nimbus/searchVideoByCat?cat=2&tag=&sort=&area=&year=&bgn=-40&cnt=40", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // reply() also demands status 200 and a parsable body, so these errors travel inside an
        // ordinary reply and not as an HTTP error status.
        const rapidjson::Document doc = reply(c.target);
        EXPECT_EQ(error(doc), c.error);
        EXPECT_TRUE(doc.HasMember("msg") && doc["msg"].IsString());
        EXPECT_FALSE(doc.HasMember("data"));
    }
}

TEST_F(EndpointsTest, UnknownPathsAnswer404) {
    // The targets include ids that do not exist, a known poster with another extension or an extra
    // segment, a path with "..", and a catalogue file asked for by name.
    for (const char* target : {"/", "/nimbus", "/nimbus/nothing", "/nimbus/rank/1", "/img/poster/99999.jpg",
                               "/img/poster/10001.gif", "/img/poster/10001.jpg/x", "/img/../service/catalogue/home.json",
                               "/play/99999.m3u8", "/play/", "/catalogue/videos.json"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(get(port_, target).status, 404);
    }
}

TEST_F(EndpointsTest, SearchChoicesNarrowTheCategory) {
    // What the cat-2 channels' filters offer, from the filter replies themselves.
    std::set<std::string> offeredAreas;
    // Starts above any real year so that the first year offered replaces it.
    int earliestYear = 9999;
    for (const char* channel : {"5", "65", "66"}) {
        const rapidjson::Document f = reply(std::string("/nimbus/getFilterByChannel?channelId=") + channel);
        // An entry has the form label_value, and the part after the first underscore is kept.
        // Without an underscore, find gives npos, npos + 1 wraps to 0, and the whole text is used.
        for (const auto& e : f["data"]["area"].GetArray()) offeredAreas.insert(std::string(e.GetString()).substr(std::string(e.GetString()).find('_') + 1));
        for (const auto& e : f["data"]["year"].GetArray()) {
            // atoi gives 0 for an entry whose value is not a number, and the check below skips it.
            // Otherwise such an entry would pull the earliest year down to 0.
            const int y = std::atoi(std::string(e.GetString()).substr(std::string(e.GetString()).find('_') + 1).c_str());
            if (y > 0) earliestYear = std::min(earliestYear, y);
        }
    }
    // tag and area are encoded because they can hold Chinese text, while sort and year are plain
    // ASCII here. Each search asks for the first 100 matches, so the checks on list entries cover
    // that page and count covers the total.
    auto search = [&](const std::string& tag, const std::string& sort, const std::string& area, const std::string& year) {
        return reply("/nimbus/searchVideoByCat?cat=2&tag=" + encode(tag) + "&sort=" + sort + "&area=" + encode(area) +
                     "&year=" + year + "&bgn=0&cnt=100");
    };
    const int everything = search("", "", "", "")["data"]["count"].GetInt();
    ASSERT_GT(everything, 130);

    const rapidjson::Document us = search("", "", "美国", "");
    ASSERT_GT(us["data"]["count"].GetInt(), 0);
    // A count equal to the unfiltered one would mean that the area was ignored, so it must be
    // strictly smaller.
    EXPECT_LT(us["data"]["count"].GetInt(), everything);
    // A video can have several areas, so it is enough that the requested one is among them.
    for (const auto& v : us["data"]["list"].GetArray()) {
        std::vector<std::string> areas;
        collectStrings(v["area"], areas);
        EXPECT_NE(std::find(areas.begin(), areas.end(), "美国"), areas.end()) << v["title"].GetString();
    }

    // The value "other" selects videos outside the offered areas. No area of a returned video may
    // appear in the set collected from the three channels, so a video with one offered and one
    // unoffered area would fail.
    const rapidjson::Document otherArea = search("", "", "other", "");
    ASSERT_GT(otherArea["data"]["count"].GetInt(), 0) << "the catalogue should hold videos of areas no filter offers";
    for (const auto& v : otherArea["data"]["list"].GetArray())
        for (const auto& a : v["area"].GetArray()) EXPECT_EQ(offeredAreas.count(a.GetString()), 0u) << a.GetString();

    // lt_year must return only videos from before the earliest year offered by any of the three
    // channels. If that year were 2000, a video from 2000 itself would fail.
    const rapidjson::Document older = search("", "", "", "lt_year");
    ASSERT_GT(older["data"]["count"].GetInt(), 0);
    for (const auto& v : older["data"]["list"].GetArray()) EXPECT_LT(std::atoi(v["year"].GetString()), earliestYear);

    const rapidjson::Document scifi = search("科幻", "", "", "");
    ASSERT_GT(scifi["data"]["count"].GetInt(), 0);
    for (const auto& v : scifi["data"]["list"].GetArray()) {
        // The genres are read from each video's detail reply, so this check makes one further
        // request per video found.
        const rapidjson::Document detail = reply(std::string("/nimbus/videoDetail?id=") + v["id"].GetString() + "&cat=2&fp=sy");
        std::vector<std::string> genres;
        collectStrings(detail["data"]["moviecat"], genres);
        EXPECT_NE(std::find(genres.begin(), genres.end(), "科幻"), genres.end()) << v["title"].GetString();
    }

    // Orders: newest first, best first.
    const rapidjson::Document newest = search("", "time_desc", "", "");
    const rapidjson::Document best = search("", "score_desc", "", "");
    // One loop checks both orders up to the length of the newest list. Both searches use the same
    // filters and differ only in sort, so the two pages have the same length. Neighbours may be
    // equal, since videos can share a year or a score. Starting at 1 keeps i - 1 valid, and an
    // empty list skips the loop.
    for (rapidjson::SizeType i = 1; i < newest["data"]["list"].Size(); ++i) {
        EXPECT_GE(std::atoi(newest["data"]["list"][i - 1]["year"].GetString()), std::atoi(newest["data"]["list"][i]["year"].GetString()));
        EXPECT_GE(std::atof(best["data"]["list"][i - 1]["score"].GetString()), std::atof(best["data"]["list"][i]["score"].GetString()));
    }

    // A category nothing belongs to is an empty search, not an error.
    const rapidjson::Document none = reply("/nimbus/searchVideoByCat?cat=999&tag=&sort=&area=&year=&bgn=0&cnt=40");
    EXPECT_EQ(error(none), 0);
    EXPECT_EQ(none["data"]["count"].GetInt(), 0);
    EXPECT_EQ(none["data"]["list"].Size(), 0u);
}

}  // namespace
