// The topic screen against the real content service with catalogues of the tests' own.

#include "scenes/TopicScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RowCatalogue.h"
#include "RowScreenSupport.h"
#include "bridge/JumpJni.h"
#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/RecordingHost.h"
#include "ui/widgets/TopicItem.h"

namespace {

using KeyCode = engine::EventKeyboard::KeyCode;
using nimbus_test::ContentServiceFixture;
using nimbus_test::HeadlessApp;
using nimbus_test::RecordingHost;
using nimbus_test::RowCatalogue;

// Runs the topic screen against a content service with a small catalogue and checks its row,
// layout, focus, detail pages, failure looks and statistics. The screen sends its request while it
// is being built, so start() sets up catalogue and service before it creates and pushes the
// screen. Tests that depend on the reply then call showRow(), which waits for the network and for
// the first cell's slide. One test takes these steps by hand, to let the reply arrive before the
// screen is entered.
constexpr float kRowTop = 1080 - 220;

// Joined to the topic by id: the topic lists ids with their introductions, while title, score and
// the category passed to the detail page come from here.
const std::vector<RowCatalogue::Video> kVideos = {
    {"abc", 1, "甲片", "8.5", "", 1}, {"t2", 2, "乙剧", "7.5", "10", 0}, {"t3", 3, "丙综", "6.5", "20260101", 0}};

RowCatalogue::Topic topicOfThree() {
    return {3, "三部曲", {{"abc", "甲的介绍"}, {"t2", "乙的介绍"}, {"t3", "丙的介绍"}}};
}

class TopicSceneTest : public ::testing::Test {
protected:
    // An empty scene runs first, so the topic screen is pushed on top of something and BACK has a
    // scene to return to.
    TopicSceneTest() {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
        app.runScene(engine::Scene::create());
    }
    // Must return void because of the ASSERT macros. A failing one leaves this method but not the
    // test that called it.
    void start(const RowCatalogue::Topic& topic, const std::vector<std::string>& faults = {}) {
        // Kept in a member because the service works on its directory; being declared before the
        // service, it is also destroyed after it.
        catalogue = std::make_unique<RowCatalogue>(kVideos, std::vector<RowCatalogue::Ranking>{},
                                                   std::vector<RowCatalogue::Topic>{topic});
        service = std::make_unique<ContentServiceFixture>(faults, catalogue->dir());
        ASSERT_TRUE(service->ok()) << service->error();
        engine::Scene* scene = TopicScene::createScene(topic.id);
        screen = nimbus_test::layerOf<TopicScene>(scene);
        ASSERT_NE(screen, nullptr);
        engine::Director::getInstance()->pushScene(scene);
        // The pushed scene enters in this frame. Without a delay fault the reply may be in by
        // then, so a test of the loading state has to add one.
        app.frames(1);
    }
    // The reply and the first cell's slide.
    void showRow() {
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
        app.advance(0.3f);
    }
    std::vector<TopicItem*> cells() const { return nimbus_test::rowCells<TopicItem>(screen->getRowScroller()); }
    // Cells by position: the focused cell's z-order moves it in the child order.
    TopicItem* cellAt(float x) const {
        // Comparing floats exactly works because the cells stand at whole numbers.
        for (TopicItem* cell : cells())
            if (cell->getPosition().x == x) return cell;
        return nullptr;
    }

    HeadlessApp app;
    RecordingHost host;
    std::unique_ptr<RowCatalogue> catalogue;
    std::unique_ptr<ContentServiceFixture> service;
    TopicScene* screen = nullptr;
};

TEST_F(TopicSceneTest, ANullResponseIsDroppedAndTheLoadingLookStays) {
    start(topicOfThree(), {"zt*:delay=300"});
    screen->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kLoading);
    showRow();
    EXPECT_EQ(cells().size(), 3u) << "the real reply still builds the row";
}

TEST_F(TopicSceneTest, TopicOfThreeBuildsItsRowWithTheFirstCellFocusedAndSlidUp) {
    // The request leaves in init: the delay keeps the reply out of the first frame on a fast machine.
    start(topicOfThree(), {"zt*:delay=300"});
    // The id given to createScene() ends up in tagID.
    EXPECT_EQ(tagID, 3);
    // Before the reply: the placeholder title, the loading look.
    EXPECT_EQ(screen->getTitleText()->getString(), "专题页");
    EXPECT_EQ(screen->getTitleText()->getFontName(), "宋体");
    EXPECT_FLOAT_EQ(screen->getTitleText()->getFontSize(), 54);
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kLoading);
    showRow();
    // The entry includes the status, so this asks for a single request for topic 3 that was
    // answered with 200.
    EXPECT_EQ(service->requestsContaining("/nimbus/zt?id=3 200").size(), 1u);

    EXPECT_EQ(screen->getTitleText()->getString(), "三部曲");
    EXPECT_FLOAT_EQ(screen->getRowWidth(), 1260);
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kDone);
    ASSERT_EQ(cells().size(), 3u);
    // Cells are 460 apart, starting at -60: -60 + 460 = 400, and 400 + 460 = 860.
    const float xs[] = {-60, 400, 860};
    const char* titles[] = {"甲片", "乙剧", "丙综"};
    const char* scores[] = {"8.5", "7.5", "6.5"};
    const char* words[] = {"甲的介绍", "乙的介绍", "丙的介绍"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TopicItem* cell = cellAt(xs[i]);
        ASSERT_NE(cell, nullptr);
        // kRowTop is 1080 - 220 = 860, the same for all cells, focused or not: the slide moves the
        // info box inside the cell, not the cell.
        EXPECT_EQ(cell->getPosition().y, kRowTop);
        EXPECT_EQ(cell->getTag(), engine::Node::INVALID_TAG) << "cells carry no tags";
        EXPECT_EQ(cell->getTitleText()->getString(), titles[i]);
        EXPECT_EQ(cell->getScoreText()->getString(), scores[i]);
        EXPECT_EQ(cell->getWordText()->getString(), words[i]);
        EXPECT_EQ(cell->isFocused(), i == 0);
        EXPECT_EQ(cell->getLocalZOrder(), i == 0 ? 100 : 0);
        EXPECT_FLOAT_EQ(cell->getScale(), 1.0f) << "the screen itself neither lifts nor scales";
        // Slid up by the cell's own focus look: the box by 120 above its resting place.
        EXPECT_FLOAT_EQ(cell->getInfoBox()->getPosition().y, i == 0 ? 430 + 120 : 430);
        // The introduction shows on the focused cell alone, though all three have their text set.
        EXPECT_EQ(cell->getWordText()->isVisible(), i == 0);
    }
    EXPECT_EQ(nimbus_test::focusedWidget(), cellAt(-60)) << nimbus_test::focusDump();
}

TEST_F(TopicSceneTest, LayoutInTheOrderOfItsTable) {
    // No showRow() here: the layout is there from the start and doesn't wait for the reply.
    start({4, "空专题", {}});
    EXPECT_EQ(nimbus_test::childKinds(screen, screen->getRoot(), screen->getTitleText()),
              (std::vector<std::string>{"backdrop", "root", "title", "loading"}));
    // The row is the root's only child; title and loading look are siblings of the root.
    EXPECT_EQ(nimbus_test::childKinds(screen->getRoot(), nullptr, nullptr), std::vector<std::string>{"row"});
    EXPECT_EQ(screen->getUpdateTimeText(), nullptr);
    engine::ui::ScrollView* row = screen->getRowScroller();
    EXPECT_EQ(row->getContentSize(), engine::Size(1800, 920));
    EXPECT_EQ(row->getPosition(), engine::Vec2(60, 0));
    // The first cell's x is -60, outside the row's box, where clipping could cut it.
    EXPECT_FALSE(row->isClippingEnabled());
    EXPECT_EQ(screen->getTitleText()->getPosition(), engine::Vec2(70, 1000));
}

TEST_F(TopicSceneTest, CellsOpenTheDetailPageWithTheirOwnIdAndCategory) {
    start(topicOfThree());
    showRow();
    // Forgets the calls made while the screen opened.
    host.take();
    // The first cell has the focus once the row is shown, so OK opens "abc" before any move.
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    nimbus_test::tap(KeyCode::KEY_RIGHT_ARROW);
    app.advance(0.3f);
    EXPECT_EQ(nimbus_test::focusedWidget(), cellAt(400)) << nimbus_test::focusDump();
    EXPECT_FLOAT_EQ(cellAt(-60)->getInfoBox()->getPosition().y, 430) << "the old cell slid back";
    nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
    // Order matters: one call per OK, each with the id and category of the cell focused at that
    // moment, while fp stays "zt".
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"activity"}),
              (std::vector<std::string>{std::string("activity|") + HostActivity::Detail + "|id=abc;cat=1;fp=zt",
                                        std::string("activity|") + HostActivity::Detail + "|id=t2;cat=2;fp=zt"}));
}

TEST_F(TopicSceneTest, EmptyTopicShowsOnlyItsTitle) {
    start({4, "空专题", {}});
    showRow();
    EXPECT_EQ(screen->getTitleText()->getString(), "空专题");
    EXPECT_TRUE(cells().empty());
    // With no cell to go to, the key must leave the focus empty.
    nimbus_test::tap(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), nullptr) << nimbus_test::focusDump();
    // The loading look ends with the reply, even when there is nothing to show.
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kDone);
}

struct FaultCase {
    // Becomes part of the test's name, for which GoogleTest accepts letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> faults;
    // The loading look expected after the faulty reply.
    int look;
};

// TopicSceneTest already derives from ::testing::Test, so the parameter comes in through the
// interface class; TestWithParam would bring a second Test base.
class TopicFaults : public TopicSceneTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(TopicFaults, KeepThePlaceholderTitle) {
    start(topicOfThree(), GetParam().faults);
    showRow();
    // One request and no more: a failed one is not repeated while the test waits.
    EXPECT_EQ(service->requestsContaining("/nimbus/zt").size(), 1u);
    EXPECT_EQ(screen->getTitleText()->getString(), "专题页");
    EXPECT_TRUE(cells().empty());
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), GetParam().look);
}

INSTANTIATE_TEST_SUITE_P(Table, TopicFaults,
                         ::testing::Values(FaultCase{"TransportFailure", {"zt*:drop"}, LoadingUI::kFailed},
                                           FaultCase{"FailureStatus", {"zt*:status=500"}, LoadingUI::kFailed},
                                           FaultCase{"Unparsable", {"zt*:truncate=40"}, LoadingUI::kLoading}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The request leaves while the screen is built, so the reply can beat the screen's first entry
// (here: the screen enters only after the reply): the first cell keeps the focus.
TEST_F(TopicSceneTest, ReplyBeforeTheFirstEntryKeepsTheFirstCellFocused) {
    // start() can't be used, since it pushes the scene at once and the reply has to come first.
    catalogue = std::make_unique<RowCatalogue>(kVideos, std::vector<RowCatalogue::Ranking>{},
                                               std::vector<RowCatalogue::Topic>{topicOfThree()});
    service = std::make_unique<ContentServiceFixture>(std::vector<std::string>{}, catalogue->dir());
    ASSERT_TRUE(service->ok()) << service->error();
    engine::Scene* scene = TopicScene::createScene(3);
    screen = nimbus_test::layerOf<TopicScene>(scene);
    // Holds the scene during the wait: the director doesn't own it until it is pushed.
    engine::RefPtr<engine::Scene> keep(scene);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    // The row is complete although the screen has not been entered yet.
    ASSERT_EQ(cells().size(), 3u);
    engine::Director::getInstance()->pushScene(scene);
    app.advance(0.3f);
    EXPECT_EQ(nimbus_test::focusedWidget(), cellAt(-60)) << nimbus_test::focusDump();
    // Entering must not focus a second cell beside the one focused when the reply came.
    EXPECT_EQ(nimbus_test::focusedCellCount<TopicItem>(screen->getRowScroller()), 1);
}

TEST_F(TopicSceneTest, StatisticsOfTheScreen) {
    start({4, "空专题", {}});
    // Leaving the screen is what brings the pageEnd report.
    nimbus_test::tap(KeyCode::KEY_BACK);
    app.frames(2);
    // The "topic" event has to come before pageStart. No reply is awaited, so the reports can't
    // depend on the content.
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"event", "pageStart", "pageEnd"}),
              (std::vector<std::string>{"event|topic", "pageStart|TopicActivity", "pageEnd|TopicActivity"}));
}

}  // namespace
