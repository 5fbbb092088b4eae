/*
 * Checks that TopicDataReader reads a topic's title and its entries in reply order, and that it
 * logs how many entries the list has. Each test starts a LogCapture before parsing, then adopts
 * the record and compares both.
 */
#include "model/TopicDataReader.h"

#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"

using engine::adoptRef;
using reader_test::LogCapture;
using reader_test::reply;

namespace {

TEST(TopicDataReaderTest, ReadsTopicAndEntries) {
    LogCapture log;
    auto topic = adoptRef(TopicDataReader::paserJson(reply(R"({"title":"春节专题","list":[
        {"id":"t1","cat":1,"name":"团圆","intr":"一家人","img":"http://img/t1.jpg","score":"7.5"},
        {"id":"t2","name":"守岁"},
        {"id":"t3"}]})")));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->getTitle(), "春节专题");
    auto list = topic->getTopicList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0)->getId(), "t1");
    EXPECT_EQ(list.at(0)->getCat(), 1);
    EXPECT_EQ(list.at(0)->getName(), "团圆");
    EXPECT_EQ(list.at(0)->getIntr(), "一家人");
    EXPECT_EQ(list.at(0)->getImg(), "http://img/t1.jpg");
    EXPECT_EQ(list.at(0)->getScore(), "7.5");
    // The second and third entries leave out most keys, showing that a sparse entry neither ends
    // the list nor shifts the ones after it.
    EXPECT_EQ(list.at(1)->getName(), "守岁");
    EXPECT_EQ(list.at(1)->getCat(), -1);  // missing "cat"
    EXPECT_EQ(list.at(2)->getId(), "t3");
    EXPECT_EQ(log.startingWith("video count = "), std::vector<std::string>{"video count = 3"});
}

// The title is still read when the list is absent; -1 in the log marks a missing list.
TEST(TopicDataReaderTest, NoListLogsMinusOne) {
    LogCapture log;
    auto topic = adoptRef(TopicDataReader::paserJson(reply(R"({"title":"空"})")));
    ASSERT_NE(topic, nullptr);
    EXPECT_TRUE(topic->getTopicList().empty());
    EXPECT_EQ(log.startingWith("video count = "), std::vector<std::string>{"video count = -1"});
}

}  // namespace
