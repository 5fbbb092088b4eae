/*
 * Covers the two readers behind selection: one reads the lists of filter choices, the other a page
 * of matching videos. The filter tests compare whole string lists, since choices are passed on
 * unsplit. The video tests build pages with searchPage, join a second page onto the first through
 * addVideoList, and check that the logged number is the reply's total and not the page length.
 */
#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"
#include "model/SelectFilterDataReader.h"
#include "model/SelectVideoDataReader.h"

using engine::adoptRef;
using reader_test::LogCapture;
using reader_test::reply;

namespace {

using Strings = std::vector<std::string>;

// Choices stay whole, with the underscore in place. A value may be empty, as in "全部_", or hold
// further underscores, as in "内地_nei_di", so the reader must not cut them.
TEST(SelectFilterDataReaderTest, KeepsChoicesInLabelValueForm) {
    auto filter = adoptRef(SelectFilterDataReader::paserJson(reply(R"({
        "sort":["最新_time","最热_hot"],"cate":["全部_","爱情_aiqing"],
        "area":["全部_","内地_nei_di"],"year":["2024_2024","其他_lt_year"]})")));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->getSort(), (Strings{"最新_time", "最热_hot"}));
    EXPECT_EQ(filter->getCate(), (Strings{"全部_", "爱情_aiqing"}));
    EXPECT_EQ(filter->getArea(), (Strings{"全部_", "内地_nei_di"}));
    EXPECT_EQ(filter->getYear(), (Strings{"2024_2024", "其他_lt_year"}));
}

TEST(SelectFilterDataReaderTest, MissingOrOddListsAndElements) {
    auto filter = adoptRef(SelectFilterDataReader::paserJson(reply(R"({"sort":"a_b","cate":[1,"x_y",null]})")));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->getSort().empty());
    // Elements that are not text become empty strings instead of being dropped, which keeps the
    // positions: "x_y" stays at index 1.
    EXPECT_EQ(filter->getCate(), (Strings{"", "x_y", ""}));  // each element taken as a string
    EXPECT_TRUE(filter->getArea().empty());
    EXPECT_TRUE(filter->getYear().empty());
}

// Builds a reply with n entries whose ids run from s<first>. The count is written as given and is
// independent of n: searchPage(130, 40, 40) claims 130 matches but holds s40 to s79.
std::string searchPage(int count, int first, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        if (i) list += ",";
        list += R"({"id":"s)" + std::to_string(first + i) + R"("})";
    }
    return reply(R"({"count":)" + std::to_string(count) + R"(,"list":[)" + list + "]}");
}

TEST(SelectVideoDataReaderTest, CountIsTheTotalAndPagesAppend) {
    LogCapture log;
    auto data = adoptRef(SelectVideoDataReader::paserJson(searchPage(130, 0, 40)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCount(), 130);
    EXPECT_EQ(data->getVideoList().size(), 40u);
    EXPECT_EQ(log.startingWith("SelectVideoDataReader data="), Strings{"SelectVideoDataReader data=130"});

    auto next = adoptRef(SelectVideoDataReader::paserJson(searchPage(130, 40, 40)));
    ASSERT_NE(next, nullptr);
    data->addVideoList(next->getVideoList());
    // The list is fetched after the append because the getter returns a copy; one taken earlier
    // would still have 40 entries.
    auto list = data->getVideoList();
    ASSERT_EQ(list.size(), 80u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.at(i)->getId(), "s" + std::to_string(i));
}

TEST(SelectVideoDataReaderTest, ReadsEveryFieldOfAMatch) {
    // The second entry gives "area" as plain text instead of an array, which is read as no areas
    // at all.
    auto data = adoptRef(SelectVideoDataReader::paserJson(reply(R"({"count":2,"list":[
        {"id":"m1","cat":3,"title":"笑","cover":"http://img/m1.jpg","score":"6.1","year":"2020",
         "area":["内地","香港"],"upinfo":"20200101","finish":0},
        {"id":"m2","area":"内地"}]})")));
    ASSERT_NE(data, nullptr);
    auto list = data->getVideoList();
    ASSERT_EQ(list.size(), 2u);
    // The pointer is borrowed from the local list, which keeps the entry alive for the checks
    // below.
    const SelectVideoList* m = list.at(0);
    EXPECT_EQ(m->getId(), "m1");
    EXPECT_EQ(m->getCat(), 3);
    EXPECT_EQ(m->getTitle(), "笑");
    EXPECT_EQ(m->getCover(), "http://img/m1.jpg");
    EXPECT_EQ(m->getScore(), "6.1");
    EXPECT_EQ(m->getYear(), "2020");
    EXPECT_EQ(m->getArea(), (Strings{"内地", "香港"}));
    EXPECT_EQ(m->getUpinfo(), "20200101");
    EXPECT_EQ(m->getFinish(), 0);
    EXPECT_EQ(list.at(1)->getCat(), -1);
    EXPECT_EQ(list.at(1)->getFinish(), -1);
    EXPECT_TRUE(list.at(1)->getArea().empty());
}

TEST(SelectVideoDataReaderTest, NoListGivesCountAndNoEntries) {
    LogCapture log;
    auto data = adoptRef(SelectVideoDataReader::paserJson(reply(R"({"count":12})")));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCount(), 12);
    EXPECT_TRUE(data->getVideoList().empty());
    auto none = adoptRef(SelectVideoDataReader::paserJson(reply("{}")));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getCount(), -1);
    // One capture spans both parses, so the lines appear in call order, with -1 standing for the
    // absent count.
    EXPECT_EQ(log.startingWith("SelectVideoDataReader data="),
              (Strings{"SelectVideoDataReader data=12", "SelectVideoDataReader data=-1"}));
}

}  // namespace
