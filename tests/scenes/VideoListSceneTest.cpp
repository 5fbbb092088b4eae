// The channel video list screen against the content service: tabs and their debounce, the per-tag
// cache, paging to a tag's end, the failure look with a usable tab bar, late and failed replies,
// and what the posters and the two buttons open.

#include "scenes/VideoListScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "model/VideoDataReader.h"
#include "scenes/ChannelScreenSupport.h"
#include "scenes/SelectScene.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/PosterCell.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TabWidget.h"
#include "ui/widgets/UIBaseAdapter.h"
#include "ui/widgets/UIList.h"

namespace {

using nimbus_test::CatalogueCopy;
using nimbus_test::ContentServiceFixture;
using nimbus_test::HeadlessApp;
using nimbus_test::KeyCode;
using nimbus_test::RecordingHost;
using nimbus_test::key;
using nimbus_test::loadingLook;
using nimbus_test::pageRequests;
using Strings = std::vector<std::string>;

// The sample catalogue: channel 1 has seven tags, the first (101) with 95 videos; channel 65 has
// three; channel 4's fifth tag (123) has none.
class VideoListSceneTest : public nimbus_test::ChannelScreenTest<VideoListScene> {
protected:
    // The caller must check the result for null before using it. The tests read the screen
    // straight after this call, so they rely on the first page's outcome, loaded or failed, being
    // settled by the time it returns.
    VideoListScene* open(ContentServiceFixture& service, const std::string& channel) {
        return ChannelScreenTest::open(service, channel, "频道");
    }
    // The tab at index gets the focus by keys from the first tab, then the debounce runs out.
    void moveToTab(int index, float rest = 0.6f) {
        // Up moves the focus from the posters to the tab bar, so a call needs the focus in the
        // list and the first tab selected. Each Right then moves one tab: moveToTab(2) presses it
        // twice and ends on the third tab. The default rest of 0.6 s outlasts the debounce, which
        // runs out between 0.45 and 0.52 s after the last move, going by the tests below.
        nimbus_test::tap(KeyCode::KEY_UP_ARROW);
        for (int i = 0; i < index; ++i) key(app, KeyCode::KEY_RIGHT_ARROW);
        app.advance(rest);
    }
    // Gives -1 when nothing has the focus, so a lost focus fails the comparison instead of
    // crashing the test. A poster's tag is its index in the list, while the two buttons use 100
    // and 101, so in a list of more than 100 videos the number alone would not tell a poster from
    // a button.
    int focusedTag() const {
        engine::ui::Widget* focused = nimbus_test::focusedWidget();
        return focused ? focused->getTag() : -1;
    }
};

// Channel 65 is the small case: its first tag has 36 videos, fewer than a page of 40, so one reply
// loads the whole tag and the loaded count equals the total.
TEST_F(VideoListSceneTest, ThreeTagsMakeThreeTabsAndTheFirstLoadsAtOnce) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "65");
    ASSERT_NE(screen, nullptr);

    TabWidget* strip = screen->getTabWidget();
    ASSERT_EQ(strip->getInnerContainer()->getChildrenCount(), 3u);
    // The tabs are expected at 0, 180 and 360, in the order in which the strip holds its children.
    float x = 0;
    for (engine::Node* tab : strip->getInnerContainer()->getChildren()) {
        EXPECT_FLOAT_EQ(tab->getPositionX(), x);
        x += 180;
    }
    // The inner width is one pitch more than the tabs take: (3 + 1) * 180 = 720.
    EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, 720);
    // Each entry reads as tag id, "@" and start offset. A single "124@0" shows both that the first
    // tag loads without waiting for the debounce and that the other two tabs are not loaded ahead.
    EXPECT_EQ(pageRequests(service.requests()), Strings{"124@0"});
    EXPECT_EQ(screen->getShownTagId(), 124);
    EXPECT_EQ(screen->getCategory(), 2) << "taken from the first tag";
    EXPECT_EQ(service.requestsContaining("gettagbychannel?channelId=65").size(), 1u);
    // The first page is there: the list shows it, the first poster has the focus.
    EXPECT_EQ(loadingLook(screen), LoadingUI::kDone);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(focusedTag(), 0) << nimbus_test::focusDump();
    EXPECT_EQ(screen->getCountText()->getString(), "共36项");
    EXPECT_FALSE(screen->getLoadingUI()->isBackImageVisible());
    EXPECT_EQ(host.callsOf("pageStart"), Strings{"pageStart|VideoListActivity"});
}

// These tags and positions are fixed points for other tests too: 1002 is searched for in the focus
// path and 100 and 101 are compared with the focused tag, so changing a value here means changing
// those checks as well.
TEST_F(VideoListSceneTest, TheLayoutHasItsFixedPlaces) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "65");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTabWidget()->getPosition(), engine::Vec2(118, 950));
    EXPECT_EQ(screen->getTabWidget()->getTag(), 1001);
    EXPECT_EQ(screen->getCountText()->getPosition(), engine::Vec2(1800, 910));
    EXPECT_EQ(screen->getVideoList()->getPosition(), engine::Vec2(960, 550));
    EXPECT_EQ(screen->getVideoList()->getTag(), 1002);
    EXPECT_EQ(screen->getLoadingUI()->getPosition(), engine::Vec2(960, 540));

    // One row per button holds what differs between the two. Size, title position and colours are
    // the same for both and are checked in the loop against constants.
    struct ButtonCase {
        SelectedButton* button;
        int tag;
        engine::Vec2 position;
        const char* title;
        const char* icon;
    };
    const ButtonCase cases[] = {
        {screen->getFilterButton(), 100, {150, 100}, "筛选", "drawable/videolist_sifter_nomal.png"},
        {screen->getSearchButton(), 101, {340, 100}, "搜索", "drawable/videolist_search_nomal.png"},
    };
    for (const ButtonCase& c : cases) {
        // This has to stop the test, because the lines after it read through the pointer.
        ASSERT_NE(c.button, nullptr) << c.title;
        EXPECT_EQ(c.button->getTag(), c.tag);
        EXPECT_EQ(c.button->getPosition(), c.position) << c.title;
        EXPECT_EQ(c.button->getContentSize(), engine::Size(160, 60)) << c.title;
        EXPECT_EQ(c.button->getTitleText(), c.title);
        EXPECT_EQ(c.button->getTitlePosition(), engine::Vec2(90, 32));
        EXPECT_EQ(c.button->getLeftIconNormal(), c.icon);
        EXPECT_EQ(c.button->getFocusColor(), engine::Color3B(249, 100, 66));
        EXPECT_EQ(c.button->getNormalColor(), engine::Color3B(176, 176, 176));
    }
}

// The selected tag follows the focus at once, while the shown tag follows after the debounce. The
// test reads both to keep the two states apart.
TEST_F(VideoListSceneTest, CrossingFiveTabsQuicklyLoadsOnlyTheOneTheFocusRestsOn) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    // Drops the request for tag 101 made on opening, so the list at the end holds nothing but what
    // the tab moves caused.
    service.clearRequests();

    nimbus_test::tap(KeyCode::KEY_UP_ARROW);
    // The four moves fall at 0, 0.1, 0.2 and 0.3 s. The first check of the shown tag comes at 0.75
    // s, long after the first move but 0.45 s after the last, so it passes only if each move
    // starts the wait again.
    for (int i = 0; i < 4; ++i) key(app, KeyCode::KEY_RIGHT_ARROW, 0.1f);  // tabs 2 … 5 within 0.4 s
    EXPECT_EQ(screen->getSelectedTagId(), 105);
    app.advance(0.35f);  // 0.45 s after the last move
    EXPECT_EQ(screen->getShownTagId(), 101) << "still within the debounce";
    app.advance(0.1f);
    EXPECT_EQ(screen->getShownTagId(), 105);
    // The page request goes out when the tag is applied, so the reply must be in before the count
    // text can be read: 26 is the total of tag 105.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(pageRequests(service.requests()), Strings{"105@0"});
    EXPECT_EQ(screen->getCountText()->getString(), "共26项");
}

TEST_F(VideoListSceneTest, ACachedTabIsRefilledWithoutARequestAndScrollsBackToItsStart) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    UIList* list = screen->getVideoList();
    // Five moves take the focus from poster 0 to poster 5, the first one beyond the five that a
    // screen page holds, which makes the list scroll. The 0.7 s after each key lets the scroll
    // finish before the position is read.
    for (int i = 0; i < 5; ++i) key(app, KeyCode::KEY_RIGHT_ARROW, 0.7f);  // one page flip
    ASSERT_LT(list->getInnerContainerPosition().x, -1000);

    moveToTab(1);  // 动作, 26 videos
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(list->getItemCount(), 26);
    service.clearRequests();

    // The key's 0.5 s and the 0.02 s after it take the time just past the debounce. The checks
    // that follow run before any network settling, so the list must have been filled from the
    // cache.
    key(app, KeyCode::KEY_LEFT_ARROW, 0.5f);  // back to 热门 and the debounce
    app.advance(0.02f);
    EXPECT_EQ(screen->getShownTagId(), 101);
    // 40 and 95 differ on purpose: the cache holds the one page loaded so far, while the count
    // text shows the tag's total.
    EXPECT_EQ(list->getItemCount(), 40);
    EXPECT_EQ(screen->getCountText()->getString(), "共95项");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(loadingLook(screen), LoadingUI::kDone);
    app.advance(0.12f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0) << "back at the start within 0.1 s";
    // Settling first gives a request sent late the time to reach the service, so the empty list
    // below really means that none was made.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_TRUE(pageRequests(service.requests()).empty());
}

// The total of 95 needs pages of 40, 40 and 15, starting at 0, 40 and 80. A fourth request, at
// 120, would show that the screen does not notice the end of the tag.
TEST_F(VideoListSceneTest, ATagOf95LoadsThreePagesAndThenAsksNoMore) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    UIList* list = screen->getVideoList();
    // 94 moves reach the last poster, so the 100 presses leave a few to spare. The spare ones
    // press against the end of the list, where the position must stay at 94.
    for (int i = 0; i < 100; ++i) {
        key(app, KeyCode::KEY_RIGHT_ARROW, 0.05f);
        // The longer pause falls on the last poster of each group of five, before the move that
        // flips the page, so a scroll has time to finish. It is tied to the list position and also
        // to the number of presses, since the two part once a press does not move the focus.
        if (list->getCurrent() % 5 == 4 || i % 5 == 4) app.advance(0.65f);
        // A page asked for by this press must be in the list before the next Right, or the focus
        // could reach the end of the loaded posters too early.
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
    }
    EXPECT_EQ(pageRequests(service.requests()), (Strings{"101@0", "101@40", "101@80"}));
    EXPECT_EQ(screen->getPagesLoaded(101), 3);
    EXPECT_EQ(list->getItemCount(), 95);
    EXPECT_EQ(list->getCurrent(), 94);
    EXPECT_EQ(focusedTag(), 94) << nimbus_test::focusDump();
    // The loaded entries are the tag's in reply order, no page twice.
    const engine::Vector<VideoList*>& entries = screen->getCachedData(101)->entries();
    ASSERT_EQ(entries.size(), 95u);
    // Entries 39 and 40 are the last of the first page and the first of the second. Equal ids here
    // would mean that the second page began one video too early.
    EXPECT_NE(entries.at(39)->getId(), entries.at(40)->getId());
}

TEST_F(VideoListSceneTest, AnEmptyFirstPageShowsTheFailureLookAndTheTabBarStaysUsable) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "4");
    ASSERT_NE(screen, nullptr);
    // Index 4 is the fifth tab, tag 123. Its reply succeeds with no videos in it, so this covers a
    // different path from the failed requests further down.
    moveToTab(4);  // 新番预告, no videos
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getShownTagId(), 123);
    EXPECT_EQ(loadingLook(screen), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    // An empty first page leaves nothing in the cache, just as a failed one does, so code that
    // reads the cache for the shown tag must expect null.
    EXPECT_EQ(screen->getCachedData(123), nullptr);

    // Left works without another Up because the focus is still in the tab bar. The failure look
    // must not take it away, or the user could not leave the empty tag.
    key(app, KeyCode::KEY_LEFT_ARROW, 0.6f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getShownTagId(), 122);
    EXPECT_EQ(loadingLook(screen), LoadingUI::kDone);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 15);
    // Down from the tabs reaches the posters again (the one below the tab).
    nimbus_test::tap(KeyCode::KEY_DOWN_ARROW);
    // 1002 is the tag of the video list, so any focused widget inside the list passes. Which
    // poster it is depends on the place of the tab above it.
    EXPECT_NE(nimbus_test::focusDump().find("/1002/"), std::string::npos) << nimbus_test::focusDump();
}

// The fault rules go to the service as they stand. tabsShown separates the two stages that can
// fail: without a tag reply there are no tabs, while a failed first page leaves all three in
// place.
struct FailureCase {
    const char* name;
    std::vector<std::string> faults;
    bool tabsShown;
};

class VideoListFailures : public VideoListSceneTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoListFailures, ShowTheFailureLookWithTheListHidden) {
    ContentServiceFixture service(GetParam().faults);
    VideoListScene* screen = open(service, "65");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(loadingLook(screen), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getTabWidget()->getInnerContainer()->getChildrenCount(), GetParam().tabsShown ? 3u : 0u);
    // No adapter exists as long as no first page has come in, so callers of getAdapter() must
    // expect null after a failure.
    EXPECT_EQ(screen->getAdapter(), nullptr);
    // The loading mark has to be cleared on failure as well as on success. If it stayed set, the
    // tag would look busy and could not be loaded again.
    EXPECT_FALSE(screen->isLoadingTag(124)) << "a failed first page can be asked for again";
}

// A rule is a pattern for the request, a colon and the fault. The rules here have no "times", so
// they hit each matching request. The last argument names each case after its first field;
// GoogleTest needs such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VideoListFailures,
    ::testing::Values(FailureCase{"TagRequestFails", {"gettagbychannel*:status=500"}, false},
                      FailureCase{"TagReplyUnparsable", {"gettagbychannel*:truncate=50"}, false},
                      FailureCase{"FirstPageFails", {"getvideobytag*:status=503"}, true},
                      FailureCase{"FirstPageDropped", {"getvideobytag*:drop"}, true},
                      FailureCase{"FirstPageTruncated", {"getvideobytag*:truncate=200"}, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The client may deliver no response at all for the tags: that is the screen's failure too.
TEST_F(VideoListSceneTest, NoResponseForTheTagsShowsTheFailureLookWithTheListHidden) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loadingLook(screen), LoadingUI::kDone);
    screen->onTabResult(nullptr, nullptr);
    EXPECT_EQ(loadingLook(screen), LoadingUI::kFailed);
    EXPECT_FALSE(screen->getVideoList()->isVisible());
}

// Pages that contradict their total: the list stops at whichever end comes first, and asks again
// however often the user scrolls at the end.
struct ContradictingPage {
    const char* name;
    int firstCount;      // the first page's total (its 40 entries stay)
    int furtherEntries;  // -1: no further page handed over
};

class VideoListContradictingPages : public VideoListSceneTest,
                                    public ::testing::WithParamInterface<ContradictingPage> {
protected:
    static engine::RefPtr<VideoData> page(int count, int first, int n) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            list += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(first + i) + R"(","cat":1,"title":"t"})";
        }
        return engine::adoptRef(VideoDataReader::paserJson(R"({"error":0,"data":{"tagId":101,"count":)" +
                                                           std::to_string(count) + R"(,"list":[)" + list + "]}}"));
    }
};

TEST_P(VideoListContradictingPages, StopAtTheTotalOrAtAnEmptyPage) {
    const ContradictingPage& c = GetParam();
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    screen->takeFirstPage(101, page(c.firstCount, 0, 40).get());
    if (c.furtherEntries >= 0) screen->takeFurtherPage(101, page(c.firstCount, 40, c.furtherEntries).get());
    for (int i = 0; i < 5; ++i) {
        screen->onScrollListener();
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
    }
    EXPECT_EQ(pageRequests(service.requests()), Strings{"101@0"}) << "only the screen's own first page";
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 40);
    EXPECT_FALSE(screen->isLoadingTag(101));
}

INSTANTIATE_TEST_SUITE_P(Table, VideoListContradictingPages,
                         ::testing::Values(ContradictingPage{"TotalOfOne", 1, -1},
                                           ContradictingPage{"TotalOfTheFirstPage", 40, -1},
                                           ContradictingPage{"EmptySecondPageOf95", 95, 0}),
                         [](const ::testing::TestParamInfo<ContradictingPage>& info) {
                             return std::string(info.param.name);
                         });

// The fault is tied to bgn=40 and to times=1: the first page at offset 0 passes, the first request
// for the second page fails, and the repeated one succeeds.
struct FurtherPageFault {
    const char* name;
    const char* fault;
};

class VideoListFurtherPageFaults : public VideoListSceneTest, public ::testing::WithParamInterface<FurtherPageFault> {};

TEST_P(VideoListFurtherPageFaults, KeepTheListAndTheNextAttemptAsksAgain) {
    ContentServiceFixture service({GetParam().fault});
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    // The listener is called directly, which asks for the next page without scrolling through 40
    // posters. One call leads to one request.
    screen->onScrollListener();
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 40);
    // The page count gives the next offset, 1 * 40 = 40. If a failure raised it, the next attempt
    // would start at 80 and videos 40 to 79 would be missing from the list.
    EXPECT_EQ(screen->getPagesLoaded(101), 1);
    EXPECT_FALSE(screen->isLoadingTag(101));
    EXPECT_EQ(loadingLook(screen), LoadingUI::kDone) << "a further page's failure is only logged";
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    screen->onScrollListener();
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    // The second "101@40" is the repeat after the failure. It goes out only because the loading
    // mark was cleared.
    EXPECT_EQ(pageRequests(service.requests()), (Strings{"101@0", "101@40", "101@40"}));
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 80);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VideoListFurtherPageFaults,
    ::testing::Values(FurtherPageFault{"FailureStatus", "getvideobytag?*bgn=40&*:status=500,times=1"},
                      FurtherPageFault{"Dropped", "getvideobytag?*bgn=40&*:drop,times=1"},
                      FurtherPageFault{"Truncated", "getvideobytag?*bgn=40&*:truncate=300,times=1"}),
    [](const ::testing::TestParamInfo<FurtherPageFault>& info) { return std::string(info.param.name); });

TEST_F(VideoListSceneTest, AFurtherPageArrivingAfterATabChangeIsCachedButNotShown) {
    // The delay covers requests at offset 40, so the first pages of tags 101 and 103 come at once
    // and the second page of 101 is the one that arrives late.
    ContentServiceFixture service({"getvideobytag?*bgn=40&*:delay=400"});
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    screen->onScrollListener();  // page 2 of 热门 goes out and takes its time
    moveToTab(2);                // 喜剧, 36 videos, while it is out
    ASSERT_TRUE(nimbus_test::settleNetwork(app));

    EXPECT_EQ(screen->getShownTagId(), 103);
    // 40 + 40 = 80: the reply is stored under the tag it was asked for, not under the tag shown
    // when it arrives.
    EXPECT_EQ(screen->getCachedData(101)->entries().size(), 80u) << "cached under its own tag";
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 36);
    // Had the late page been added to the shown list, this would be 36 + 40 = 76. List and adapter
    // are both checked because the late page could reach either of them.
    EXPECT_EQ(screen->getAdapter()->getCount(), 36);
    EXPECT_EQ(screen->getCountText()->getString(), "共36项");
}

TEST_F(VideoListSceneTest, ReturningToATabWhosePageIsStillOutHidesTheOtherTagsPosters) {
    // The delay of 1.5 s keeps the first page of tag 102 out while the focus goes to tag 101 and
    // back, two rests of 0.6 s.
    ContentServiceFixture service({"getvideobytag?tagId=102&*:delay=1500"});
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    moveToTab(1);  // 动作 goes out and is slow
    key(app, KeyCode::KEY_LEFT_ARROW, 0.6f);  // 热门, cached
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    // At this point tag 102 has neither a cache entry nor a failure. The screen must recognise the
    // running request, show the loading look and wait for that reply instead of asking again.
    key(app, KeyCode::KEY_RIGHT_ARROW, 0.6f);  // 动作 again, still out
    EXPECT_EQ(screen->getShownTagId(), 102);
    EXPECT_FALSE(screen->getVideoList()->isVisible()) << "热门's posters must not stand for 动作";
    EXPECT_EQ(loadingLook(screen), LoadingUI::kLoading);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 26);
    EXPECT_EQ(pageRequests(service.requests()), (Strings{"101@0", "102@0"})) << "asked once";
}

TEST_F(VideoListSceneTest, AFirstPageForATabTheUserLeftIsCachedAndItsFailureStaysOffTheShownTag) {
    // Both replies are slow, so they arrive after the return to tag 101. One succeeds and one
    // fails, which covers both ways a late first page can end.
    ContentServiceFixture service({"getvideobytag?tagId=102&*:delay=800", "getvideobytag?tagId=103&*:status=500,delay=800"});
    VideoListScene* screen = open(service, "1");
    ASSERT_NE(screen, nullptr);
    moveToTab(1);                                // 动作 goes out, slowly
    key(app, KeyCode::KEY_RIGHT_ARROW, 0.6f);    // 喜剧 goes out and will fail
    // The stop on tag 102 lasts 0.05 s, shorter than the debounce, so that tag is passed without
    // being applied.
    key(app, KeyCode::KEY_LEFT_ARROW, 0.05f);
    key(app, KeyCode::KEY_LEFT_ARROW, 0.6f);     // back on 热门 before either came
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getShownTagId(), 101);
    // The failure of tag 103 arrives while tag 101 is shown. A handler that did not compare the
    // tags would hide a list that is fine.
    EXPECT_EQ(loadingLook(screen), LoadingUI::kDone);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 40);
    ASSERT_NE(screen->getCachedData(102), nullptr);
    EXPECT_EQ(screen->getCachedData(103), nullptr);

    service.clearRequests();
    // Serving tag 102 without a request shows that the late reply was stored in full, all 26
    // videos, although its tab was not shown when it came.
    key(app, KeyCode::KEY_RIGHT_ARROW, 0.6f);  // 动作 again: from the cache
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 26);
    EXPECT_TRUE(pageRequests(service.requests()).empty());
}

TEST_F(VideoListSceneTest, AReplyForAScreenThatIsGoneIsDropped) {
    ContentServiceFixture service({"getvideobytag*:delay=300"});
    ASSERT_TRUE(service.ok()) << service.error();
    // The scene is built here by hand because open() waits for the first page, and this test has
    // to remove the screen before that page arrives.
    engine::Scene* scene = VideoListScene::createScene(0, "1", "电影");
    app.runScene(scene);
    // Runs up to 30 frames and stops as soon as the tag request has reached the service. The next
    // 0.1 s is for its reply and for the page request that follows, which the 300 ms delay then
    // holds back.
    for (int i = 0; i < 30 && service.requestsContaining("gettagbychannel").empty(); ++i) app.frames(1);
    app.advance(0.1f);
    app.runScene(engine::Scene::create());  // the screen goes while its first page is out
    // The delayed reply is delivered here, with the screen already replaced. A callback that still
    // used the screen would reach into an object that may be destroyed.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.frames(2);
    // Comparing with a list of one entry also shows that the end of the page is reported once, not
    // again by the late reply.
    EXPECT_EQ(host.callsOf("pageEnd"), Strings{"pageEnd|VideoListActivity"});
}

TEST_F(VideoListSceneTest, APosterOpensTheDetailPageAndItsFrameShowsWhileFocused) {
    ContentServiceFixture service;
    VideoListScene* screen = open(service, "65");
    ASSERT_NE(screen, nullptr);
    key(app, KeyCode::KEY_RIGHT_ARROW);
    engine::ui::Widget* second = screen->getVideoList()->getRecordedCell(1);
    engine::ui::Widget* first = screen->getVideoList()->getRecordedCell(0);
    ASSERT_TRUE(second && first);
    EXPECT_TRUE(second->getChildByTag(PosterCell::kFocusFrameTag)->isVisible());
    EXPECT_FALSE(first->getChildByTag(PosterCell::kFocusFrameTag)->isVisible());

    // Empties the record of host calls, so the next check sees what the key press caused and not
    // the calls made while opening.
    host.take();
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    const VideoList* entry = screen->getCachedData(124)->entries().at(1);
    // The extras must keep this order and these separators, as the whole text is compared. Id and
    // category come from the entry at index 1, which the single Right key focused.
    EXPECT_EQ(host.callsOf("activity"),
              Strings{"activity|com.quillon.nimbus.module.detail.DetailActivity|id=" + entry->getId() + ";cat=" +
                      std::to_string(entry->getCat()) + ";fp=lb"});
    host.take();
    // Tag 124 holds 36 videos, so the valid indices are 0 to 35; 36 is the first one past the end
    // and -1 lies before the start. Both must be refused before the cache is read.
    screen->onItemClick(nullptr, 36);  // past the cached list
    screen->onItemClick(nullptr, -1);
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(VideoListSceneTest, FilterOfChannel12WhoseFirstTagIsASeriesOpensTheFilterScreen) {
    // Declared before the service, so it is destroyed after it and the directory given to the
    // service lasts as long as the service does. The edit changes the first tag's cat from 24 to
    // 2, and the screen takes its category from that tag.
    CatalogueCopy catalogue;
    ASSERT_TRUE(catalogue.edit("channels.json", R"({"tagId":148,"tagName":"热门","cat":24)",
                               R"({"tagId":148,"tagName":"热门","cat":2)"));
    ContentServiceFixture service({}, catalogue.dir());
    VideoListScene* screen = open(service, "12");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCategory(), 2);

    nimbus_test::tap(KeyCode::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedTag(), VideoListScene::kFilterTag) << nimbus_test::focusDump();
    host.take();
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    // The event name is "select", the category, "_" and the channel id, here 2 and 12.
    EXPECT_EQ(host.callsOf("event"), Strings{"event|select2_12"});
    // 0.4 s is longer than the fade, so the running scene is the filter screen itself and not the
    // transition to it.
    app.advance(0.4f);
    auto* filter = nimbus_test::layerOf<SelectScene>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(filter, nullptr) << "the filter screen runs after the 0.3 s cross-fade";
    EXPECT_EQ(filter->getChannelId(), 12);
    EXPECT_EQ(filter->getCategory(), 2);

    nimbus_test::tap(KeyCode::KEY_BACK);
    app.advance(0.1f);
    // Comparing the pointers shows that Back returns to the same screen object, so its tabs, cache
    // and focus are still there. The next Right relies on this: it starts from the filter button.
    EXPECT_EQ(nimbus_test::layerOf<VideoListScene>(engine::Director::getInstance()->getRunningScene()), screen);
    key(app, KeyCode::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedTag(), VideoListScene::kSearchTag) << nimbus_test::focusDump();
    host.take();
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    EXPECT_EQ(host.callsOf("activity"), Strings{"activity|com.quillon.nimbus.module.search.SearchActivity|"});
}

// The filter screen reads the channel id's leading digits; only an id without any stays put.
TEST_F(VideoListSceneTest, AChannelIdIsReadByItsLeadingDigitsForTheFilterScreen) {
    const struct {
        const char* id;
        int channel;  // 0: the button does nothing
    } cases[] = {{"1x", 1}, {"12abc", 12}, {"abc", 0}};
    ContentServiceFixture service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        engine::Director::getInstance()->reset();
        VideoListScene* screen = open(service, c.id);
        ASSERT_NE(screen, nullptr);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        host.take();
        screen->onButtonClick(screen->getFilterButton());
        app.advance(0.4f);
        EXPECT_EQ(host.callsOf("event"), Strings{"event|select-1_" + std::string(c.id)});
        auto* filter = nimbus_test::layerOf<SelectScene>(engine::Director::getInstance()->getRunningScene());
        if (c.channel == 0) {
            EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), running);
        } else {
            ASSERT_NE(filter, nullptr);
            EXPECT_EQ(filter->getChannelId(), c.channel);
        }
    }
}

}  // namespace
