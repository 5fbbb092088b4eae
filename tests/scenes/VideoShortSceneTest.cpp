// The short video screen: what differs from the channel list (tab pitch, the 1.0 s debounce, the
// landscape list, the total of a cached tag) and the hand-off of one video or of a random pick with
// the loaded videos as the playlist.

#include "scenes/VideoShortScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "scenes/ChannelScreenSupport.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/ShortBaseAdapter.h"
#include "ui/widgets/TabWidget.h"
#include "ui/widgets/TextView.h"
#include "ui/widgets/UIList.h"

namespace {

using nimbus_test::ContentServiceFixture;
using nimbus_test::HeadlessApp;
using nimbus_test::KeyCode;
using nimbus_test::RecordingHost;
using nimbus_test::key;
using nimbus_test::loadingLook;
using nimbus_test::pageRequests;
using Strings = std::vector<std::string>;

// Sample catalogue: channel 21 (搞笑) has four tags, 最新 (138) with 60 videos first; channel 1's
// first tag (101) has 95.
class VideoShortSceneTest : public nimbus_test::ChannelScreenTest<VideoShortScene> {
protected:
    // Each test passes through here with the same third argument, so channel 1 is opened under 搞笑
    // as well. Callers check the result for null before they use the screen.
    VideoShortScene* open(ContentServiceFixture& service, const std::string& channel) {
        return ChannelScreenTest::open(service, channel, "搞笑");
    }
    // The play records handed over so far (the hand-off runs at the start of the next frame).
    const std::vector<HostPlayRecord>& played() {
        // The frame has to run before the records are read, or a click made just before would not
        // show yet. The result refers to the host's own vector, so clearing host.playRecords
        // empties it too.
        app.frames(1);
        return host.playRecords;
    }
};

TEST_F(VideoShortSceneTest, FourTagsAtTheirPitchAndALandscapeListOfThreeAPage) {
    ContentServiceFixture service;
    VideoShortScene* screen = open(service, "21");
    ASSERT_NE(screen, nullptr);
    TabWidget* strip = screen->getTabWidget();
    ASSERT_EQ(strip->getInnerContainer()->getChildrenCount(), 4u);
    float x = 0;
    // With four tabs the expected positions are 0, 200, 400 and 600.
    for (engine::Node* tab : strip->getInnerContainer()->getChildren()) {
        EXPECT_FLOAT_EQ(tab->getPositionX(), x);
        x += 200;
    }
    // The inner width is checked separately because it does not follow from the pitch alone: four
    // tabs at 200 take up 800.
    EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, 1000);
    // An entry is the tag id and the start offset joined by @. Comparing the whole list also
    // proves that opening asks for the first tag's first page and for no other tag.
    EXPECT_EQ(pageRequests(service.requests()), Strings{"138@0"});

    UIList* list = screen->getVideoList();
    // Three cells of 600, each with a gap of 10, make a stride of 1830.
    EXPECT_EQ(list->getPageStride(), (600 + 10) * 3);
    ASSERT_NE(list->getRecordedCell(0), nullptr);
    EXPECT_FLOAT_EQ(list->getRecordedCell(0)->getContentSize().width, 600);
    // The total counts the whole tag (60), not the 40 videos of the page loaded so far.
    EXPECT_EQ(screen->getCountText()->getString(), "共60项");
    // Equality with a one-element list means the page start is reported exactly once.
    EXPECT_EQ(host.callsOf("pageStart"), Strings{"pageStart|ShortVideoActivity"});

    SelectedButton* random = screen->getRandomButton();
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->getTag(), 100);
    EXPECT_EQ(random->getPosition(), engine::Vec2(200, 100));
    EXPECT_EQ(random->getContentSize(), engine::Size(244, 56));
    EXPECT_EQ(random->getTitleText(), "随机播放");
    EXPECT_EQ(random->getTitlePosition(), engine::Vec2(150, 30));
    EXPECT_EQ(random->getLeftIconNormal(), "drawable/short_video_random_n.png");
    EXPECT_EQ(random->getLeftIconFocused(), "drawable/short_video_random_f.png");

    // The focused cell shows its play icon and frame; the one left behind hides both.
    key(app, KeyCode::KEY_RIGHT_ARROW);
    // One press to the right ends on cell 1, so this also relies on opening having left the focus
    // on cell 0.
    for (int tag : {ShortBaseAdapter::kPlayIconTag, ShortBaseAdapter::kFocusFrameTag}) {
        EXPECT_TRUE(list->getRecordedCell(1)->getChildByTag(tag)->isVisible()) << tag;
        EXPECT_FALSE(list->getRecordedCell(0)->getChildByTag(tag)->isVisible()) << tag;
    }
}

TEST_F(VideoShortSceneTest, ATagIsAppliedAfterOneSecondOfRestNotAfter08) {
    ContentServiceFixture service;
    VideoShortScene* screen = open(service, "21");
    ASSERT_NE(screen, nullptr);
    // Kept from the opening so that the return to this tag can be compared with it at the end.
    const std::string firstTotal = screen->getCountText()->getString();
    // Drops the requests made while opening, so that the lists below hold just what the tab moves
    // cause.
    service.clearRequests();
    nimbus_test::tap(KeyCode::KEY_UP_ARROW);
    // Three steps lead from the first tab to the fourth. Each comes 0.1 s after the one before,
    // which is too short a rest for the tabs passed on the way to be applied.
    for (int i = 0; i < 3; ++i) key(app, KeyCode::KEY_RIGHT_ARROW, 0.1f);  // to 段子 within 0.3 s
    // The last key press already let 0.1 s pass, so 0.7 s more makes 0.8 s, still short of the 1.0
    // s limit.
    app.advance(0.7f);  // 0.8 s after the last move
    // Settling the network first makes the empty list below mean that nothing was asked for, not
    // that a request was still on its way.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_TRUE(pageRequests(service.requests()).empty());
    EXPECT_EQ(screen->getShownTagId(), 138);
    // Now 1.05 s have passed since the last move, just over the limit.
    app.advance(0.25f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    // A single entry shows that the two tabs passed over were not requested either.
    EXPECT_EQ(pageRequests(service.requests()), Strings{"141@0"});
    EXPECT_EQ(screen->getCountText()->getString(), "共32项");

    // Back to the cached first tag: no request, and the total is that tag's own again.
    service.clearRequests();
    for (int i = 0; i < 3; ++i) key(app, KeyCode::KEY_LEFT_ARROW, 0.1f);
    // With the 0.1 s of the last key press this is 1.2 s of rest, enough for the tag to be
    // applied.
    app.advance(1.1f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(screen->getShownTagId(), 138);
    // The 40 videos are the first page kept from the opening, shown again although the tag's total
    // is 60.
    EXPECT_EQ(screen->getVideoList()->getItemCount(), 40);
    EXPECT_TRUE(screen->getVideoList()->isVisible());
    // The two totals must differ, or the next check would also pass if the text had stayed on the
    // other tag's total.
    EXPECT_NE(firstTotal, "共32项");
    EXPECT_EQ(screen->getCountText()->getString(), firstTotal);
    EXPECT_TRUE(pageRequests(service.requests()).empty());
}

TEST_F(VideoShortSceneTest, RandomPlayHandsOverTheLoadedVideosInListOrderWithThePickAsTheRecord) {
    ContentServiceFixture service;
    VideoShortScene* screen = open(service, "1");  // 95 in the tag, 40 loaded
    ASSERT_NE(screen, nullptr);
    // Tag 101 is the tag shown after opening channel 1, and its cached entries are what the
    // playlist is compared with.
    const engine::Vector<VideoList*>& loaded = screen->getCachedData(101)->entries();
    ASSERT_EQ(loaded.size(), 40u);
    // The second round shows that a pick leaves the loaded videos as they were: the playlist has
    // 40 entries again, in the same order.
    for (int round = 0; round < 2; ++round) {
        // Without this the second round would find two records, and front() would still be the
        // first round's.
        host.playRecords.clear();
        screen->onButtonClick(screen->getRandomButton());
        ASSERT_EQ(played().size(), 1u);
        const HostPlayRecord& record = host.playRecords.front();
        ASSERT_EQ(record.shortList.size(), 40u);
        // The pick is random, so the test cannot expect a certain index. It looks for the entry
        // whose link the record carries, and -1 remains if none matches.
        int picked = -1;
        for (size_t i = 0; i < loaded.size(); ++i) {
            EXPECT_EQ(record.shortList[i].link, loaded.at(i)->getLink()) << i;
            EXPECT_EQ(record.shortList[i].title, loaded.at(i)->getTitle()) << i;
            if (loaded.at(i)->getLink() == record.xstm) picked = static_cast<int>(i);
        }
        ASSERT_GE(picked, 0) << "the pick is one of the loaded videos";
        const VideoList* entry = loaded.at(static_cast<size_t>(picked));
        EXPECT_EQ(record.isMini, 1);
        // A random pick is marked with "-1", while a single video started from its poster has an
        // empty cate.
        EXPECT_EQ(record.cate, "-1");
        EXPECT_EQ(record.cover, entry->getCover());
        // The record's title is the entry's description, whereas the playlist items above carry
        // the entry's title.
        EXPECT_EQ(record.title, entry->getDesc());
        EXPECT_EQ(record.xstmExt, entry->getXstmExt());
    }
}

TEST_F(VideoShortSceneTest, TheThirdPosterPlaysAloneWithItsDescriptionAsTitle) {
    ContentServiceFixture service;
    VideoShortScene* screen = open(service, "21");
    ASSERT_NE(screen, nullptr);
    // Two steps from cell 0 put the focus on cell 2, which is entry 2 of the cached list.
    key(app, KeyCode::KEY_RIGHT_ARROW);
    key(app, KeyCode::KEY_RIGHT_ARROW);
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    ASSERT_EQ(played().size(), 1u);
    const HostPlayRecord& record = host.playRecords.front();
    const VideoList* third = screen->getCachedData(138)->entries().at(2);
    EXPECT_EQ(record.xstm, third->getLink());
    EXPECT_EQ(record.xstmExt, third->getXstmExt());
    EXPECT_EQ(record.cover, third->getCover());
    EXPECT_EQ(record.title, third->getDesc());
    EXPECT_EQ(record.isMini, 1);
    EXPECT_EQ(record.cate, "");
    // An empty playlist is what tells this hand-off from random play, which sends all loaded
    // videos.
    EXPECT_TRUE(record.shortList.empty());
    EXPECT_EQ(host.callsOf("activity"), Strings{}) << "the screen stays; the player opens above it";
}

TEST_F(VideoShortSceneTest, NothingLoadedPlaysNothing) {
    // The pattern covers the video pages but not gettagbychannel, so the tabs still load and just
    // the list fails.
    ContentServiceFixture service({"getvideobytag*:status=500"});
    VideoShortScene* screen = open(service, "21");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(loadingLook(screen), LoadingUI::kFailed);
    // Both ways to start a video are called directly, since with no cells there is no poster to
    // press. Item index 0 is then already past the end of the list.
    screen->onButtonClick(screen->getRandomButton());
    screen->onItemClick(nullptr, 0);
    EXPECT_TRUE(played().empty());
}

}  // namespace
namespace {

// With the first tag empty, down from the tab bar reaches the failure text (nearer by the weighted
// distance), and a second down the random-play button below it.
TEST_F(VideoShortSceneTest, DownFromAnEmptyFirstTagPassesTheFailureTextToRandomPlay) {
    // The edit closes "videos" as an empty array and lets the old ids follow under another key, so
    // the rest of the text remains valid JSON. The copy is declared before the service and is
    // therefore destroyed after it.
    nimbus_test::CatalogueCopy catalogue;
    ASSERT_TRUE(catalogue.edit("channels.json", R"({"tagId":138,"tagName":"最新","cat":21,"videos":[")",
                               R"({"tagId":138,"tagName":"最新","cat":21,"videos":[],"unused":[")"));
    ContentServiceFixture service({}, catalogue.dir());
    VideoShortScene* screen = open(service, "21");
    ASSERT_NE(screen, nullptr);
    // A tag without videos ends in the same look as a failed request.
    ASSERT_EQ(loadingLook(screen), LoadingUI::kFailed);
    nimbus_test::tap(KeyCode::KEY_DOWN_ARROW);
    // The cast gives both sides of the comparison the same pointer type.
    EXPECT_EQ(nimbus_test::focusedWidget(), static_cast<engine::ui::Widget*>(screen->getLoadingUI()->getErrorText()))
        << nimbus_test::focusDump();
    nimbus_test::tap(KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), static_cast<engine::ui::Widget*>(screen->getRandomButton()))
        << nimbus_test::focusDump();
}

}  // namespace
