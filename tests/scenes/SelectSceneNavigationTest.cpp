// The filter screen under the remote: along a row and its ends, across the rows in the order each
// channel shows them, and between the rows and the results.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectSceneTestSupport.h"

namespace select_test {
namespace {

using Row = SelectScene::Row;

class SelectNavigationTest : public SelectSceneTest {
protected:
    // Taps the key and says where the focus is: the tag of the focused widget, or -1.
    int step(Key key) {
        nimbus_test::tap(key);
        app.advance(0.4f);
        engine::ui::Widget* focused = nimbus_test::focusedWidget();
        return focused ? focused->getTag() : -1;
    }
};

TEST_F(SelectNavigationTest, AlongARowOneValueAtATimeAndItsEndsKeepTheFocus) {
    ASSERT_TRUE(open(1, 1));
    struct Case {
        Row row;
        int count;
    } rows[] = {{SelectScene::kSortRow, 3}, {SelectScene::kTypeRow, 4}, {SelectScene::kAreaRow, 4},
                {SelectScene::kYearRow, 5}};
    for (const Case& c : rows) {
        const int base = SelectScene::kRowTagBase[c.row];
        SCOPED_TRACE("row " + std::to_string(c.row));
        ASSERT_TRUE(value(c.row, 0)->requestFocus());
        EXPECT_EQ(step(Key::KEY_LEFT_ARROW), base) << "left on the first value";
        for (int i = 1; i < c.count; ++i) EXPECT_EQ(step(Key::KEY_RIGHT_ARROW), base + i);
        EXPECT_EQ(step(Key::KEY_RIGHT_ARROW), base + c.count - 1) << "right on the last value";
        EXPECT_EQ(step(Key::KEY_LEFT_ARROW), base + c.count - 2);
    }
}

struct CrossingCase {
    const char* name;
    int channel;
    int category;
    // Up from the bottom row's first value: the tags met, then the first poster (0).
    std::vector<int> upwards;
};

class SelectCrossingTest : public SelectNavigationTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(SelectCrossingTest, UpFromTheBottomRowMeetsEachShownRowThenTheResults) {
    const CrossingCase& c = GetParam();
    ASSERT_TRUE(open(c.channel, c.category));
    const int start = c.upwards.front();
    ASSERT_TRUE(dynamic_cast<engine::ui::Widget*>(
                    screen->getRowScrollView(Row(start / 100 - 1))->getChildByTag(start))
                    ->requestFocus());
    std::vector<int> met{start};
    for (size_t i = 1; i < c.upwards.size(); ++i) met.push_back(step(Key::KEY_UP_ARROW));
    EXPECT_EQ(met, c.upwards);
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getVideoList()->getRecordedCell(0)) << nimbus_test::focusDump();
    // And back down into the top row.
    EXPECT_EQ(step(Key::KEY_DOWN_ARROW), c.upwards[c.upwards.size() - 2]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectCrossingTest,
    ::testing::Values(CrossingCase{"Film", 1, 1, {400, 300, 200, 100, 0}},
                      CrossingCase{"SeriesWithoutSort", 5, 2, {400, 300, 200, 0}},
                      CrossingCase{"ChildrenWithoutYear", 74, 4, {300, 200, 100, 0}},
                      CrossingCase{"AreaAboveType", 65, 2, {400, 200, 300, 100, 0}}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

TEST_F(SelectNavigationTest, ResultsPageAndComeBackToTheirFirstPoster) {
    ASSERT_TRUE(open(1, 1));
    UIList* list = screen->getVideoList();
    for (int want : {1, 2, 3, 4, 9}) {
        nimbus_test::tap(Key::KEY_RIGHT_ARROW);
        app.advance(0.7f);
        EXPECT_EQ(list->getCurrent(), want);
    }
    nimbus_test::tap(Key::KEY_LEFT_ARROW);
    app.advance(0.7f);
    EXPECT_EQ(list->getCurrent(), 8);
    nimbus_test::tap(Key::KEY_DOWN_ARROW);
    EXPECT_NE(dynamic_cast<SelectButton*>(nimbus_test::focusedWidget()), nullptr)
        << "down leaves the results for the rows: " << nimbus_test::focusDump();
}

}  // namespace
}  // namespace select_test
