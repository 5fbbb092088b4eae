// The filter screen's widget tree, the rows the filter reply builds, the arrangements of the
// channels with rows of their own, and filter replies that are odd or missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectSceneTestSupport.h"
#include "engine/network/HttpResponse.h"
#include "engine/ui/LayoutParameter.h"

namespace select_test {
namespace {

using engine::Size;
using engine::Vec2;
using Row = SelectScene::Row;

// The text colour of a row's chosen value; the other values are white.
const engine::Color4B kAccent(249, 100, 66, 255);

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SelectLayoutTest : public SelectSceneTest {};

// Creates the scene by hand instead of through open, because most checks concern the time before
// the requests go out and the filter reply arrives.
TEST_F(SelectLayoutTest, WidgetTreeAndNoRequestBeforeHalfASecond) {
    service = std::make_unique<nimbus_test::ContentServiceFixture>(std::vector<std::string>{}, catalogueDir());
    ASSERT_TRUE(service->ok()) << service->error();
    app.runScene(SelectScene::createScene(1, 1));
    SelectScene* s = nullptr;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* layer = dynamic_cast<SelectScene*>(child)) s = layer;
    }
    ASSERT_NE(s, nullptr);

    engine::ui::Layout* bg = s->getBackground();
    ASSERT_EQ(s->getTopWidget(), bg) << "the background container is the layer's first child";
    EXPECT_EQ(bg->getContentSize(), Size(1920, 1080));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(bg->getBackGroundImageFile(), "drawable/main_bg.jpg");
    EXPECT_TRUE(bg->isBackGroundImageScale9Enabled());

    engine::ui::Layout* panel = s->getFilterPanel();
    EXPECT_EQ(panel->getParent(), bg);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(panel->getContentSize(), Size(1920, 350));
    // The anchor is the centre, so half the height, 175, puts the panel's lower edge on the bottom
    // of the screen and its upper edge at 350.
    EXPECT_EQ(panel->getPosition(), Vec2(960, 175));
    EXPECT_EQ(panel->getBackGroundImageFile(), "drawable/select_menu_bg.png");
    EXPECT_TRUE(panel->isBackGroundImageScale9Enabled());

    engine::ui::Layout* rowsPanel = s->getRowsPanel();
    EXPECT_EQ(rowsPanel->getParent(), panel);
    EXPECT_FALSE(rowsPanel->isVisible()) << "hidden until the filter reply";
    EXPECT_EQ(rowsPanel->getContentSize(), Size(1920, 335));
    // 15 + 335 = 350: the rows reach up to the panel's upper edge and leave 15 free below.
    EXPECT_EQ(rowsPanel->getPosition(), Vec2(0, 15));

    const char* titles[] = {"排序", "类型", "地区", "年代"};
    // Indexed by row, from sort down to year. The rows start 60 apart but three are 80 high, so
    // they overlap by 20: the type row runs from 120 to 200 while the sort row starts at 180.
    const float ys[] = {180, 120, 60, 0};
    const float heights[] = {60, 80, 80, 80};
    for (int r = 0; r < SelectScene::kRowCount; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        engine::ui::Layout* line = s->getRow(Row(r));
        EXPECT_EQ(line->getParent(), rowsPanel);
        EXPECT_EQ(line->getContentSize(), Size(1860, heights[r]));
        EXPECT_EQ(line->getPosition(), Vec2(60, ys[r]));
        SelectButton* header = s->getRowHeader(Row(r));
        EXPECT_EQ(header->getText(), titles[r]);
        EXPECT_EQ(header->getContentSize(), Size(160, 60));
        EXPECT_EQ(header->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(header->getPosition(), Vec2(0, 20));
        // A header is a SelectButton like the values, so it has to be barred from the focus or the
        // arrow keys could stop on it.
        EXPECT_FALSE(header->isFocusEnabled());
        engine::ui::ScrollView* scroll = s->getRowScrollView(Row(r));
        EXPECT_EQ(scroll->getParent(), line);
        EXPECT_EQ(scroll->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
        EXPECT_TRUE(scroll->isClippingEnabled());
        EXPECT_TRUE(scroll->isTouchEnabled());
        // What is left beside the row's offset of 60 and the header's 160, less 5: 1695. The view
        // therefore ends at 60 + 160 + 1695 = 1915.
        EXPECT_EQ(scroll->getContentSize(), Size(1920 - 60 - 160 - 5, 80));
        EXPECT_EQ(scroll->getAnchorPoint(), Vec2(0, 0));
        EXPECT_EQ(scroll->getPosition(), Vec2(160, 0));
        // The width before any value exists. At 170 per value it holds 35 of them, 5950, so longer
        // rows need it to grow.
        EXPECT_EQ(scroll->getInnerContainerSize(), Size(6000, 80));
        EXPECT_EQ(scroll->getLayoutType(), engine::ui::Layout::Type::HORIZONTAL);
    }

    UIList* list = s->getVideoList();
    EXPECT_EQ(list->getParent(), bg);
    EXPECT_EQ(list->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(list->getPosition(), Vec2(960, 750));
    LoadingUI* loading = s->getLoadingUI();
    EXPECT_EQ(loading->getParent(), bg);
    EXPECT_EQ(loading->getPosition(), Vec2(960, 540));
    // Widget order: the filter panel, the list, the loading view.
    std::vector<engine::Node*> order(bg->getChildren().begin(), bg->getChildren().end());
    EXPECT_EQ(order, (std::vector<engine::Node*>{panel, list, loading}));
    // loadingState works on the fixture's screen, so the pointer has to be set before the next
    // check.
    screen = s;
    EXPECT_EQ(loadingState(), LoadingUI::kLoading);
    EXPECT_EQ(nimbus_test::focusedWidget(), nullptr) << nimbus_test::focusDump();
    EXPECT_EQ(host.callsOf("pageStart"), std::vector<std::string>{"pageStart|SelectActivity"});

    // 0.45 s and then 0.1 s more lie on either side of the half second after which both requests
    // go out.
    app.advance(0.45f);
    EXPECT_TRUE(searchUrls().empty());
    EXPECT_FALSE(logged("filterDataUrl = " + service->baseUrl() + "/nimbus/getFilterByChannel?channelId=1"));
    app.advance(0.1f);
    EXPECT_TRUE(logged("filterDataUrl = " + service->baseUrl() + "/nimbus/getFilterByChannel?channelId=1"));
    // The search leaves together with the filter request and does not wait for its reply, so its
    // four filters are empty. It asks for the first 40 results.
    EXPECT_EQ(searchUrls(), std::vector<std::string>{service->baseUrl() +
                                                     "/nimbus/searchVideoByCat?cat=1&tag=&sort=&area=&year=&bgn=0&cnt=40"});
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_TRUE(logged("Select FilterData http completed"));
    EXPECT_TRUE(rowsPanel->isVisible());
}

TEST_F(SelectLayoutTest, FilterReplyBuildsEachRowsValueButtons) {
    ASSERT_TRUE(open(1, 1));
    // In the order of the Row values, so that r picks the matching list.
    const std::vector<std::string>* entries[] = {&kSort, &kType, &kArea, &kYear};
    for (int r = 0; r < SelectScene::kRowCount; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<std::string>& want = *entries[r];
        // The header sits in the line beside the scroll view, so it is not among these children.
        ASSERT_EQ(row(Row(r))->getChildrenCount(), static_cast<ssize_t>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            SelectButton* b = value(Row(r), static_cast<int>(i));
            ASSERT_NE(b, nullptr) << "tag " << SelectScene::kRowTagBase[r] + int(i);
            EXPECT_EQ(b->getName(), want[i]) << "the whole entry is the value name";
            // The text is the part before the first underscore. For an entry without one, find
            // returns npos and substr keeps the whole entry.
            EXPECT_EQ(b->getText(), want[i].substr(0, want[i].find('_')));
            EXPECT_EQ(b->getContentSize(), Size(160, 60));
            EXPECT_EQ(b->getAnchorPoint(), Vec2(0, 0));
            // The first value of each row starts as the chosen one.
            EXPECT_EQ(b->getTextWidget()->getTextColor(), i == 0 ? kAccent : engine::Color4B::WHITE);
            // The two ends name themselves as the next widget, so left on the first value and
            // right on the last keep the focus in the row. The values between have no fixed
            // neighbour.
            EXPECT_EQ(b->getNextFocusLeftWidget(), i == 0 ? b : nullptr);
            EXPECT_EQ(b->getNextFocusRightWidget(), i + 1 == want.size() ? b : nullptr);
            auto* margins = dynamic_cast<engine::ui::LinearLayoutParameter*>(b->getLayoutParameter());
            ASSERT_NE(margins, nullptr);
            EXPECT_EQ(margins->getMargin(), engine::ui::Margin(5, 0, 5, 0));
            // A horizontal line of 5 + 160 + 5 per value, top-aligned in the 80 high row.
            EXPECT_EQ(b->getPosition(), Vec2(5 + 170 * float(i), 20));
            EXPECT_TRUE(b->hasClickEventListener());
        }
        // The first value's tag is the row's base, the same as index 0 being chosen.
        EXPECT_EQ(screen->getSelectedTag(Row(r)), SelectScene::kRowTagBase[r]);
    }
    EXPECT_TRUE(screen->getRowsPanel()->isVisible());
}

struct ArrangementCase {
    const char* name;
    int channel;
    int category;
    // Both arrays are indexed by row: sort, type, area, year. The y of a hidden row is not
    // compared, so its 0 in the table means nothing.
    bool visible[4];
    float y[4];
};

class SelectArrangementTest : public SelectSceneTest, public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P(SelectArrangementTest, RowsOfTheChannel) {
    const ArrangementCase& c = GetParam();
    ASSERT_TRUE(open(c.channel, c.category));
    for (int r = 0; r < SelectScene::kRowCount; ++r) {
        EXPECT_EQ(screen->getRow(Row(r))->isVisible(), c.visible[r]) << "row " << r;
        if (c.visible[r]) {
            EXPECT_EQ(screen->getRow(Row(r))->getPositionY(), c.y[r]) << "row " << r;
        }
    }
}

// Channel 5 loses its sort row with category 2 alone, and the other rows then move up by 60; with
// category 1 it keeps the usual four. Channel 74 with category 4 drops the lowest row, so nothing
// moves. Channels 65 and 66 swap the heights of type and area, 120 and 60.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectArrangementTest,
    ::testing::Values(ArrangementCase{"Film", 1, 1, {true, true, true, true}, {180, 120, 60, 0}},
                      ArrangementCase{"SeriesWithoutSort", 5, 2, {false, true, true, true}, {0, 180, 120, 60}},
                      ArrangementCase{"Channel5OtherCategory", 5, 1, {true, true, true, true}, {180, 120, 60, 0}},
                      ArrangementCase{"ChildrenWithoutYear", 74, 4, {true, true, true, false}, {180, 120, 60, 0}},
                      ArrangementCase{"AreaAboveType65", 65, 2, {true, true, true, true}, {180, 60, 120, 0}},
                      ArrangementCase{"AreaAboveType66", 66, 2, {true, true, true, true}, {180, 60, 120, 0}}),
    [](const ::testing::TestParamInfo<ArrangementCase>& info) { return std::string(info.param.name); });

TEST_F(SelectLayoutTest, RowWithoutValuesShowsOnlyItsHeaderAndTheKeysSkipIt) {
    // Channel 901 has a filter whose type row holds no values, while its sort row has three.
    ASSERT_TRUE(open(901, 1));
    EXPECT_EQ(row(SelectScene::kTypeRow)->getChildrenCount(), 0);
    EXPECT_EQ(row(SelectScene::kSortRow)->getChildrenCount(), 3);
    ASSERT_TRUE(value(SelectScene::kSortRow, 0)->requestFocus());
    // Down from the sort row has to pass over the empty type row and land on the first area.
    nimbus_test::tap(Key::KEY_DOWN_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), value(SelectScene::kAreaRow, 0)) << nimbus_test::focusDump();
    EXPECT_EQ(param(lastSearch(), "tag"), "");
}

TEST_F(SelectLayoutTest, ValuesWithoutSeparatorAndDuplicatesAreShownAndSentAsTheyAre) {
    ASSERT_TRUE(open(902, 1));
    ASSERT_EQ(row(SelectScene::kTypeRow)->getChildrenCount(), 4);
    const char* texts[] = {"动作", "动作", "喜剧", "喜剧"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(value(SelectScene::kTypeRow, i)->getText(), texts[i]);
    // The second of two equal values is picked, so text alone could not tell which one is meant.
    // The tag can: the type row starts at 200, which makes this one 201.
    choose(SelectScene::kTypeRow, 1);
    EXPECT_EQ(screen->getFilterValue(SelectScene::kTypeRow), "动作");
    EXPECT_EQ(screen->getSelectedTag(SelectScene::kTypeRow), 201);
    EXPECT_EQ(param(lastSearch(), "tag"), "动作");
    // The twin with the same text must lose the accent colour; colouring by text would mark both.
    EXPECT_EQ(value(SelectScene::kTypeRow, 0)->getTextWidget()->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(value(SelectScene::kTypeRow, 1)->getTextWidget()->getTextColor(), kAccent);
    choose(SelectScene::kTypeRow, 3);
    EXPECT_EQ(param(lastSearch(), "tag"), "喜剧");
}

// 200 years: their tags run into the 500s, past the area and year ranges; the row is still the row
// the button sits in, and every value can be scrolled into view.
TEST_F(SelectLayoutTest, TwoHundredValuesAllReachableAndTheirClicksStayInTheirRow) {
    ASSERT_TRUE(open(903, 1));
    engine::ui::ScrollView* years = row(SelectScene::kYearRow);
    ASSERT_EQ(years->getChildrenCount(), 200);
    // 200 * 170 = 34000, far beyond the 6000 the row starts with, so the reply has to widen it.
    EXPECT_GE(years->getInnerContainerSize().width, 200 * 170.0f);

    ASSERT_TRUE(value(SelectScene::kYearRow, 0)->requestFocus());
    // 199 steps lead from the first value to the last. The short advance after each lets scrolling
    // run along while the keys keep coming.
    for (int i = 1; i < 200; ++i) {
        nimbus_test::tap(Key::KEY_RIGHT_ARROW);
        app.advance(0.02f);
    }
    // Lets the scrolling come to rest before positions are measured.
    app.advance(0.5f);
    SelectButton* last = value(SelectScene::kYearRow, 199);
    ASSERT_EQ(nimbus_test::focusedWidget(), last) << nimbus_test::focusDump();
    // Both corners are taken in world space, because the button's own position is relative to the
    // scrolled content. The comparisons allow 1 for rounding.
    const Vec2 left = last->convertToWorldSpace(Vec2(0, 0));
    const Vec2 viewLeft = years->convertToWorldSpace(Vec2(0, 0));
    EXPECT_GE(left.x, viewLeft.x - 1);
    EXPECT_LE(left.x + 160, viewLeft.x + years->getContentSize().width + 1) << "the last value is in view";
    // The last value is its own right neighbour, so one more press leaves the focus where it is.
    nimbus_test::tap(Key::KEY_RIGHT_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), last);

    choose(SelectScene::kYearRow, 150);
    // The year row starts at 400, so index 150 has the tag 550. Taking the row from the tag's
    // hundreds would go wrong here; it has to come from the button's parent.
    EXPECT_EQ(screen->getSelectedTag(SelectScene::kYearRow), 550);
    EXPECT_EQ(screen->getSelectedTag(SelectScene::kAreaRow), 300) << "a year's click leaves the area row alone";
    EXPECT_EQ(param(lastSearch(), "year"), "1950");
    EXPECT_EQ(param(lastSearch(), "area"), "");
}

// faults go to the content service as they are; an empty list means it answers normally and the
// channel alone makes the case.
struct MissingFilterCase {
    const char* name;
    int channel;
    std::vector<std::string> faults;
};

class SelectMissingFilterTest : public SelectSceneTest, public ::testing::WithParamInterface<MissingFilterCase> {};

TEST_P(SelectMissingFilterTest, RowsStayHiddenAndTheSearchStillShowsResults) {
    const MissingFilterCase& c = GetParam();
    // open is expected to succeed even though no filter arrives, since the search is a request of
    // its own.
    ASSERT_TRUE(open(c.channel, 1, c.faults));
    EXPECT_FALSE(screen->getRowsPanel()->isVisible());
    // Without rows nothing can be chosen, so the search carries empty filters.
    EXPECT_EQ(param(lastSearch(), "tag"), "");
    EXPECT_EQ(param(lastSearch(), "year"), "");
    // A full first page, the 40 asked for with cnt.
    EXPECT_EQ(resultCount(), 40);
    EXPECT_EQ(loadingState(), LoadingUI::kDone);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    // With the rows hidden, the focus goes to the first result.
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getVideoList()->getRecordedCell(0)) << nimbus_test::focusDump();
}

// The filter reply is not the screen's content: however it fails, it leaves the results' look alone.
TEST_F(SelectSceneTest, AFilterReplyThatBringsNothingLeavesTheResultsAsTheyAre) {
    // Starts from a screen that is completely loaded, so any change afterwards comes from the
    // replies handed over below.
    ASSERT_TRUE(open(1, 1));
    ASSERT_EQ(loadingState(), LoadingUI::kDone);
    // Held by a reference-counted pointer, which keeps the response alive through the loop; the
    // loop itself uses the bare pointer.
    auto failed = engine::adoptRef(new engine::network::HttpResponse(nullptr));
    failed->setSucceed(false);
    failed->setResponseCode(503);
    // A failed reply and no reply at all. The cast gives both list elements the same type, without
    // which the list could not be deduced.
    for (engine::network::HttpResponse* response : {failed.get(), static_cast<engine::network::HttpResponse*>(nullptr)}) {
        screen->onFilterDataResult(nullptr, response);
        EXPECT_EQ(loadingState(), LoadingUI::kDone);
        EXPECT_TRUE(screen->getVideoList()->isVisible());
        EXPECT_EQ(resultCount(), 40);
    }
}

// The faults name just the filter request, so the search is still answered. Three cases spoil the
// reply for channel 1, by status, by a lost connection and by cutting it short; the fourth asks
// for a channel without a filter and needs no fault.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectMissingFilterTest,
    ::testing::Values(MissingFilterCase{"FailureStatus", 1, {"getFilterByChannel*:status=503"}},
                      MissingFilterCase{"Dropped", 1, {"getFilterByChannel*:drop"}},
                      MissingFilterCase{"Truncated", 1, {"getFilterByChannel*:truncate=60"}},
                      MissingFilterCase{"UnknownChannel", 4242, {}}),
    [](const ::testing::TestParamInfo<MissingFilterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace select_test
