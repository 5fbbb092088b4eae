// The detail screen under the remote: the two pages and their tabs, the episode overlay, related
// clicks that push further detail screens (50 deep and back), and replies that fail, come late,
// come twice or carry extreme data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetailSceneTestSupport.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/DetailTab.h"
#include "ui/widgets/EpisodeView.h"
#include "ui/widgets/RelateView.h"

namespace detail_test {
namespace {

using Key = engine::EventKeyboard::KeyCode;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::tap;

// Numbering starts at 0, so ids("r", 3) gives r0, r1, r2. A count of 0 gives an empty list.
std::vector<std::string> ids(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// A main video with `count` related films r0 … r(count-1).
std::vector<Video> withRelated(int count, int mainCat = 1) {
    // The main video has the id "1", which the r-prefixed ids cannot collide with. It comes first
    // in the result, so tests can change it through videos[0] and find r0 at videos[1].
    Video main{"1"};
    main.cat = mainCat;
    main.title = "主视频";
    main.related = ids("r", count);
    std::vector<Video> videos = {main};
    // The related ids need catalogue entries of their own, or a click on a cell would ask the
    // service for a video it does not hold. The title carries the id, so r1 becomes 相关r1 and a
    // test can tell which detail was loaded. These entries have no related films themselves.
    for (const std::string& id : main.related) {
        Video entry{id};
        entry.title = "相关" + id;
        videos.push_back(entry);
    }
    return videos;
}

// The inner container moves left as the page turns, so its x goes negative. Negating it gives a
// positive offset: x = -1650 reads as 1650.
float scrollOffset(DetailScene* screen) { return -screen->getScrollView()->getInnerContainerPosition().x; }

// -1000 stands for no focus at all. It differs from the cell tags 0 and 1 that the tests expect,
// so a lost focus fails the comparison instead of passing for a cell.
int focusedTag() {
    engine::ui::Widget* focused = focusedWidget();
    return focused ? focused->getTag() : -1000;
}

// Page turns here come from focus movement alone: no confirm key is pressed. The tab of the
// current page must show as selected although the focus is on a cell or a button and not on the
// tab.
TEST_F(DetailSceneTest, TheFirstRelatedCellTurnsToTheRelatedPageAndAButtonTurnsBack) {
    ASSERT_TRUE(serve(withRelated(6)));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(focusedWidget(), screen->getPlayButton()) << focusDump();

    tap(Key::KEY_RIGHT_ARROW);
    EXPECT_NE(dynamic_cast<RelateView*>(focusedWidget()), nullptr) << focusDump();
    EXPECT_EQ(focusedTag(), 0);
    // The offset is read after 0.6 s so that the page turn has come to rest. The tolerance of 1
    // leaves room for float rounding.
    app.advance(0.6f);
    EXPECT_NEAR(scrollOffset(screen), 1650, 1);
    EXPECT_EQ(screen->getRelateTab()->getState(), DetailTab::STATE_SELECTED);
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_NORMAL);

    // The scroller alone keeps further cells in view.
    tap(Key::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedTag(), 1) << focusDump();
    app.advance(0.6f);
    EXPECT_NEAR(scrollOffset(screen), 1650, 1);
    tap(Key::KEY_LEFT_ARROW);
    EXPECT_EQ(focusedTag(), 0) << focusDump();

    // Cell 0 is the leftmost cell, so another left leaves the row. The check accepts any detail
    // button, since it looks at the widget's class and not at a particular button.
    tap(Key::KEY_LEFT_ARROW);
    EXPECT_NE(dynamic_cast<DetailButton*>(focusedWidget()), nullptr) << focusDump();
    app.advance(0.6f);
    EXPECT_NEAR(scrollOffset(screen), 0, 1);
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_SELECTED);
    EXPECT_EQ(screen->getRelateTab()->getState(), DetailTab::STATE_NORMAL);
}

// Three tab looks are told apart: focused while the tab holds the focus, selected when its page is
// current but the focus is elsewhere, and normal for the other tab. Moving between the tabs must
// leave one of them normal at each step.
TEST_F(DetailSceneTest, TabsTakeTheFocusLookAndTurnThePage) {
    ASSERT_TRUE(serve(withRelated(6)));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);

    tap(Key::KEY_UP_ARROW);
    ASSERT_EQ(focusedWidget(), screen->getDetailTab()) << focusDump();
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_FOCUSED);
    EXPECT_EQ(screen->getRelateTab()->getState(), DetailTab::STATE_NORMAL);

    tap(Key::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedWidget(), screen->getRelateTab()) << focusDump();
    EXPECT_EQ(screen->getRelateTab()->getState(), DetailTab::STATE_FOCUSED);
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_NORMAL);
    // No confirm key was pressed: the focus reaching the related tab is enough to turn the page.
    app.advance(0.6f);
    EXPECT_NEAR(scrollOffset(screen), 1650, 1);
    tap(Key::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedWidget(), screen->getRelateTab()) << "right ends at the last tab";

    tap(Key::KEY_LEFT_ARROW);
    ASSERT_EQ(focusedWidget(), screen->getDetailTab()) << focusDump();
    app.advance(0.6f);
    EXPECT_NEAR(scrollOffset(screen), 0, 1);
    // Down moves the focus from the tab to a button of the same page, so the tab changes from
    // focused to selected and does not fall back to normal.
    tap(Key::KEY_DOWN_ARROW);
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_SELECTED) << "left downwards: selected";
    EXPECT_NE(dynamic_cast<DetailButton*>(focusedWidget()), nullptr) << focusDump();
}

TEST_F(DetailSceneTest, TheEpisodeOverlayOfASeriesSwallowsKeysAndTwoBacksLeave) {
    // The category is given twice, in the catalogue entry and in the call to open, and the two
    // must agree for the screen to be a consistent series.
    Video series{"1"};
    series.cat = 2;
    ASSERT_TRUE(serve({series}));
    DetailScene* screen = open("1", 2);
    ASSERT_NE(screen, nullptr);
    // Counted with the detail screen already pushed, so an unchanged count means the screen is
    // still there and depth - 1 means it was popped.
    const ssize_t depth = app.director()->getSceneCount();

    tap(Key::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedWidget(), screen->getEpisodesButton()) << focusDump();
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_TRUE(screen->getEpisodeView()->isVisible());
    EXPECT_EQ(focusedWidget(), screen->getEpisodeView()) << focusDump();
    // The confirm key is in the list as well as the arrows, so neither moving nor confirming may
    // take the focus from the overlay to the buttons beneath it.
    for (Key key : {Key::KEY_UP_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_LEFT_ARROW, Key::KEY_DPAD_CENTER}) {
        tap(key);
        EXPECT_EQ(focusedWidget(), screen->getEpisodeView()) << focusDump();
    }

    // The first back closes the overlay without popping the screen, and the focus returns to the
    // button that opened it.
    tap(Key::KEY_BACK);
    EXPECT_FALSE(screen->getEpisodeView()->isVisible());
    EXPECT_EQ(focusedWidget(), screen->getEpisodesButton()) << focusDump();
    EXPECT_EQ(app.director()->getSceneCount(), depth);

    tap(Key::KEY_BACK);
    // Two frames let the pop take effect before the scenes are counted. The base scene holds a
    // bare layer, so the search for a detail screen then finds null.
    app.frames(2);
    EXPECT_EQ(app.director()->getSceneCount(), depth - 1);
    EXPECT_EQ(runningDetail(), nullptr);
}

TEST_F(DetailSceneTest, EpisodesOfAVarietyShowOpenNothing) {
    Video variety{"1"};
    variety.cat = 3;
    ASSERT_TRUE(serve({variety}));
    DetailScene* screen = open("1", 3);
    ASSERT_NE(screen, nullptr);

    tap(Key::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedWidget(), screen->getEpisodesButton()) << focusDump();
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_FALSE(screen->getEpisodeView()->isVisible());
    EXPECT_EQ(focusedWidget(), screen->getEpisodesButton());
    // Play and collect are accepted and do nothing either.
    tap(Key::KEY_UP_ARROW);
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_EQ(runningDetail(), screen);
    // The host records the calls made to it, so two empty lists show that the confirm key asked
    // for neither kind of activity.
    EXPECT_TRUE(host.callsOf("startActivity").empty());
    EXPECT_TRUE(host.callsOf("startPlayActivity").empty());
}

TEST_F(DetailSceneTest, ARelatedClickCrossFadesToItsDetailAndBackReturnsToTheRelatedPage) {
    ASSERT_TRUE(serve(withRelated(6)));
    // Opened with "zt" on purpose: the screen reached by the click must report "sy", and with
    // equal values the test could not tell a fresh value from one carried over.
    DetailScene* first = open("1", 1, "zt");
    ASSERT_NE(first, nullptr);
    tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.6f);
    tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.6f);
    ASSERT_EQ(focusedTag(), 1) << focusDump();
    ASSERT_NEAR(scrollOffset(first), 1650, 1);
    // Forgets the first screen's own detail request, so the counts of one below belong to the
    // click alone.
    service->clearRequests();

    tap(Key::KEY_DPAD_CENTER);
    // The two waits straddle the end of the transition. At 0.15 s the running scene contains no
    // detail screen, and at 0.35 s the new one must be running.
    app.advance(0.15f);
    EXPECT_EQ(runningDetail(), nullptr) << "in the cross-fade";
    app.advance(0.2f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    DetailScene* second = runningDetail();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getRequestedId(), "r1");
    EXPECT_EQ(DetailScene::_fp, "sy");
    EXPECT_EQ(service->requestsContaining("/nimbus/videoDetail?").size(), 1u);
    EXPECT_EQ(service->requestsContaining("id=r1").size(), 1u);
    EXPECT_EQ(service->requestsContaining("fp=sy").size(), 1u);
    EXPECT_EQ(second->getTitleText()->getString(), "相关r1");

    tap(Key::KEY_BACK);
    app.advance(0.1f);
    // Comparing pointers shows that back uncovers the same screen object and does not build a new
    // one, which is why its offset and focused cell can be checked as they were left.
    ASSERT_EQ(runningDetail(), first);
    EXPECT_EQ(first->getTitleText()->getString(), "主视频");
    EXPECT_NEAR(scrollOffset(first), 1650, 1) << "the related page as it was left";
    EXPECT_EQ(focusedTag(), 1) << focusDump();
}

TEST_F(DetailSceneTest, FiftyRelatedClicksDeepEachScreenKeepsItsVideoAndAllGoOnTheWayBack) {
    // Two videos related to each other and to themselves.
    Video a{"a"}, b{"b"};
    a.title = "甲";
    b.title = "乙";
    // In both lists cell 0 is the other video and cell 1 is the screen's own. Even rounds click
    // cell 0 and odd rounds cell 1, so the screens run a, b, b, a, a, b, b and so on, mixing
    // changes of video with repeats.
    a.related = {"b", "a"};
    b.related = {"a", "b"};
    ASSERT_TRUE(serve({a, b}));
    DetailScene* bottom = open("a");
    ASSERT_NE(bottom, nullptr);
    const ssize_t depth = app.director()->getSceneCount();

    // The vector holds a reference to each record, so the records outlive their screens and their
    // counts can still be read after the pops.
    std::vector<engine::RefPtr<DetailData>> records;
    for (int i = 0; i < 50; ++i) {
        DetailScene* screen = runningDetail();
        ASSERT_NE(screen, nullptr) << i;
        ASSERT_TRUE(screen->getDetailData()) << i << " loading state " << loadingState(screen) << " asked for " << screen->getRequestedId();
        // The record is taken before the click, so rounds 0 to 49 store those of the bottom screen
        // and the 49 above it. The topmost screen, opened by the last click, is not in the vector.
        records.emplace_back(screen->getDetailData());
        tap(Key::KEY_RIGHT_ARROW);
        // Every other click repeats the screen's own video.
        if (i % 2) tap(Key::KEY_RIGHT_ARROW);
        tap(Key::KEY_DPAD_CENTER);
        // 0.4 s outlasts the cross-fade. Without the wait the next round would find no running
        // detail screen.
        app.advance(0.4f);
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
    }
    EXPECT_EQ(app.director()->getSceneCount(), depth + 50);

    // Checks a screen and then pops it, 50 times, which leaves the bottom screen running.
    for (int i = 50; i > 0; --i) {
        DetailScene* screen = runningDetail();
        ASSERT_NE(screen, nullptr) << i;
        // Only the screens' own id variables decided what each one shows.
        ASSERT_TRUE(screen->getDetailData());
        // Neighbouring screens often show different videos, so a record or id shared between
        // screens would show up here as a mismatch.
        EXPECT_EQ(screen->getDetailData()->getId(), screen->getRequestedId()) << i;
        EXPECT_EQ(screen->getTitleText()->getString(), screen->getRequestedId() == "a" ? "甲" : "乙") << i;
        tap(Key::KEY_BACK);
        app.frames(2);
    }
    EXPECT_EQ(runningDetail(), bottom);
    EXPECT_EQ(app.director()->getSceneCount(), depth);
    app.frames(2);
    // The bottom screen's record is still its own; every popped screen let go of its record.
    ASSERT_EQ(records.size(), 50u);
    // Two references remain: the one in the vector and the one held by the bottom screen, which is
    // still running. For the popped screens just the vector's reference may be left.
    EXPECT_EQ(records[0]->getReferenceCount(), 2u);
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i]->getReferenceCount(), 1u) << i;
}

// One row of the table: the faults handed to the service, the id to ask for, and the loading state
// the screen must end in. The name becomes the last part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct FaultCase {
    const char* name;
    std::vector<std::string> faults;
    const char* id;
    int expectLoadingState;
};

class DetailReplyFaults : public DetailSceneTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DetailReplyFaults, AFailedOrUnreadableReplyKeepsThePlaceholders) {
    const FaultCase& c = GetParam();
    // The catalogue holds just the video "1", so the rows that ask for another id or an empty one
    // get no record even without a fault.
    ASSERT_TRUE(serve({Video{"1"}}, c.faults));
    DetailScene* screen = open(c.id);
    ASSERT_NE(screen, nullptr);
    const std::string placeholderTitle = screen->getTitleText()->getString();

    EXPECT_EQ(loadingState(screen), c.expectLoadingState);
    EXPECT_FALSE(screen->getDetailData());
    // 测试影片 is the default title of a catalogue video, so seeing it would mean that the reply had
    // filled the page after all.
    EXPECT_NE(placeholderTitle, "测试影片");
    EXPECT_TRUE(screen->getPlayButton()->isVisible());
    EXPECT_TRUE(screen->getEpisodesButton()->isVisible());
    EXPECT_TRUE(screen->getRelateTab()->isVisible());
    EXPECT_EQ(focusedWidget(), screen->getPlayButton()) << focusDump();
    // Episodes before the record: nothing.
    tap(Key::KEY_DOWN_ARROW);
    tap(Key::KEY_DPAD_CENTER);
    EXPECT_FALSE(screen->getEpisodeView()->isVisible());
    EXPECT_EQ(host.imageRequests.size(), 0u) << "no cover to show";
}

// The rows fall into two groups. A bad status, a dropped connection or a body shorter than the
// 32-character prefix ends as failed. A reply that gets past the prefix but yields no record
// leaves the loading state on: truncate=10 cuts inside the prefix, while truncate=40 leaves 8
// characters of broken JSON.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailReplyFaults,
    ::testing::Values(FaultCase{"FailureStatus", {"videoDetail*:status=503"}, "1", LoadingUI::kFailed},
                      FaultCase{"Dropped", {"videoDetail*:drop"}, "1", LoadingUI::kFailed},
                      FaultCase{"ShorterThanItsPrefix", {"videoDetail*:truncate=10"}, "1", LoadingUI::kFailed},
                      FaultCase{"Unparsable", {"videoDetail*:truncate=40"}, "1", LoadingUI::kLoading},
                      FaultCase{"UnknownVideo", {}, "no-such-video", LoadingUI::kLoading},
                      FaultCase{"EmptyId", {}, "", LoadingUI::kLoading}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(DetailSceneTest, AReplyForAScreenAlreadyPoppedIsDropped) {
    ASSERT_TRUE(serve({Video{"1"}}, {"videoDetail*:delay=300"}));
    // The last argument stops open from waiting for the network, so back can be pressed while the
    // delayed reply is still on its way.
    DetailScene* screen = open("1", 1, "sy", false);
    ASSERT_NE(screen, nullptr);
    const ssize_t depth = app.director()->getSceneCount();
    tap(Key::KEY_BACK);
    app.frames(2);
    ASSERT_EQ(app.director()->getSceneCount(), depth - 1);
    // Waits for the delayed reply to come in after its screen has been popped. Without this the
    // test would end before the case it is about.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.frames(2);
    EXPECT_EQ(service->requestsContaining("/nimbus/videoDetail?").size(), 1u) << "the request went out";
    EXPECT_TRUE(host.imageRequests.empty()) << "the reply reached nothing";
}

// A reply as the client hands it over, for cases the service cannot produce.
engine::RefPtr<engine::network::HttpResponse> reply(const std::string& json, bool succeed = true) {
    // adoptRef takes over the reference a new object starts with, so the RefPtr alone owns it and
    // nothing needs releasing by hand.
    auto request = engine::adoptRef(new engine::network::HttpRequest());
    request->setTag("detail http");
    auto response = engine::adoptRef(new engine::network::HttpResponse(request.get()));
    response->setSucceed(succeed);
    response->setResponseCode(succeed ? 200 : 500);
    // The JSON follows a prefix of 32 characters, as in the service's replies. Without the padding
    // the screen would cut into the JSON itself.
    const std::string body = std::string(32, '0') + json;
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    return response;
}

// The arguments are pasted in without escaping, so they must not contain quotes or backslashes.
std::string relatedEntry(const std::string& id, const std::string& title) {
    return R"({"id":")" + id + R"(","cat":1,"title":")" + title + R"(","cover":"","score":"7.5","upinfo":"","finish":0})";
}

TEST_F(DetailSceneTest, RelatedIdsThatAreEmptyOrTheScreensOwnStillOpenAScreenOfTheirOwn) {
    // The 503 keeps the service from filling the page first, so the hand-made reply is the one
    // that does. It also shows that a screen in the failed state still accepts a good reply.
    ASSERT_TRUE(serve({Video{"1"}}, {"videoDetail*:status=503"}));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loadingState(screen), LoadingUI::kFailed);

    const std::string json = R"({"error":0,"data":{"id":"1","cat":2,"title":"自己","vip":"false","extData":[)" +
                             relatedEntry("", "无编号") + "," + relatedEntry("1", "自己") + R"(],"sites":[]}})";
    // Nothing arrived: no step runs.
    screen->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_FALSE(screen->getDetailData());
    // The temporary RefPtr lives until the end of the statement, so the response stays valid for
    // the whole call.
    screen->onHttpRequestCompleted(nullptr, reply(json).get());
    ASSERT_TRUE(screen->getDetailData());
    EXPECT_EQ(loadingState(screen), LoadingUI::kDone);
    EXPECT_EQ(screen->getTitleText()->getString(), "自己");
    // The page is filled in once: a later reply, failed or not, changes nothing.
    screen->onHttpRequestCompleted(nullptr, reply(R"({"error":0,"data":{"title":"别的"}})").get());
    screen->onHttpRequestCompleted(nullptr, reply("", false).get());
    EXPECT_EQ(screen->getTitleText()->getString(), "自己");
    EXPECT_EQ(loadingState(screen), LoadingUI::kDone);

    // Series without sources: collect holds the focus; down and right reach the related cells.
    ASSERT_EQ(focusedWidget(), screen->getCollectButton()) << focusDump();
    tap(Key::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedTag(), 0) << focusDump();
    tap(Key::KEY_DPAD_CENTER);
    app.advance(0.4f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    DetailScene* unnamed = runningDetail();
    ASSERT_NE(unnamed, nullptr);
    // The empty id is passed on as it is and a screen still opens. The fault applies to this
    // request too, so no record arrives.
    EXPECT_EQ(unnamed->getRequestedId(), "");
    EXPECT_FALSE(unnamed->getDetailData());
    tap(Key::KEY_BACK);
    app.advance(0.1f);
    ASSERT_EQ(runningDetail(), screen);

    // Coming back left the focus on cell 0, so a single right reaches cell 1, whose id is the
    // screen's own.
    tap(Key::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedTag(), 1) << focusDump();
    tap(Key::KEY_DPAD_CENTER);
    app.advance(0.4f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    DetailScene* again = runningDetail();
    ASSERT_NE(again, nullptr);
    // The same id must still give a new screen object. Its request also meets the 503, so the
    // requested id is checked and not the title.
    EXPECT_NE(again, screen);
    EXPECT_EQ(again->getRequestedId(), "1");
}

TEST_F(DetailSceneTest, ClicksAndFocusFromWidgetsOfAnotherClassAreIgnored) {
    ASSERT_TRUE(serve(withRelated(3)));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);
    engine::ui::Widget* stranger = engine::ui::Widget::create();
    // With three related films, tag 0 would be a valid cell. The widget's class is therefore the
    // one thing that keeps this click from opening r0.
    stranger->setTag(0);
    screen->onDetailRelateClick(stranger);
    screen->onDetailButtonClick(stranger);
    screen->onDetailRelateFocusChange(stranger, true);
    screen->onDetailTabFocusChange(stranger, true);
    screen->onDetailButtonFocusChange(stranger, true);
    screen->onDetailRelateClick(nullptr);
    // Long enough for a wrongly started cross-fade or page turn to show up in the checks that
    // follow.
    app.advance(0.6f);
    EXPECT_EQ(runningDetail(), screen);
    EXPECT_NEAR(scrollOffset(screen), 0, 1);
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_SELECTED);

    // A cell whose tag lies outside the related list.
    RelateView* cell = RelateView::create();
    // Valid tags for three related films are 0 to 2, so 3 lies just past the end and -1 just
    // before the start.
    cell->setTag(3);
    screen->onDetailRelateClick(cell);
    cell->setTag(-1);
    screen->onDetailRelateClick(cell);
    app.advance(0.4f);
    EXPECT_EQ(runningDetail(), screen);
}

// The row keeps the first 200 of the reply's entries.
TEST_F(DetailSceneTest, AThousandRelatedEntriesAndTextsOfAHundredThousandCharacters) {
    std::vector<Video> videos = withRelated(1000, 2);
    const std::string longText(100000, 'x');
    std::string longChinese;
    // The character takes three bytes in UTF-8, so 33334 copies make 100002 bytes, about the size
    // of the plain text above.
    for (int i = 0; i < 33334; ++i) longChinese += "长";
    videos[0].title = longChinese;
    videos[0].word = longChinese;
    videos[0].actor = {longText};
    videos[0].director = {longChinese};
    // videos[1] is r0, so the long title also lands in the first related cell.
    videos[1].title = longChinese;
    ASSERT_TRUE(serve(videos));
    DetailScene* screen = open("1", 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->getDetailData());

    // 1920 plus 380 for each of 200 cells gives 77920. Laying out the full thousand would give
    // 381920.
    EXPECT_EQ(screen->getScrollView()->getInnerContainerSize().width, 1920 + 380 * 200);
    EXPECT_EQ(screen->getCastLabel()->getString(), longText);
    // size() counts bytes: 9 for the heading and 100002 for the text, 100011 together, so nothing
    // was cut off.
    EXPECT_EQ(screen->getSynopsisLabel()->getString().size(), std::string("简介：").size() + longChinese.size());
    size_t cells = 0;
    // The comparison adds 1 for a related cell and 0 for another kind of child. Direct children of
    // the scroll view are counted, not deeper ones.
    for (engine::Node* child : screen->getScrollView()->getChildren()) cells += dynamic_cast<RelateView*>(child) != nullptr;
    EXPECT_EQ(cells, 200u);
    tap(Key::KEY_RIGHT_ARROW);
    app.advance(0.6f);
    EXPECT_EQ(focusedTag(), 0) << focusDump();
    EXPECT_NEAR(scrollOffset(screen), 1650, 1);
}

}  // namespace
}  // namespace detail_test
