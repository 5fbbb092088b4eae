/*
 * Checks that RankDataReader fills the ranking's own fields and its entries, and that it logs the
 * number of entries. Replies are built with reply(), parsed under a LogCapture and adopted, so
 * that both the record and the log line of the same parse can be compared.
 */
#include "model/RankDataReader.h"

#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"

using engine::adoptRef;
using reader_test::LogCapture;
using reader_test::reply;

namespace {

TEST(RankDataReaderTest, ReadsRankingAndEntries) {
    LogCapture log;
    auto rank = adoptRef(RankDataReader::paserJson(reply(R"({
        "title":"热播榜","channelId":3,"cat":2,"cover":"http://img/k.jpg","uptime":"今日更新",
        "list":[{"id":"a","cat":2,"title":"一","cover":"http://img/a.jpg","score":"8.0","upinfo":"12","finish":1},
                {"id":"b"}]})")));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getTitle(), "热播榜");
    EXPECT_EQ(rank->getChannelId(), 3);
    EXPECT_EQ(rank->getCat(), 2);
    EXPECT_EQ(rank->getCover(), "http://img/k.jpg");
    EXPECT_EQ(rank->getUptime(), "今日更新");
    auto list = rank->getRankList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0)->getId(), "a");
    EXPECT_EQ(list.at(0)->getCat(), 2);
    EXPECT_EQ(list.at(0)->getTitle(), "一");
    EXPECT_EQ(list.at(0)->getCover(), "http://img/a.jpg");
    EXPECT_EQ(list.at(0)->getScore(), "8.0");
    EXPECT_EQ(list.at(0)->getUpinfo(), "12");
    EXPECT_EQ(list.at(0)->getFinish(), 1);
    // An absent "cat" is -1 in an entry, but 0 on the ranking itself, as the next test shows.
    EXPECT_EQ(list.at(1)->getCat(), -1);
    EXPECT_EQ(list.at(1)->getFinish(), 0);  // missing "finish"
    EXPECT_EQ(log.startingWith("video count = "), std::vector<std::string>{"video count = 2"});
}

TEST(RankDataReaderTest, NoListLogsMinusOneAndGivesNoEntries) {
    // A missing list and a list of the wrong type must look the same to the caller. The log still
    // tells them from an empty array's zero length by printing -1.
    for (const char* data : {"{}", R"({"list":"x"})"}) {
        // A new capture per pass keeps the first reply's line out of the second comparison.
        LogCapture log;
        auto rank = adoptRef(RankDataReader::paserJson(reply(data)));
        ASSERT_NE(rank, nullptr);
        EXPECT_TRUE(rank->getRankList().empty());
        EXPECT_EQ(rank->getChannelId(), 0);
        EXPECT_EQ(rank->getCat(), 0);
        EXPECT_EQ(log.startingWith("video count = "), std::vector<std::string>{"video count = -1"});
    }
}

}  // namespace
