/*
 * Checks that VideoTabReader returns one tab per array element, in order, and an empty list when
 * there is nothing usable. Unlike readers that return a counted record, it returns an owning list,
 * so adoptRef is not needed here.
 */
#include "model/VideoTabReader.h"

#include <gtest/gtest.h>

#include "model/ReaderTestSupport.h"

using reader_test::LogCapture;

namespace {

TEST(VideoTabReaderTest, ReadsTabsInOrderAndLogs) {
    const std::string text =
        R"({"error":0,"data":[{"tagId":5,"tagName":"热门","cat":2},{"tagName":"最新"},{"tagId":9,"cat":4}]})";
    LogCapture log;
    auto tabs = VideoTabReader::paserJson(text);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs.at(0)->getTagId(), 5);
    EXPECT_EQ(tabs.at(0)->getTagName(), "热门");
    EXPECT_EQ(tabs.at(0)->getCat(), 2);
    EXPECT_EQ(tabs.at(1)->getTagId(), -1);
    EXPECT_EQ(tabs.at(1)->getCat(), -1);
    EXPECT_EQ(tabs.at(2)->getTagId(), 9);
    EXPECT_EQ(tabs.at(2)->getTagName(), "");
    // The vector is the only owner of its tabs.
    EXPECT_EQ(tabs.at(0)->getReferenceCount(), 1u);

    // front() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "tab data = " + text);
    EXPECT_EQ(log.startingWith("setCat = "),
              (std::vector<std::string>{"setCat = 2", "setCat = -1", "setCat = 4"}));
}

TEST(VideoTabReaderTest, NoTabsUnlessDataIsAnArray) {
    const char* texts[] = {R"({"error":0,"data":{}})", R"({"error":0,"data":[]})", R"({"error":0})",
                           R"({"error":0,"data":"[]"})", R"({"error":2,"data":[{"tagId":1}]})", "[", ""};
    for (const char* text : texts) {
        LogCapture log;
        EXPECT_TRUE(VideoTabReader::paserJson(text).empty()) << text;
        // The raw text is the first line logged even for a rejected or malformed reply, so it has
        // to be written before any parse error line.
        EXPECT_EQ(log.lines().front(), std::string("tab data = ") + text);
    }
}

}  // namespace
