// The filter screen's searches: what each choice sends, the pages of a search accumulating until
// its total, at most one page request out, replies of a replaced search dropped, failures, and
// replies whose count does not match their pages.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SelectSceneTestSupport.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "net/ReplyHandler.h"

namespace select_test {
namespace {

using Row = SelectScene::Row;

// Adds three helpers to the shared fixture: a wait in real time, replies written by the test, and
// the ids held. What the screen asked for is read back from its log: searchUrls() collects the
// lines that begin with "videoUrl = ", so a change to that log text makes the URL checks here fail
// even when the requests are right.
class SelectSearchTest : public SelectSceneTest {
protected:
    // Runs frames (with real time for the network) until pred holds or seconds of real time passed.
    template <typename Pred>
    bool waitFor(Pred pred, double seconds = 5) {
        // The limit is cut to whole milliseconds, so 0.5 becomes 500. It is a limit on real time,
        // because the service answers in real time however many frames are run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            app.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One last look after the deadline, so that a condition met by the final frame still
        // counts.
        return pred();
    }
    // Hands the screen a search reply of our own, as the client would.
    void deliver(const std::string& json) {
        auto* request = new engine::network::HttpRequest();
        request->setUrl("http://127.0.0.1/nimbus/searchVideoByCat");
        auto* response = new engine::network::HttpResponse(request);
        // The test gives up its own reference to the request once the response is built on it. Its
        // reference to the response goes only after the handler has returned.
        request->release();
        response->setSucceed(true);
        response->setResponseCode(200);
        // The JSON follows kReplyPrefixLength filler characters, which keep its first characters
        // out of the place of the prefix.
        const std::string body = std::string(ReplyHandler::kReplyPrefixLength, '0') + json;
        response->setResponseData(std::vector<char>(body.begin(), body.end()));
        // A direct call, without the network or a frame, so a case can check the result on the
        // next line.
        screen->onVideoDataResult(nullptr, response);
        response->release();
    }
    // The count and the number of entries are independent, which lets a reply contradict itself:
    // page(130, 10, 5) announces 130 matches but lists x10 to x14, and zero entries give an empty
    // list.
    static std::string page(int count, int first, int entries) {
        std::string list;
        for (int i = 0; i < entries; ++i) {
            list += std::string(i ? "," : "") + R"({"id":"x)" + std::to_string(first + i) +
                    R"(","cat":1,"title":"t","cover":"","score":"8.0"})";
        }
        return R"({"error":0,"data":{"count":)" + std::to_string(count) + R"(,"list":[)" + list + "]}}";
    }
    // Ids in the order the screen holds them; empty when it holds no results.
    std::vector<std::string> resultIds() const {
        std::vector<std::string> ids;
        if (screen->getResultData())
            for (SelectVideoList* v : screen->getResultData()->getVideoList()) ids.push_back(v->getId());
        return ids;
    }
};

TEST_F(SelectSearchTest, FirstSearchSendsEveryChoiceEmptyAndFocusesTheFirstPoster) {
    ASSERT_TRUE(open(1, 1));
    // The whole list is compared, so a second request, another parameter order or a left-out empty
    // parameter fails here.
    EXPECT_EQ(searchUrls(), std::vector<std::string>{service->baseUrl() +
                                                     "/nimbus/searchVideoByCat?cat=1&tag=&sort=&area=&year=&bgn=0&cnt=40"});
    EXPECT_EQ(screen->getTotalCount(), 130);
    EXPECT_EQ(resultCount(), 40);
    EXPECT_EQ(loadingState(), LoadingUI::kDone);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 40);
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getVideoList()->getRecordedCell(0)) << nimbus_test::focusDump();
    // logged() compares whole lines, so the space at the end of the last text is part of the
    // match.
    for (const char* line : {"SelectScene::onVideoDataResult", "Total Count=130", "after paserVideoData "})
        EXPECT_TRUE(logged(line)) << line;
}

struct ChoiceCase {
    const char* name;
    std::vector<std::pair<Row, int>> clicks;
    const char* parameter;
    const char* expected;
};

class SelectChoiceTest : public SelectSceneTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SelectChoiceTest, ChoiceSendsItsValue) {
    const ChoiceCase& c = GetParam();
    ASSERT_TRUE(open(1, 1));
    for (const auto& click : c.clicks) {
        choose(click.first, click.second);
        // Each search is answered before the next click, so no choice here replaces a search still
        // on its way.
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
    }
    EXPECT_EQ(param(lastSearch(), c.parameter), c.expected) << lastSearch();
    EXPECT_EQ(param(lastSearch(), "bgn"), "0");
    // The extra one is the search open() causes. A click on the value already chosen counts too:
    // SameValueAgainRepeats expects three searches from two clicks.
    EXPECT_EQ(searchUrls().size(), c.clicks.size() + 1) << "one new search per click";
}

// The numbers are positions in kSort, kType, kArea and kYear, whose entries read label_value. Sort
// 1 is "最新_time_desc" and sends time_desc, so the label ends at the first underscore, not the
// last. The value "other" is sent as it is for a type but as lt_year for a year, and "all" is sent
// as an empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectChoiceTest,
    ::testing::Values(ChoiceCase{"YearOtherIsLtYear", {{SelectScene::kYearRow, 4}}, "year", "lt_year"},
                      ChoiceCase{"YearAllIsEmpty", {{SelectScene::kYearRow, 4}, {SelectScene::kYearRow, 0}}, "year", ""},
                      ChoiceCase{"Year", {{SelectScene::kYearRow, 1}}, "year", "2025"},
                      ChoiceCase{"SortKey", {{SelectScene::kSortRow, 1}}, "sort", "time_desc"},
                      ChoiceCase{"TypeIsSentAsTag", {{SelectScene::kTypeRow, 2}}, "tag", "喜剧"},
                      ChoiceCase{"TypeOther", {{SelectScene::kTypeRow, 3}}, "tag", "other"},
                      ChoiceCase{"AreaKeptWhenTypeChanges",
                                 {{SelectScene::kAreaRow, 2}, {SelectScene::kTypeRow, 1}},
                                 "area",
                                 "内地"},
                      ChoiceCase{"SameValueAgainRepeats", {{SelectScene::kSortRow, 2}, {SelectScene::kSortRow, 2}}, "sort",
                                 "score_desc"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(SelectSearchTest, ChoiceMovesTheAccentAndRestartsTheList) {
    ASSERT_TRUE(open(1, 1));
    walkRight(6);  // away from the first page
    choose(SelectScene::kAreaRow, 1);
    // Checked before settleNetwork, while the new search is still unanswered: the old posters must
    // go on the click, not when the reply comes.
    EXPECT_EQ(screen->getResultData(), nullptr) << "the old results are dropped at once";
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    EXPECT_EQ(loadingState(), LoadingUI::kLoading);
    EXPECT_FALSE(screen->getLoadingUI()->isBackImageVisible());
    EXPECT_EQ(value(SelectScene::kAreaRow, 0)->getTextWidget()->getTextColor(), engine::Color4B::WHITE);
    EXPECT_EQ(value(SelectScene::kAreaRow, 1)->getTextWidget()->getTextColor(), engine::Color4B(249, 100, 66, 255));
    // A value's tag is its row's base plus its position, here 300 + 1.
    EXPECT_EQ(screen->getSelectedTag(SelectScene::kAreaRow), 301);
    EXPECT_EQ(screen->getFilterValue(SelectScene::kAreaRow), "美国");

    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.advance(0.2f);
    // Every fourth of the 130 videos is from 美国: 1000, 1004 and so on up to 1128, which makes 33.
    // That is less than a page of 40, so one reply brings them all.
    EXPECT_EQ(screen->getTotalCount(), 33);
    EXPECT_EQ(resultCount(), 33);
    UIList* list = screen->getVideoList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->getItemCount(), 33);
    EXPECT_EQ(list->getVisiableStart(), 0);
    // The end is inclusive: positions 0 to 19 are in the window although 33 are held.
    EXPECT_EQ(list->getVisiableEnd(), 19);
    EXPECT_EQ(list->getInnerContainerPosition().x, 0) << "a new search starts at its first poster";
    EXPECT_EQ(nimbus_test::focusedWidget(), value(SelectScene::kAreaRow, 1))
        << "the focus goes to the first poster only once: " << nimbus_test::focusDump();
}

// A new search is not a continuation of the old list: a longer one after a short one must get
// cells for all of its first pages, not only for the positions the short one had.
TEST_F(SelectSearchTest, LongerSearchAfterAShortOneFillsTheWholeWindow) {
    ASSERT_TRUE(open(1, 1));
    choose(SelectScene::kAreaRow, 1);  // 美国
    // Sent without waiting for the search before it, which it replaces. Ids 1000 to 1009 are of
    // year 2001, and of these 1000, 1004 and 1008 are from 美国.
    choose(SelectScene::kYearRow, 4);  // and older than every year offered: 3
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    UIList* list = screen->getVideoList();
    ASSERT_EQ(list->getItemCount(), 3);
    // The year choice stays in force when the area is reset, which leaves the ten videos of 2001.
    choose(SelectScene::kAreaRow, 0);  // older of every area: 10
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.advance(0.3f);
    ASSERT_EQ(resultCount(), 10);
    EXPECT_EQ(list->getItemCount(), 10);
    EXPECT_EQ(list->getVisiableStart(), 0);
    EXPECT_EQ(list->getVisiableEnd(), 9);
    // A recorded cell is not enough: it must carry the tag of its position and hang in the inner
    // container, or it would be counted but not drawn.
    for (int i = 0; i < 10; ++i) {
        engine::ui::Widget* cell = list->getRecordedCell(i);
        ASSERT_NE(cell, nullptr) << "no cell for position " << i;
        EXPECT_EQ(cell->getTag(), i);
        EXPECT_EQ(cell->getParent(), list->getInnerContainer());
    }
    // Right from position 4 goes on to 9, so this press needs a cell that the three results before
    // did not have.
    ASSERT_TRUE(list->getRecordedCell(4)->requestFocus());
    nimbus_test::tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.7f);
    EXPECT_EQ(nimbus_test::focusedWidget(), list->getRecordedCell(9)) << "the next page has posters: "
                                                                        << nimbus_test::focusDump();
}

TEST_F(SelectSearchTest, Channel65SearchesTheUsAreaFirstAndTheRowsChoiceLater) {
    ASSERT_TRUE(open(65, 2));
    EXPECT_EQ(param(lastSearch(), "area"), "美国");
    EXPECT_EQ(value(SelectScene::kAreaRow, 0)->getTextWidget()->getTextColor(), engine::Color4B(249, 100, 66, 255))
        << "the row still shows its first value as current";
    // The flag is already down after the first search, yet the next search still sends 美国: the
    // area itself is kept until the row gives another.
    EXPECT_FALSE(screen->isForceUsArea());
    choose(SelectScene::kTypeRow, 1);
    EXPECT_EQ(param(lastSearch(), "area"), "美国") << "until another area is chosen";
    choose(SelectScene::kAreaRow, 2);
    EXPECT_EQ(param(lastSearch(), "area"), "内地");
    // The same value that stood as current while 美国 was sent now sends an empty area, because the
    // row has been used since.
    choose(SelectScene::kAreaRow, 0);
    EXPECT_EQ(param(lastSearch(), "area"), "");
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
}

// Channel 66 has the same category and the same filter rows as 65, so the channel number is the
// one thing that can make the difference.
TEST_F(SelectSearchTest, OnlyChannel65ForcesTheArea) {
    ASSERT_TRUE(open(66, 2));
    EXPECT_EQ(param(lastSearch(), "area"), "");
    EXPECT_EQ(param(lastSearch(), "cat"), "2");
}

TEST_F(SelectSearchTest, HundredThirtyMatchesArriveInFourPagesAndNothingAfter) {
    ASSERT_TRUE(open(1, 1));
    walkRight(40);
    // Pages of 40 start at 0, 40, 80 and 120, and the last one brings the remaining 10.
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 40, 80, 120}));
    EXPECT_EQ(resultCount(), 130);
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 130);
    std::vector<std::string> ids = resultIds();
    ASSERT_EQ(ids.size(), 130u);
    // In the catalogue the ids rise from 1000 while "hot" falls from 10000, so catalogue order and
    // hottest first are the same here. A lost, repeated or swapped page shows up as a wrong id.
    for (int i = 0; i < 130; ++i) EXPECT_EQ(ids[i], std::to_string(1000 + i)) << "in the service's order, once each";
    EXPECT_EQ(screen->getVideoList()->getCurrent(), 129);
    EXPECT_TRUE(logged("m_pVideoData->getVideoList().size()=130"));
    EXPECT_TRUE(logged("onScrollListener = SelectScene::onScrollListener"));
}

TEST_F(SelectSearchTest, KeysFasterThanTheReplySendOnePageRequest) {
    // The second page takes a while: every right press near the end would ask for it again.
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat?*bgn=40&*:delay=1500"}));
    // walkRight() would not do here: it waits for the network after each press, and the slow page
    // would have arrived before the next key.
    for (int i = 0; i < 16; ++i) {
        nimbus_test::tap(Key::KEY_RIGHT_ARROW);
        app.advance(0.7f);
    }
    EXPECT_TRUE(screen->isPageRequestOutstanding());
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 40}));
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(resultCount(), 80);
    std::vector<std::string> ids = resultIds();
    // A set drops duplicates, so equal sizes mean that all ids differ.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no page twice";
    // The late reply must also free the way for further pages; if the request still counted as
    // outstanding, 80 and 120 would not be asked for.
    walkRight(30);
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 40, 80, 120}));
}

TEST_F(SelectSearchTest, RepliesOfAReplacedSearchAreDropped) {
    // The first search (every area) is slow; the choice of 美国 replaces it before it answers.
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat?*area=&*:delay=800"}, false));
    ASSERT_TRUE(waitFor([&] { return screen->getRowsPanel()->isVisible(); }));
    // The case depends on this: with the first search already answered there would be no late
    // reply to drop.
    ASSERT_TRUE(screen->isPageRequestOutstanding());
    choose(SelectScene::kAreaRow, 1);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    // The delay matches an empty area only, so the old search with its 130 matches is the slow
    // one. Had it not reached the service, the checks below would pass without testing anything.
    EXPECT_EQ(service->requestsContaining("searchVideoByCat").size(), 2u) << "both searches were answered";
    EXPECT_EQ(screen->getTotalCount(), 33);
    std::vector<std::string> ids = resultIds();
    ASSERT_EQ(ids.size(), 33u);
    // Videos from 美国 have an id whose distance from 1000 divides by 4: 1004 passes, 1005 from the
    // old search would not.
    for (const std::string& id : ids) EXPECT_EQ((std::stoi(id) - 1000) % 4, 0) << id << " is not from 美国";
    EXPECT_FALSE(screen->isPageRequestOutstanding());
}

// The faults go to the service as given. The log line must match in full, including a space at its
// end.
struct FailureCase {
    const char* name;
    std::vector<std::string> faults;
    const char* logLine;
};

class SelectSearchFailureTest : public SelectSceneTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SelectSearchFailureTest, FailedSearchShowsTheFailureTextAndKeysStillWork) {
    const FailureCase& c = GetParam();
    ASSERT_TRUE(open(1, 1, c.faults));
    EXPECT_EQ(loadingState(), LoadingUI::kFailed);
    EXPECT_EQ(screen->getLoadingUI()->getErrorText()->isVisible(), true);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    EXPECT_EQ(logged("data is nullptr "), std::string(c.logLine) == "data is nullptr ")
        << "a reply that failed never reaches the reader's verdict";
    EXPECT_TRUE(screen->getRowsPanel()->isVisible());
    EXPECT_EQ(screen->getResultData(), nullptr);

    // Nothing holds the focus; a direction key finds a value, and OK on it searches again.
    EXPECT_EQ(nimbus_test::focusedWidget(), nullptr);
    nimbus_test::tap(Key::KEY_UP_ARROW);
    auto* focused = dynamic_cast<SelectButton*>(nimbus_test::focusedWidget());
    ASSERT_NE(focused, nullptr) << nimbus_test::focusDump();
    nimbus_test::tap(Key::KEY_DPAD_CENTER);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(searchUrls().size(), 2u);
    EXPECT_EQ(loadingState(), LoadingUI::kDone) << "the fault hit the first search only";
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getVideoList()->getRecordedCell(0))
        << "the first successful page takes the focus: " << nimbus_test::focusDump();
}

// A bad status and a dropped connection end in the same log line. The truncated reply takes
// another path: it arrives as a response, but its body yields no data. With times=1 the second
// search succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectSearchFailureTest,
    ::testing::Values(FailureCase{"FailureStatus", {"searchVideoByCat*:status=503,times=1"}, "response failed"},
                      FailureCase{"Dropped", {"searchVideoByCat*:drop,times=1"}, "response failed"},
                      FailureCase{"Truncated", {"searchVideoByCat*:truncate=60,times=1"}, "data is nullptr "}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SelectSearchTest, SearchWithoutMatchesShowsTheFailureText) {
    ASSERT_TRUE(open(1, 1));
    // No video of the catalogue has this area, so the service answers properly with a count of 0,
    // and the screen treats that like a failure.
    choose(SelectScene::kAreaRow, 3);  // 日本: nothing
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getTotalCount(), 0);
    EXPECT_EQ(loadingState(), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    EXPECT_EQ(nimbus_test::focusedWidget(), value(SelectScene::kAreaRow, 3));
    choose(SelectScene::kAreaRow, 1);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(loadingState(), LoadingUI::kDone);
    EXPECT_EQ(resultCount(), 33);
}

TEST_F(SelectSearchTest, FailedFurtherPageHidesTheListAndTheFocusLeavesIt) {
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat?*bgn=40&*:status=503"}));
    // Stops at the failure, because the focus has then left the list and more right presses would
    // walk along the filter row instead.
    for (int i = 0; i < 12 && loadingState() != LoadingUI::kFailed; ++i) walkRight(1);
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 40}));
    EXPECT_EQ(loadingState(), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    // The sort row is the top one for channel 1, the row next to the results.
    EXPECT_EQ(nimbus_test::focusedWidget(), value(SelectScene::kSortRow, 0))
        << "a hidden list keeps no focus: " << nimbus_test::focusDump();
}

TEST_F(SelectSearchTest, CountThatPagesDoNotBearOut) {
    // Real replies stay out for the whole case; the pages come from the test.
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat*:delay=4000"}, false));
    ASSERT_TRUE(waitFor([&] { return screen->getRowsPanel()->isVisible(); }));

    deliver(page(130, 0, 10));  // short first page
    EXPECT_EQ(resultCount(), 10);
    EXPECT_EQ(screen->getTotalCount(), 130);
    EXPECT_EQ(loadingState(), LoadingUI::kDone);
    // Called directly in place of scrolling, so the paging rule is tested without moving through
    // the list.
    screen->onScrollListener();
    EXPECT_EQ(param(lastSearch(), "bgn"), "10") << "the next page starts after what is held";
    // The request for 10 is still unanswered, so these two calls must add nothing to the list
    // below.
    screen->onScrollListener();
    screen->onScrollListener();
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 10}));

    // The next start is the number of entries held, 10 + 5 = 15, and not a multiple of 40.
    deliver(page(130, 10, 5));  // short again
    EXPECT_EQ(resultCount(), 15);
    screen->onScrollListener();
    EXPECT_EQ(param(lastSearch(), "bgn"), "15");
    deliver(page(130, 15, 0));  // empty: the service has nothing more
    EXPECT_EQ(resultCount(), 15);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    // Only 15 of the announced 130 are held, so a rule that compared just these two numbers would
    // ask for 15 again and again.
    screen->onScrollListener();
    EXPECT_EQ(searchBgns(), (std::vector<int>{0, 10, 15})) << "an empty page ends the search";
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 15);
}

TEST_F(SelectSearchTest, MoreEntriesThanTheCountStopTheRequests) {
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat*:delay=4000"}, false));
    ASSERT_TRUE(waitFor([&] { return screen->getRowsPanel()->isVisible(); }));
    // 40 entries against a count of 30: the end of the search must be tested as "at least the
    // count", since a test for equality would go on asking.
    deliver(page(30, 0, 40));
    EXPECT_EQ(resultCount(), 40);
    screen->onScrollListener();
    EXPECT_EQ(searchBgns(), (std::vector<int>{0}));
}

TEST_F(SelectSearchTest, CountWithAnEmptyFirstPageShowsTheFailureText) {
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat*:delay=4000"}, false));
    ASSERT_TRUE(waitFor([&] { return screen->getRowsPanel()->isVisible(); }));
    deliver(page(130, 0, 0));
    EXPECT_EQ(loadingState(), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getResultData(), nullptr);
    // A page with entries still recovers the screen from the failure state, and as the first one
    // shown it takes the focus.
    deliver(page(130, 0, 3));
    EXPECT_EQ(resultCount(), 3);
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getVideoList()->getRecordedCell(0));
}

TEST_F(SelectSearchTest, PosterClickOpensTheDetailWithItsIdAndCategory) {
    ASSERT_TRUE(open(1, 1));
    host.take();
    nimbus_test::tap(Key::KEY_DPAD_CENTER);
    nimbus_test::tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.3f);
    nimbus_test::tap(Key::KEY_DPAD_CENTER);
    // The full list is compared, so an OK that opened the detail twice would fail. The second id
    // shows that the click follows the focus and not the first poster.
    EXPECT_EQ(host.callsOf("activity"),
              (std::vector<std::string>{"activity|com.quillon.nimbus.module.detail.DetailActivity|id=1000;cat=1;fp=lb",
                                        "activity|com.quillon.nimbus.module.detail.DetailActivity|id=1001;cat=1;fp=lb"}));
    // The title in the catalogue is 片 followed by the id.
    EXPECT_TRUE(logged("info = 片1001"));
}

TEST_F(SelectSearchTest, FocusFrameShowsExactlyOnTheFocusedPoster) {
    ASSERT_TRUE(open(1, 1));
    UIList* list = screen->getVideoList();
    // The frame is the child with tag 2 of a poster's cell. The position must have a recorded
    // cell, as the result is used without a check.
    auto frame = [&](int position) { return list->getRecordedCell(position)->getChildByTag(2)->isVisible(); };
    EXPECT_TRUE(frame(0));
    EXPECT_FALSE(frame(1));
    nimbus_test::tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.3f);
    EXPECT_FALSE(frame(0));
    EXPECT_TRUE(frame(1));
    nimbus_test::tap(Key::KEY_DOWN_ARROW);
    // Checked without running time first, unlike the move between posters above: the frame must go
    // with the key that takes the focus away.
    EXPECT_FALSE(frame(1)) << nimbus_test::focusDump();
}

TEST_F(SelectSearchTest, BackReturnsToTheScreenBelowAndReportsThePageEnd) {
    ASSERT_TRUE(open(1, 1));
    engine::Scene* below = nullptr;
    EXPECT_EQ(host.callsOf("pageStart"), std::vector<std::string>{"pageStart|SelectActivity"});
    nimbus_test::tap(Key::KEY_BACK);
    app.frames(2);
    below = engine::Director::getInstance()->getRunningScene();
    bool selectShown = false;
    // SelectScene is a child of the scene it is shown in, not the scene itself, so the children
    // are searched, as open() does.
    for (engine::Node* child : below->getChildren()) selectShown |= dynamic_cast<SelectScene*>(child) != nullptr;
    EXPECT_FALSE(selectShown);
    EXPECT_EQ(host.callsOf("pageEnd"), std::vector<std::string>{"pageEnd|SelectActivity"});
}

TEST_F(SelectSearchTest, RepliesAfterTheScreenWasPoppedAreDropped) {
    ASSERT_TRUE(open(1, 1, {"searchVideoByCat*:delay=300", "getFilterByChannel*:delay=300"}, false));
    // Without a search already sent, the case would have no late reply to wait for.
    ASSERT_FALSE(searchUrls().empty());
    screen = nullptr;  // freed with its scene: reaching it would be caught by the sanitizers
    engine::Director::getInstance()->popScene();
    // These frames let the popped scene go before settleNetwork brings in the delayed replies; the
    // frames after it give those replies the chance to reach a screen that is gone.
    app.frames(3);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.frames(3);
    EXPECT_EQ(service->requestsContaining("searchVideoByCat").size(), 1u);
    EXPECT_EQ(service->requestsContaining("getFilterByChannel").size(), 1u);
}

TEST_F(SelectSearchTest, PoppedBeforeHalfASecondSendsNothing) {
    // open() cannot be used: it advances 0.7 s, beyond the 0.5 s after which the screen sends its
    // first requests.
    service = std::make_unique<nimbus_test::ContentServiceFixture>(std::vector<std::string>{}, catalogueDir());
    app.runScene(engine::Scene::create());
    engine::Director::getInstance()->pushScene(SelectScene::createScene(1, 1));
    app.advance(0.2f);
    engine::Director::getInstance()->popScene();
    // Goes well past the 0.5 s mark, so a timer that outlived the screen would fire and be
    // noticed.
    app.advance(1.0f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_TRUE(searchUrls().empty());
    // The log shows searches only; the service's own list also covers the request for the filter
    // rows.
    EXPECT_TRUE(service->requests().empty());
}

}  // namespace
}  // namespace select_test
