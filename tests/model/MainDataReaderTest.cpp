/*
 * Checks how a home reply becomes a MainData record with its switch and its recommendation,
 * channel and rank lists. Most tests parse a text, adopt the returned root so that it is released
 * at the end, and compare the getters with the values in the reply. Absent fields and fields of
 * the wrong type must give the same defaults, while a nonzero "error" or unparsable text gives no
 * record. The last test covers ownership: the root holds its elements, and an element lives on
 * only if someone else holds a reference when the root goes.
 */
#include "model/MainDataReader.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/ReaderTestSupport.h"

using engine::adoptRef;
using reader_test::LogCapture;
using reader_test::reply;

namespace {

// The gaps are deliberate: an empty object, a channel without isMini and a rank without id or
// uptime let one reply cover both values and defaults. The tests refer to elements by index, so
// their order matters.
const char* const kHome = R"({"error":0,"data":{
  "switch":"1",
  "recom":[
    {"id":"v100","cat":2,"title":"长河","cover":"http://img/r1.jpg","desc":"第一","flag":1},
    {"id":"12","title":"专题","flag":3},
    {}
  ],
  "channellist":[
    {"channelId":"c1","isMini":0,"channelName":"电影","background":"http://img/b1.png","icon":"http://img/i1.png"},
    {"channelId":"c2","isMini":1,"channelName":"短视频"},
    {"channelId":"c3","channelName":"综艺"}
  ],
  "rank":[
    {"id":4,"name":"热播榜","cover":"http://img/k4.jpg","uptime":"今天"},
    {"name":"新片榜","cover":"http://img/k5.jpg"}
  ]}})";

TEST(MainDataReaderTest, ReadsEveryListInReplyOrder) {
    // Must exist before the parse, since the rank lines checked at the end are logged while
    // reading.
    LogCapture log;
    auto data = adoptRef(MainDataReader::paserJson(kHome));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getLiveSwitch(), 1);

    auto recommend = data->getRecommend();
    ASSERT_EQ(recommend.size(), 3u);
    EXPECT_EQ(recommend.at(0)->getId(), "v100");
    EXPECT_EQ(recommend.at(0)->getCat(), 2);
    EXPECT_EQ(recommend.at(0)->getTitle(), "长河");
    EXPECT_EQ(recommend.at(0)->getCover(), "http://img/r1.jpg");
    EXPECT_EQ(recommend.at(0)->getDesc(), "第一");
    EXPECT_EQ(recommend.at(0)->getFlag(), 1);
    EXPECT_EQ(recommend.at(1)->getId(), "12");
    EXPECT_EQ(recommend.at(1)->getCat(), -1);  // missing "cat"
    EXPECT_EQ(recommend.at(1)->getFlag(), 3);
    // The empty object still counts as a record, with a default in each field.
    EXPECT_EQ(recommend.at(2)->getFlag(), -1);
    EXPECT_EQ(recommend.at(2)->getTitle(), "");

    auto channels = data->getChannels();
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels.at(0)->getChannelId(), "c1");
    // An explicit 0 has to stay distinct from the −1 that stands for a missing isMini.
    EXPECT_EQ(channels.at(0)->getIsMini(), 0);
    EXPECT_EQ(channels.at(0)->getChannelName(), "电影");
    EXPECT_EQ(channels.at(0)->getBackground(), "http://img/b1.png");
    EXPECT_EQ(channels.at(0)->getIcon(), "http://img/i1.png");
    EXPECT_EQ(channels.at(1)->getIsMini(), 1);
    EXPECT_EQ(channels.at(2)->getChannelName(), "综艺");  // the third element is the third channel
    EXPECT_EQ(channels.at(2)->getIsMini(), -1);

    auto rank = data->getRank();
    ASSERT_EQ(rank.size(), 2u);
    EXPECT_EQ(rank.at(0)->getId(), 4);
    EXPECT_EQ(rank.at(0)->getName(), "热播榜");
    EXPECT_EQ(rank.at(0)->getUptime(), "今天");
    EXPECT_EQ(rank.at(1)->getId(), 0);  // missing "id"
    EXPECT_EQ(rank.at(1)->getUptime(), "");

    // Positions belong to the home screen, never to the reply.
    for (auto* r : recommend) EXPECT_EQ(r->getPosition(), 0);
    for (auto* c : channels) EXPECT_EQ(c->getPosition(), 0);

    // Reading logs one line per rank element with its cover, in reply order.
    EXPECT_EQ(log.startingWith("rank = "),
              (std::vector<std::string>{"rank = http://img/k4.jpg", "rank = http://img/k5.jpg"}));
}

TEST(MainDataReaderTest, EmptyDataGivesDefaults) {
    auto data = adoptRef(MainDataReader::paserJson(R"({"error":0,"data":{}})"));
    ASSERT_NE(data, nullptr);
    // A missing switch reads as 0, not as the −1 used for a missing cat, flag or isMini.
    EXPECT_EQ(data->getLiveSwitch(), 0);
    EXPECT_TRUE(data->getRecommend().empty());
    EXPECT_TRUE(data->getChannels().empty());
    EXPECT_TRUE(data->getRank().empty());
}

TEST(MainDataReaderTest, RejectedReplies) {
    // The data is well formed here, so only the error value can be the cause of the null.
    EXPECT_EQ(MainDataReader::paserJson(R"({"error":1,"data":{"switch":"1"}})"), nullptr);
    // The home data has no prefix: a reply that still carries one does not parse.
    EXPECT_EQ(MainDataReader::paserJson(std::string(32, 'x') + R"({"error":0,"data":{}})"), nullptr);
}

TEST(MainDataReaderTest, SwitchIsReadAsText) {
    // Each text is pasted in unquoted as the JSON value, so the quotes in it decide between string
    // and number. Strings give their leading integer, "2x" being 2 and "abc" 0, and a number too
    // large for int stops at INT_MAX.
    const std::pair<const char*, int> cases[] = {
        {R"("1")", 1}, {R"("0")", 0}, {R"("abc")", 0}, {R"("")", 0}, {R"("2x")", 2}, {R"("-1")", -1},
        {R"("99999999999")", INT_MAX},
        {"1", 0},  // an integer is not the text the key holds: the default ""
        {"null", 0}, {"[\"1\"]", 0},
    };
    for (const auto& c : cases) {
        auto data = adoptRef(MainDataReader::paserJson(reply(std::string(R"({"switch":)") + c.first + "}")));
        ASSERT_NE(data, nullptr) << c.first;
        EXPECT_EQ(data->getLiveSwitch(), c.second) << c.first;
    }
}

TEST(MainDataReaderTest, WrongTypesFallBackToDefaults) {
    // An object in place of the list gives an empty list; it is not taken for a single record.
    auto data = adoptRef(MainDataReader::paserJson(reply(R"({
        "recom":{"id":"x"},
        "channellist":[7,{"channelId":5,"isMini":"1","channelName":["a"]}],
        "rank":[{"id":"4","name":4,"cover":null}]})")));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->getRecommend().empty());
    auto channels = data->getChannels();
    ASSERT_EQ(channels.size(), 1u);  // the 7 is no record
    EXPECT_EQ(channels.at(0)->getChannelId(), "");
    // The string "1" is not converted to a number, in contrast to the switch, which is expected as
    // text.
    EXPECT_EQ(channels.at(0)->getIsMini(), -1);
    EXPECT_EQ(channels.at(0)->getChannelName(), "");
    auto rank = data->getRank();
    ASSERT_EQ(rank.size(), 1u);
    // The same rule from both sides: id is "4" where a number is wanted, and name is 4 where text
    // is wanted.
    EXPECT_EQ(rank.at(0)->getId(), 0);
    EXPECT_EQ(rank.at(0)->getName(), "");
    EXPECT_EQ(rank.at(0)->getCover(), "");
}

TEST(MainDataReaderTest, RootHoldsTheOnlyReferenceToItsElements) {
    auto data = adoptRef(MainDataReader::paserJson(kHome));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getReferenceCount(), 1u);
    Channel* element = data->getChannels().at(0);
    // Fetching the element through the list must leave no extra reference behind.
    EXPECT_EQ(element->getReferenceCount(), 1u);
    // Constructed from the plain pointer, so it adds a reference of its own. adoptRef here would
    // claim the one that belongs to the root.
    engine::RefPtr<Channel> channel(element);  // a screen keeping one element alive past the root
    // Releases the root and with it the root's reference to the channel: the count goes from 2
    // back to 1, and the element stays readable.
    data = nullptr;
    EXPECT_EQ(channel->getReferenceCount(), 1u);
    EXPECT_EQ(channel->getChannelId(), "c1");
}

}  // namespace
