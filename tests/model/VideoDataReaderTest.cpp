/*
 * Checks how VideoDataReader turns a page of videos into a record, and how pages are joined as a
 * screen loads more. page() produces replies with consecutive ids, so order and completeness can
 * be checked by comparing each id with its index. The remaining tests cover the fields of a single
 * entry, the -1 defaults, and replies whose list is missing or unusable.
 */
#include "model/VideoDataReader.h"

#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"

using engine::adoptRef;
using reader_test::reply;

namespace {

// A page of n entries with ids first, first+1, …
std::string page(int count, int first, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        // A comma goes before each entry but the first, since JSON allows none after the last.
        if (i) list += ",";
        list += R"({"id":"v)" + std::to_string(first + i) + R"(","cat":1,"finish":1,"duration":60})";
    }
    // The count is written apart from n, so a reply can announce 95 videos and carry 40.
    return reply(R"({"tagId":17,"isMini":0,"count":)" + std::to_string(count) + R"(,"list":[)" + list + "]}");
}

TEST(VideoDataReaderTest, CountIsTheTotalNotThePage) {
    auto data = adoptRef(VideoDataReader::paserJson(page(95, 0, 40)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getCount(), 95);
    EXPECT_EQ(data->getTagId(), 17);
    EXPECT_EQ(data->getIsMini(), 0);
    auto list = data->getVideoList();
    ASSERT_EQ(list.size(), 40u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list.at(i)->getId(), "v" + std::to_string(i));
}

TEST(VideoDataReaderTest, ReadsEveryFieldOfAnEntry) {
    // The xstmExt value is itself JSON kept as text: the escaped quotes are resolved by the parse,
    // and the inner object is not read.
    auto data = adoptRef(VideoDataReader::paserJson(reply(R"({"list":[
        {"id":"a1","cat":2,"title":"山海","cover":"http://img/a1.jpg","score":"8.6","year":"2019",
         "upinfo":"24","finish":1,"desc":"故事","duration":2700,"link":"http://play/a1","xstmExt":"{\"k\":1}"},
        {"id":"a2"}]})")));
    ASSERT_NE(data, nullptr);
    auto list = data->getVideoList();
    ASSERT_EQ(list.size(), 2u);
    const VideoList* v = list.at(0);
    EXPECT_EQ(v->getId(), "a1");
    EXPECT_EQ(v->getCat(), 2);
    EXPECT_EQ(v->getTitle(), "山海");
    EXPECT_EQ(v->getCover(), "http://img/a1.jpg");
    EXPECT_EQ(v->getScore(), "8.6");
    EXPECT_EQ(v->getYear(), "2019");
    EXPECT_EQ(v->getUpinfo(), "24");
    EXPECT_EQ(v->getFinish(), 1);
    EXPECT_EQ(v->getDesc(), "故事");
    EXPECT_EQ(v->getDuration(), 2700);
    EXPECT_EQ(v->getLink(), "http://play/a1");
    EXPECT_EQ(v->getXstmExt(), "{\"k\":1}");
    // An entry without "finish" or "duration" has -1 there.
    EXPECT_EQ(list.at(1)->getFinish(), -1);
    EXPECT_EQ(list.at(1)->getDuration(), -1);
    EXPECT_EQ(list.at(1)->getCat(), -1);
    // Data-level defaults.
    EXPECT_EQ(data->getTagId(), -1);
    EXPECT_EQ(data->getIsMini(), -1);
    EXPECT_EQ(data->getCount(), -1);
}

TEST(VideoDataReaderTest, AFurtherPageAppendsInReplyOrder) {
    auto first = adoptRef(VideoDataReader::paserJson(page(95, 0, 40)));
    auto second = adoptRef(VideoDataReader::paserJson(page(95, 40, 40)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The ids run on from v39 to v40 at the join, so the loop below would notice a page that was
    // put in front, repeated or cut short.
    first->addVideoList(second->getVideoList());
    second.reset();  // the grown page now owns the appended entries
    auto list = first->getVideoList();
    ASSERT_EQ(list.size(), 80u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.at(i)->getId(), "v" + std::to_string(i));
        // If the second page were still alive, its forty entries would have a count of 3.
        EXPECT_EQ(list.at(i)->getReferenceCount(), 2u);  // the page and the copy in hand
    }
}

TEST(VideoDataReaderTest, NoListGivesNoEntries) {
    // Each text is placed right after "count":3, which is why the non-empty ones begin with a
    // comma. The first leaves the key out; the others give an object, null and an empty array.
    for (const char* list : {"", R"(,"list":{})", R"(,"list":null)", R"(,"list":[])"}) {
        auto data = adoptRef(VideoDataReader::paserJson(reply(std::string(R"({"count":3)") + list + "}")));
        ASSERT_NE(data, nullptr) << list;
        EXPECT_EQ(data->getCount(), 3);
        EXPECT_TRUE(data->getVideoList().empty());
    }
}

}  // namespace
