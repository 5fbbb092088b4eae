/*
 * Checks by table which text comes out for a category, update text, finished flag and score, and
 * then the two small helpers beside it.
 */
#include <gtest/gtest.h>

#include "ui/widgets/EpisodeLine.h"

namespace {

TEST(EpisodeLineTest, EveryCategoryBuildsItsLine) {
    // Category 1 shows the score, 2 and 4 follow the finished flag, 3 ignores it, and 0 and 7 give
    // an empty line.
    struct Case {
        int cat;
        const char* upinfo;
        int finish;
        const char* score;
        const char* line;
    } cases[] = {
        {1, "", 0, "8.1", "8.1"},          {2, "36", 1, "9", "全36集"},     {2, "40", 0, "", "更新至40集"},
        {4, "12", 1, "", "全12集"},        {4, "12", 0, "", "更新至12集"},  {3, "20231201", 0, "7", "更新至20231201期"},
        {3, "40", 1, "", "更新至40期"},    {0, "40", 1, "8", ""},           {7, "40", 0, "8", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(episodeLine(c.cat, c.upinfo, c.finish, c.score), c.line) << "cat " << c.cat << " finish " << c.finish;
    }
    EXPECT_TRUE(isFinishedEpisodeLine(2, 1));
    EXPECT_FALSE(isFinishedEpisodeLine(3, 1));
    EXPECT_STREQ(categoryName(2), "电视剧");
    EXPECT_STREQ(categoryName(9), "神秘");
}

}  // namespace
