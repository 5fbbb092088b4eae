// The sample catalogue, crawled once through the endpoints, holds what every screen relies on.
#include "ReplySchema.h"
#include "ServiceHttp.h"

#include "content/ContentService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

using namespace service_test;

namespace {

// Cuts at the first underscore, so "Newest_a_b" gives "a_b". Without an underscore, find returns
// npos, adding 1 wraps to 0 and the whole entry comes back.
std::string valueOf(const std::string& entry) { return entry.substr(entry.find('_') + 1); }

// An empty string is not a number here. The plain range comparison also copes with the negative
// char values that UTF-8 text can produce, which isdigit does not accept.
bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One service and one crawl serve the whole suite. The crawl fills the static members, and the
// tests read them and call fetch, which answers from the cache or adds to it. The tests leave
// channels_ and videos_ unchanged, so they do not depend on the order they run in.
class CatalogueTest : public ::testing::Test {
protected:
    // count is the total the service reports and ids is what paging really returned; they are kept
    // apart so that a test can compare them.
    struct Tag {
        int id = 0, cat = 0, count = 0;
        std::vector<std::string> ids;
    };
    struct Channel {
        std::string id;
        int isMini = 0;
        std::vector<Tag> tags;
    };

    static void SetUpTestSuite() {
        service_ = new ContentService;
        port_ = service_->start(0);
        // A failed assertion returns from this function, so the crawl does not run without a port.
        ASSERT_GT(port_, 0) << service_->lastError();
        crawl();
    }
    // Clearing the caches matters when the suite is repeated in one process: old replies hold
    // addresses with the previous port. home_ needs no clearing because the next crawl parses into
    // it again.
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
        replies_.clear();
        channels_.clear();
        videos_.clear();
    }

    // Returns the parsed reply for a target, requesting it on first use. The reference stays valid
    // while later calls add replies, because std::map does not move its elements; crawl relies on
    // this when it walks one reply and fetches others. The key is the exact text, so the same
    // parameters in another order would be a second request.
    static const rapidjson::Document& fetch(const std::string& target) {
        auto it = replies_.find(target);
        if (it != replies_.end()) return it->second;
        rapidjson::Document doc;
        const HttpResult r = get(port_, target);
        std::string why;
        // The order matters: the body is parsed only after a good status, and "error" is looked up
        // only once it is known to exist.
        if (r.status != 200 || !parseReply(r.body, doc, why) || !doc.HasMember("error") || doc["error"] != 0) {
            ADD_FAILURE() << target << ": status " << r.status << " " << why << " " << r.body.substr(0, 120);
            // A failed reply is cached as an empty object, so callers can ask HasMember("data")
            // and the failure is reported once per target.
            doc.SetObject();
        }
        return replies_.emplace(target, std::move(doc)).first->second;
    }

    // emplace keeps the category from the first list that mentions an id. A later list that
    // disagrees does not replace it.
    static void noteVideos(const rapidjson::Value& list) {
        if (!list.IsArray()) return;
        for (const auto& v : list.GetArray())
            if (v.HasMember("id")) videos_.emplace(v["id"].GetString(), v["cat"].GetInt());
    }

    // Collects videos from the channels, rankings and recommendations first, because the closing
    // loop over details starts from what they put in videos_.
    static void crawl() {
        // This bypasses fetch, so the home reply is not in replies_ and a test that wants all
        // replies has to add home_ itself.
        const HttpResult home = get(port_, "/nimbus/home");
        home_.Parse(home.body.c_str());
        ASSERT_FALSE(home_.HasParseError());
        ASSERT_EQ(schemaError(home_, kHomeReply), "");
        const rapidjson::Value& data = home_["data"];
        for (const auto& c : data["channellist"].GetArray()) {
            Channel channel{c["channelId"].GetString(), c["isMini"].GetInt(), {}};
            const auto& tags = fetch("/nimbus/gettagbychannel?channelId=" + channel.id);
            if (!tags.HasMember("data")) continue;
            for (const auto& t : tags["data"].GetArray()) {
                Tag tag{t["tagId"].GetInt(), t["cat"].GetInt(), 0, {}};
                // Pages of 40 until the reported count is covered. With 95 videos the offsets are
                // 0, 40 and 80, and it stops as 80 + 40 >= 95. An empty tag still takes one
                // request, which is how its count of 0 is learned.
                for (int bgn = 0;; bgn += 40) {
                    const auto& page = fetch("/nimbus/getvideobytag?tagId=" + std::to_string(tag.id) +
                                             "&bgn=" + std::to_string(bgn) + "&cnt=40");
                    // A failed page gives no count to stop at, so the loop has to end here.
                    if (!page.HasMember("data")) break;
                    tag.count = page["data"]["count"].GetInt();
                    for (const auto& v : page["data"]["list"].GetArray()) tag.ids.push_back(v["id"].GetString());
                    noteVideos(page["data"]["list"]);
                    if (bgn + 40 >= tag.count) break;
                }
                channel.tags.push_back(tag);
            }
            const auto& filter = fetch("/nimbus/getFilterByChannel?channelId=" + channel.id);
            // The category comes from the first tag, so a channel without tags cannot be searched.
            if (!channel.tags.empty() && filter.HasMember("data"))
                noteVideos(fetch("/nimbus/searchVideoByCat?cat=" + std::to_string(channel.tags[0].cat) +
                                 "&tag=&sort=&area=&year=&bgn=0&cnt=100")["data"]["list"]);
            channels_.push_back(channel);
        }
        for (const auto& r : data["rank"].GetArray())
            noteVideos(fetch("/nimbus/rank?rankid=" + std::to_string(r["id"].GetInt()))["data"]["list"]);
        for (const auto& r : data["recom"].GetArray()) {
            // With flag 1 the tile's id is a video and its category stands beside it. With flag 3
            // the id is a topic, whose own list has to be fetched to reach its videos.
            if (r["flag"].GetInt() == 1) videos_.emplace(r["id"].GetString(), r["cat"].GetInt());
            if (r["flag"].GetInt() == 3) noteVideos(fetch(std::string("/nimbus/zt?id=") + r["id"].GetString())["data"]["list"]);
        }
        // Every video seen anywhere, and every related video of theirs, has a detail.
        std::set<std::string> done;
        // Ids enter done only from videos_, so equal sizes mean that all have been visited. If A
        // and B are known and A's detail relates to C, the first pass ends with 2 done of 3 and a
        // second pass fetches C.
        while (done.size() < videos_.size()) {
            // noteVideos adds to videos_ during the pass; the copy limits the pass to the ids
            // known when it began.
            const std::map<std::string, int> snapshot = videos_;
            for (const auto& [id, cat] : snapshot) {
                if (!done.insert(id).second) continue;
                const auto& detail = fetch(detailTarget(id, cat));
                if (detail.HasMember("data")) noteVideos(detail["data"]["extData"]);
            }
        }
    }

    // The crawl and the tests build detail requests here, so their texts match and the tests find
    // the cached reply.
    static std::string detailTarget(const std::string& id, int cat) {
        return "/nimbus/videoDetail?id=" + id + "&cat=" + std::to_string(cat) + "&fp=sy";
    }

    // The members are static because GoogleTest creates a new fixture object for each test and the
    // suite set-up runs without one.
    static ContentService* service_;
    static int port_;
    static rapidjson::Document home_;
    static std::map<std::string, rapidjson::Document> replies_;
    static std::vector<Channel> channels_;
    static std::map<std::string, int> videos_;  // id → cat as lists give it
};

ContentService* CatalogueTest::service_ = nullptr;
int CatalogueTest::port_ = 0;
rapidjson::Document CatalogueTest::home_;
std::map<std::string, rapidjson::Document> CatalogueTest::replies_;
std::vector<CatalogueTest::Channel> CatalogueTest::channels_;
std::map<std::string, int> CatalogueTest::videos_;

TEST_F(CatalogueTest, ChannelsAndTagsGiveEveryScreenItsCases) {
    ASSERT_GE(channels_.size(), 12u) << "the home screen has twelve channel tiles";
    std::map<std::string, const Channel*> byId;
    // The pointers stay good because channels_ no longer grows once the crawl is over.
    for (const auto& c : channels_) byId[c.id] = &c;
    // The filter screen arranges its rows differently for these channels (5 together with category 2).
    for (const char* id : {"5", "65", "66", "74"}) ASSERT_TRUE(byId.count(id)) << "channel " << id;
    // operator[] would insert a null pointer for an absent channel; the assertion above rules that
    // out.
    EXPECT_EQ(byId["5"]->tags.front().cat, 2);

    std::set<int> sizes;
    int shortChannels = 0;
    for (const auto& c : channels_) {
        SCOPED_TRACE("channel " + c.id);
        EXPECT_GE(c.tags.size(), 3u);
        EXPECT_LE(c.tags.size(), 8u);
        shortChannels += c.isMini == 1;
        for (const auto& t : c.tags) {
            EXPECT_EQ(t.cat, c.tags.front().cat) << "a channel's tags share its category";
            // Catches pages that overlap, leave gaps or stop early, since the collected ids would
            // then differ in number from the reported count.
            EXPECT_EQ(int(t.ids.size()), t.count) << "paging through tag " << t.id << " yields its count";
            sizes.insert(t.count);
        }
    }
    EXPECT_GE(shortChannels, 2);
    // With pages of 40, these sizes end on a partly filled page (95 leaves 15, 130 leaves 10) or
    // have nothing to show.
    for (int size : {95, 130, 0}) EXPECT_TRUE(sizes.count(size)) << "a tag of " << size << " videos";
}

TEST_F(CatalogueTest, VideosOfEveryKindCarryTheFieldsTheirCellsShow) {
    bool finishedSeries = false, runningSeries = false, dated = false, animation = false, unrated = false;
    int shorts = 0;
    // Walks the cached tag pages instead of requesting them, so it covers the pages the crawl
    // read. rfind with position 0 tests for a prefix.
    for (const auto& [target, doc] : replies_) {
        if (target.rfind("/nimbus/getvideobytag", 0) != 0 || !doc.HasMember("data")) continue;
        const bool mini = doc["data"]["isMini"].GetInt() == 1;
        for (const auto& v : doc["data"]["list"].GetArray()) {
            const int cat = v["cat"].GetInt();
            const std::string upinfo = v["upinfo"].GetString(), score = v["score"].GetString();
            SCOPED_TRACE(v["id"].GetString());
            // The mini flag belongs to the whole page. Its videos are checked for playback fields
            // and skip the category rules below.
            if (mini) {
                ++shorts;
                EXPECT_GT(v["duration"].GetInt(), 0);
                EXPECT_NE(std::string(v["link"].GetString()), "");
                EXPECT_NE(std::string(v["xstmExt"].GetString()), "");
                EXPECT_NE(std::string(v["desc"].GetString()), "");
                continue;
            }
            if (cat == 1) {
                EXPECT_FALSE(score.empty()) << "films show their score";
            }
            // The conditional picks which of the two flags is set, so both a finished and a
            // running series must turn up.
            if (cat == 2) (v["finish"].GetInt() == 1 ? finishedSeries : runningSeries) = true;
            if (cat == 2 || cat == 4) {
                EXPECT_TRUE(allDigits(upinfo)) << "episode count: " << upinfo;
            }
            // Variety shows count issues by date: "更新至20261219期".
            if (cat == 3) {
                EXPECT_TRUE(allDigits(upinfo) && upinfo.size() == 8) << upinfo;
                dated = true;
            }
            animation = animation || cat == 4;
            unrated = unrated || score == "0";
        }
    }
    EXPECT_TRUE(finishedSeries && runningSeries && dated && animation && unrated);
    EXPECT_GT(shorts, 40);
}

TEST_F(CatalogueTest, RankingsTopicsAndRecommendationsFillTheHomeScreen) {
    const rapidjson::Value& data = home_["data"];
    ASSERT_EQ(data["recom"].Size(), 12u) << "nine are shown, 10-12 exist but are not";
    ASSERT_GE(data["rank"].Size(), 3u);
    // One side is a std::string so that the texts are compared and not two char pointers.
    EXPECT_EQ(data["switch"].GetString(), std::string("1"));

    std::set<int> rankCats;
    for (const auto& r : data["rank"].GetArray()) {
        const auto& rank = fetch("/nimbus/rank?rankid=" + std::to_string(r["id"].GetInt()));
        SCOPED_TRACE(r["name"].GetString());
        ASSERT_EQ(schemaError(rank["data"], kRankData), "");
        EXPECT_GE(rank["data"]["list"].Size(), 10u);
        rankCats.insert(rank["data"]["cat"].GetInt());
        // Rankings give the channel as a number while the channel list holds it as text, so it is
        // converted before the search.
        const std::string channel = std::to_string(rank["data"]["channelId"].GetInt());
        EXPECT_TRUE(std::any_of(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == channel; }))
            << "the ranking's channel tile opens channel " << channel;
    }
    EXPECT_GE(rankCats.size(), 3u) << "rankings of different categories";

    int topics = 0, details = 0;
    for (const auto& r : data["recom"].GetArray()) {
        const std::string id = r["id"].GetString();
        SCOPED_TRACE("recommendation " + id);
        if (r["flag"].GetInt() == 3) {
            ASSERT_TRUE(allDigits(id)) << "a topic tile's id is the topic number";
            const auto& topic = fetch("/nimbus/zt?id=" + id);
            EXPECT_EQ(schemaError(topic["data"], kTopicData), "");
            EXPECT_GT(topic["data"]["list"].Size(), 3u);
            ++topics;
        } else if (r["flag"].GetInt() == 1) {
            const auto& detail = fetch(detailTarget(id, r["cat"].GetInt()));
            EXPECT_EQ(detail["data"]["cat"].GetInt(), r["cat"].GetInt());
            ++details;
        }
    }
    EXPECT_EQ(topics, 2);
    EXPECT_GE(details, 7);
}

// Checks the detail of each video the crawl found, then requires that each special case occurs at
// least once. The counters matter as much as the field checks: a catalogue without, say, a film
// that has no sources would leave that screen state untested.
TEST_F(CatalogueTest, EveryVideoHasADetailAndTheDetailScreenMeetsItsCorners) {
    ASSERT_GT(videos_.size(), 500u);
    int yunpan = 0, vipWithYunpan = 0, vipWithout = 0, multiQuality = 0, filmWithoutSites = 0, noRelated = 0,
        bareSite = 0;
    for (const auto& [id, cat] : videos_) {
        // The crawl has already fetched these targets, so this reads the cache and a failed one is
        // skipped here.
        const auto& doc = fetch(detailTarget(id, cat));
        if (!doc.HasMember("data")) continue;
        const rapidjson::Value& d = doc["data"];
        SCOPED_TRACE("video " + id);
        ASSERT_EQ(schemaError(d, kDetailData), "");
        EXPECT_EQ(d["id"].GetString(), id);
        EXPECT_EQ(d["cat"].GetInt(), cat) << "lists and detail agree on the category";
        bool cloud = false;
        for (const auto& s : d["sites"].GetArray()) {
            if (s["site"] == "yunpan") cloud = true;
            if (!s.HasMember("quality")) {
                // Counts a source without qualities only when it is not yunpan, since that one is
                // counted on its own as cloud.
                bareSite += s["site"] != "yunpan";
                continue;
            }
            for (const auto& q : s["quality"].GetArray()) {
                EXPECT_TRUE(q.HasMember("name") && q["name"].IsString() && q.HasMember("key") && q["key"].IsString() &&
                            q.HasMember("default") && q["default"].IsInt());
            }
            // This counts sources, not videos: one video with two such sources adds 2.
            multiQuality += s["quality"].Size() >= 2;
        }
        yunpan += cloud;
        // vip is the text "true" and not a JSON boolean. The conditional chooses the counter to
        // raise.
        if (d["vip"] == "true") (cloud ? vipWithYunpan : vipWithout)++;
        filmWithoutSites += cat == 1 && d["sites"].Empty();
        noRelated += d["extData"].Empty();
    }
    EXPECT_GT(yunpan, 0);
    EXPECT_GT(vipWithYunpan, 0) << "vip and playable through the cloud disk";
    EXPECT_GT(vipWithout, 0) << "vip and not playable";
    EXPECT_GT(multiQuality, 0);
    EXPECT_GT(filmWithoutSites, 0);
    EXPECT_GT(noRelated, 0);
    EXPECT_GT(bareSite, 0) << "a source that lists no quality";
}

TEST_F(CatalogueTest, EveryChannelOffersFilterChoicesThatSearchUnderstands) {
    for (const auto& c : channels_) {
        SCOPED_TRACE("channel " + c.id);
        const auto& f = fetch("/nimbus/getFilterByChannel?channelId=" + c.id);
        ASSERT_EQ(schemaError(f["data"], kFilterData), "");
        for (const char* group : {"sort", "cate", "area", "year"}) {
            std::vector<std::string> entries;
            collectStrings(f["data"][group], entries);
            ASSERT_FALSE(entries.empty()) << group;
            for (const auto& e : entries) EXPECT_NE(e.find('_'), std::string::npos) << "label_value: " << e;
            // Sort entries have no "all" or "other" around them. Each is sent to the search
            // instead, where an unfiltered query must still find videos.
            if (std::string(group) == "sort") {
                for (const auto& e : entries) {
                    const auto& found = fetch("/nimbus/searchVideoByCat?cat=" + std::to_string(c.tags[0].cat) +
                                              "&tag=&sort=" + encode(valueOf(e)) + "&area=&year=&bgn=0&cnt=40");
                    EXPECT_GT(found["data"]["count"].GetInt(), 0) << e;
                }
                continue;
            }
            EXPECT_EQ(valueOf(entries.front()), "all") << group;
            EXPECT_EQ(valueOf(entries.back()), "other") << group;
        }
    }
    // The filter screen's first search of channel 65 asks for area 美国.
    const auto& us = fetch("/nimbus/searchVideoByCat?cat=2&tag=&sort=&area=" + encode("美国") + "&year=&bgn=0&cnt=40");
    EXPECT_GT(us["data"]["count"].GetInt(), 0);
}

TEST_F(CatalogueTest, EveryPictureAndPlayAddressInAnyReplyIsServed) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    // The set drops repeats, so a picture used in many replies is requested once.
    std::set<std::string> addresses;
    std::vector<std::string> strings;
    collectStrings(home_, strings);
    // Holds the crawl's replies and whatever tests that ran earlier added, so a test run alone
    // still sees the full crawl.
    for (const auto& [target, doc] : replies_) collectStrings(doc, strings);
    for (const auto& s : strings)
        if (s.rfind("http", 0) == 0) addresses.insert(s);
    int pictures = 0, plays = 0;
    // One kept-alive connection carries the many hundred requests, instead of opening a new one
    // for each.
    httplib::Client client("127.0.0.1", port_);
    client.set_keep_alive(true);
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // The slash after the port stops a longer port from matching: with port 4567, an address
        // on 45671 is not accepted. It also ensures that cutting off base below leaves a path that
        // starts with a slash.
        ASSERT_EQ(address.rfind(base + "/", 0), 0u) << "addresses point at the service that answered";
        const HttpResult r = get(client, address.substr(base.size()));
        ASSERT_EQ(r.status, 200);
        if (address.find("/img/") != std::string::npos) {
            ++pictures;
            // The type is judged by the leading bytes, not by the file name: FF D8 FF opens a JPEG
            // and the eight-byte signature a PNG.
            const bool jpeg = r.body.size() > 3 && r.body.compare(0, 3, "\xFF\xD8\xFF") == 0;
            const bool png = r.body.size() > 8 && r.body.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
            // A JPEG must be sent as image/jpeg. Anything else must carry the PNG signature and be
            // sent as image/png, so an unknown format fails whatever type it claims.
            EXPECT_TRUE(jpeg ? r.contentType == "image/jpeg" : png && r.contentType == "image/png") << r.contentType;
        } else {
            ++plays;
        }
    }
    EXPECT_GT(pictures, 600);
    EXPECT_GT(plays, 600);
}

}  // namespace
