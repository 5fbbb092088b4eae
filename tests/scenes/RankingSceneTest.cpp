// The ranking screen against the real content service with catalogues of the tests' own: the row
// it builds from a reply, its focus look, its jumps into the host, and its faults.

#include "scenes/RankingScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RowCatalogue.h"
#include "RowScreenSupport.h"
#include "bridge/JumpJni.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/network/HttpResponse.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/RecordingHost.h"
#include "ui/widgets/RankingItem.h"

namespace {

using engine::EventKeyboard;
using KeyCode = engine::EventKeyboard::KeyCode;
using nimbus_test::ContentServiceFixture;
using nimbus_test::HeadlessApp;
using nimbus_test::RecordingHost;
using nimbus_test::RowCatalogue;

// 1080 - 240 gives 840, the y of a cell at rest; the focused cell is expected 50 higher, at 890.
constexpr float kRowTop = 1080 - 240;

// Ten series, the first finished at upinfo 40, the others running (upinfo = their number).
std::vector<RowCatalogue::Video> tenSeries() {
    std::vector<RowCatalogue::Video> videos;
    // The score keeps a single decimal through i % 10, so the tenth series gets "8.0" and not
    // "8.10". upinfo is text: "40" for s1, the number itself for the rest, so s2 carries "2".
    for (int i = 1; i <= 10; ++i)
        videos.push_back({"s" + std::to_string(i), 2, "剧" + std::to_string(i), "8." + std::to_string(i % 10),
                          i == 1 ? "40" : std::to_string(i), i == 1 ? 1 : 0});
    return videos;
}

// Keeps the order of the videos, so the cell with tag i can be compared with videos[i].
std::vector<std::string> idsOf(const std::vector<RowCatalogue::Video>& videos) {
    std::vector<std::string> ids;
    for (const auto& v : videos) ids.push_back(v.id);
    return ids;
}

// The screen over an empty scene (so back has somewhere to go), against its own catalogue.
class RankingSceneTest : public ::testing::Test {
protected:
    // The members, app among them, are built before this body runs. The empty scene stays at the
    // bottom of the stack, which is why the tests expect a scene count of 1 after back.
    RankingSceneTest() {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
        app.runScene(engine::Scene::create());
    }

    // A failed ASSERT in this helper leaves the helper and not the calling test. The order
    // matters: the folder has to exist before the service is started on it, and the service has to
    // answer before the screen opens.
    void start(const std::vector<RowCatalogue::Video>& videos, const RowCatalogue::Ranking& ranking,
               const std::vector<std::string>& faults = {}) {
        catalogue = std::make_unique<RowCatalogue>(videos, std::vector<RowCatalogue::Ranking>{ranking});
        service = std::make_unique<ContentServiceFixture>(faults, catalogue->dir());
        ASSERT_TRUE(service->ok()) << service->error();
        open(ranking.id);
    }
    // Finds the layer before the push and runs one frame afterwards. No reply has arrived when
    // this returns, so tests can look at the screen's first state or hand it a reply themselves.
    void open(int id) {
        engine::Scene* scene = RankingScene::createScene(id);
        screen = nimbus_test::layerOf<RankingScene>(scene);
        ASSERT_NE(screen, nullptr);
        engine::Director::getInstance()->pushScene(scene);
        app.frames(1);
    }
    // Past the request's delay, the reply and the focused cell's lift.
    void showRow() {
        // Before kRequestDelay has passed no request has been sent, so settling the network first
        // would not bring the row.
        app.advance(RankingScene::kRequestDelay);
        ASSERT_TRUE(nimbus_test::settleNetwork(app));
        // The lift takes 0.15 s, so after 0.2 s the positions and scales read by the tests are
        // final ones.
        app.advance(0.2f);
    }
    // Entries are tagged by their index from 0 and the last tile by kChannelTileTag. The result is
    // null when no child has the tag or the child is of another type, so tests check it before use
    // where the cell may be missing.
    RankingItem* cell(int tag) const {
        return dynamic_cast<RankingItem*>(screen->getRowScroller()->getChildByTag(tag));
    }
    std::vector<RankingItem*> cells() const { return nimbus_test::rowCells<RankingItem>(screen->getRowScroller()); }
    int focusedCount() const { return nimbus_test::focusedCellCount<RankingItem>(screen->getRowScroller()); }
    // Runs a single frame after the tap, much less than a lift takes. A test that reads resting
    // positions has to advance the clock itself.
    void key(KeyCode code) {
        nimbus_test::tap(code);
        app.frames(1);
    }

    HeadlessApp app;
    RecordingHost host;
    // Members are destroyed in reverse order, so the service goes before the catalogue whose
    // folder it was started on. Keep this order when adding members.
    std::unique_ptr<RowCatalogue> catalogue;
    std::unique_ptr<ContentServiceFixture> service;
    // Not owned: the layer belongs to its scene, so the pointer must not be used once that scene
    // has been popped and released.
    RankingScene* screen = nullptr;
};

TEST_F(RankingSceneTest, SeriesRankingBuildsNumberedRowWithChannelTileLast) {
    const auto videos = tenSeries();
    start(videos, {2, "电视剧热播榜", "2026-12-21", 5, 2, idsOf(videos)});
    // rankID is no member of this fixture but a name from outside it; opening the screen leaves
    // the requested id there.
    EXPECT_EQ(rankID, 2);
    // The frame run by open and these 0.7 s together stay short of the delay.
    app.advance(0.7f);
    EXPECT_TRUE(service->requestsContaining("/nimbus/rank").empty()) << "the request waits 0.8 s";
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kLoading);
    EXPECT_EQ(screen->getTitleText()->getString(), "");
    // Adds the whole delay to the 0.7 s already gone, so the request is certainly out before the
    // network is settled.
    showRow();
    // The searched text holds both the query and the status, so a request for another ranking or
    // with another result would not count.
    ASSERT_EQ(service->requestsContaining("/nimbus/rank?rankid=2 200").size(), 1u);

    EXPECT_EQ(screen->getTitleText()->getString(), "电视剧热播榜");
    engine::ui::Text* uptime = screen->getUpdateTimeText();
    EXPECT_EQ(uptime->getString(), "2026-12-21更新");
    // The x follows from the title's width, so the time can be placed only once the title is set.
    // The title starts at x 70 and ends at 70 + width, which leaves 30 between its end and this x.
    EXPECT_EQ(uptime->getPosition(),
              engine::Vec2(screen->getTitleText()->getContentSize().width + 100, 1080 - 110));
    EXPECT_EQ(uptime->getOpacity(), 200);
    // Ten entries and the channel tile at 370 each make 4070.
    EXPECT_FLOAT_EQ(screen->getRowScroller()->getInnerContainerSize().width, 11 * 370);
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kDone);

    ASSERT_EQ(cells().size(), 11u);
    // Tags count from 0 and the shown numbers from 1: the cell with tag 9 shows "10" and sits at x
    // 3330.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        RankingItem* item = cell(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNumberText()->getString(), std::to_string(i + 1));
        EXPECT_EQ(item->getTitleText()->getString(), "剧" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(item->getPosition().x, 370.0f * i);
    }
    // Both lines come from upinfo, and finish picks the wording: s1 is finished at 40, s2 is still
    // running at 2.
    EXPECT_EQ(cell(0)->getScoreText()->getString(), "全40集");
    EXPECT_EQ(cell(1)->getScoreText()->getString(), "更新至2集");

    // The tile takes the place after the last entry, 10 * 370 = 3700, and rests at the unlifted
    // height because it has no focus.
    RankingItem* tile = cell(RankingScene::kChannelTileTag);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getPosition(), engine::Vec2(3700, kRowTop));
    ASSERT_NE(tile->getEntranceTile(), nullptr);
    // Looks through the children for the caption text, so the test does not depend on where the
    // caption stands among them.
    bool caption = false;
    for (engine::Node* child : tile->getEntranceTile()->getChildren())
        if (auto* text = dynamic_cast<engine::ui::Text*>(child)) caption |= text->getString() == "进入电视剧";
    EXPECT_TRUE(caption);

    // The first cell holds the focus, lifted, enlarged and above its neighbours.
    EXPECT_TRUE(cell(0)->isFocused()) << nimbus_test::focusDump();
    EXPECT_EQ(focusedCount(), 1);
    EXPECT_EQ(cell(0)->getPosition(), engine::Vec2(0, kRowTop + 50));
    EXPECT_FLOAT_EQ(cell(0)->getScale(), 1.1f);
    EXPECT_EQ(cell(0)->getLocalZOrder(), 100);
    EXPECT_TRUE(cell(0)->getReflection()->isVisible());
}

// Calls start but not showRow, so the tree is checked as it is built, before a reply can add cells
// or texts. The title is passed to childKinds by pointer because the update time is a Text too and
// would otherwise get the same kind.
TEST_F(RankingSceneTest, LayoutInTheOrderOfItsTable) {
    start({}, {5, "空榜", "今天", 1, 1, {}});
    EXPECT_EQ(nimbus_test::childKinds(screen, screen->getRoot(), screen->getTitleText()),
              (std::vector<std::string>{"root", "loading", "title", "text"}));
    EXPECT_EQ(nimbus_test::childKinds(screen->getRoot(), nullptr, nullptr),
              (std::vector<std::string>{"backdrop", "image", "row"}));
    engine::ui::Layout* root = screen->getRoot();
    EXPECT_EQ(root->getContentSize(), engine::Size(1920, 1080));
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), engine::Vec2(0, 0));
    // The indexes 0 and 1 rest on the child order checked above; a child put in front of these two
    // means changing both.
    auto* backdrop = dynamic_cast<engine::Sprite*>(root->getChildren().at(0));
    EXPECT_FLOAT_EQ(backdrop->getScale(), 1.5f);
    EXPECT_EQ(backdrop->getPosition(), engine::Vec2(960, 540));
    auto* shade = dynamic_cast<engine::ui::ImageView*>(root->getChildren().at(1));
    EXPECT_EQ(shade->getContentSize(), engine::Size(1920, 380));
    EXPECT_EQ(shade->getAnchorPoint(), engine::Vec2(0, 0));
    // The shade starts 80 below the screen's edge, so 300 of its 380 show.
    EXPECT_EQ(shade->getPosition(), engine::Vec2(0, -80));
    engine::ui::ScrollView* row = screen->getRowScroller();
    EXPECT_EQ(row->getContentSize(), engine::Size(1800, 920));
    // 60 + 1800 ends at 1860, which leaves the same 60 free on the right of the 1920 wide screen.
    EXPECT_EQ(row->getPosition(), engine::Vec2(60, 0));
    EXPECT_EQ(row->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
    // Without clipping, the parts of cells that reach past the 1800 by 920 view are still drawn.
    EXPECT_FALSE(row->isClippingEnabled());
    // With the anchor at the top left, y 1000 is the title's upper edge, 80 below the top of the
    // screen.
    EXPECT_EQ(screen->getTitleText()->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(screen->getTitleText()->getPosition(), engine::Vec2(70, 1000));
    EXPECT_FLOAT_EQ(screen->getTitleText()->getFontSize(), 60);
    EXPECT_FLOAT_EQ(screen->getUpdateTimeText()->getFontSize(), 30);
    EXPECT_EQ(screen->getLoadingUI()->getPosition(), engine::Vec2(960, 540));
}

// One row of the table. lines holds the expected text for each video in the same order, and videos
// must not be empty because the test reads videos[0].
struct ScoreLineCase {
    const char* name;
    std::vector<RowCatalogue::Video> videos;
    std::vector<std::string> lines;
};

class RankingScoreLines : public RankingSceneTest, public ::testing::WithParamInterface<ScoreLineCase> {};

// The first entry's category decides the line of every entry.
TEST_P(RankingScoreLines, FirstEntrysCategoryDecides) {
    const ScoreLineCase& c = GetParam();
    // The ranking's own category is copied from the first video, so the two agree in every case of
    // the table.
    start(c.videos, {4, "榜", "今天", 1, c.videos[0].cat, idsOf(c.videos)});
    showRow();
    // Runs over the expected lines and not over the cells, so the channel tile behind the entries
    // is left out.
    for (size_t i = 0; i < c.lines.size(); ++i) {
        ASSERT_NE(cell(int(i)), nullptr) << i;
        EXPECT_EQ(cell(int(i))->getScoreText()->getString(), c.lines[i]) << i;
    }
}

// "Film" shows the score even for the series, "7.0". "Variety" shows upinfo as an issue, and the
// film behind it has none, which leaves "更新至期" although it is finished. "Animation" follows
// finish: 5 running gives "更新至5集", 26 finished gives "全26集". Category 5 gives empty lines.
INSTANTIATE_TEST_SUITE_P(
    Table, RankingScoreLines,
    ::testing::Values(
        ScoreLineCase{"Film", {{"f1", 1, "片", "8.1", "", 1}, {"s1", 2, "剧", "7.0", "12", 0}, {"v1", 3, "综", "6.5", "20260101", 0}},
                      {"8.1", "7.0", "6.5"}},
        ScoreLineCase{"Variety", {{"v1", 3, "综", "6.5", "20260101", 0}, {"f1", 1, "片", "8.1", "", 1}},
                      {"更新至20260101期", "更新至期"}},
        ScoreLineCase{"Animation", {{"a1", 4, "漫", "9.0", "5", 0}, {"a2", 4, "漫", "9.0", "26", 1}},
                      {"更新至5集", "全26集"}},
        ScoreLineCase{"OtherCategory", {{"d1", 5, "纪", "9.0", "3", 1}, {"f1", 1, "片", "8.1", "", 1}}, {"", ""}}),
    [](const ::testing::TestParamInfo<ScoreLineCase>& info) { return std::string(info.param.name); });

TEST_F(RankingSceneTest, EmptyRankingShowsOnlyTheChannelTileUnfocusedUntilAKey) {
    start({}, {5, "空榜", "今天", 1, 1, {}});
    showRow();
    ASSERT_EQ(cells().size(), 1u);
    RankingItem* tile = cell(RankingScene::kChannelTileTag);
    ASSERT_NE(tile, nullptr);
    // With no entries before it the tile moves to the front, 0 * 370 = 0, and is not lifted.
    EXPECT_EQ(tile->getPosition(), engine::Vec2(0, kRowTop));
    EXPECT_EQ(nimbus_test::focusedWidget(), nullptr) << nimbus_test::focusDump();
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kDone);

    // With nothing focused, the first arrow key gives the focus to the tile instead of moving it.
    key(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), tile) << nimbus_test::focusDump();
}

TEST_F(RankingSceneTest, EntriesOpenTheDetailPageAndTheTileTheChannelList) {
    // The ranking's channel is 7 and its entries are abc and x2, so two steps to the right lead
    // from the first cell to the tile.
    start({{"abc", 2, "剧", "7", "3", 0}, {"x2", 1, "片", "8", "", 1}}, {6, "榜", "今天", 7, 2, {"abc", "x2"}});
    showRow();
    host.take();
    key(KeyCode::KEY_DPAD_CENTER);
    key(KeyCode::KEY_RIGHT_ARROW);
    key(KeyCode::KEY_RIGHT_ARROW);
    ASSERT_EQ(nimbus_test::focusedWidget(), cell(RankingScene::kChannelTileTag)) << nimbus_test::focusDump();
    key(KeyCode::KEY_DPAD_CENTER);
    // The entry passes its own id and category, "abc" and 2, while the tile passes just the
    // ranking's channelId, 7. The filter keeps the order of the calls, so this also checks which
    // key press caused which jump.
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"activity"}),
              (std::vector<std::string>{std::string("activity|") + HostActivity::Detail + "|id=abc;cat=2;fp=ph",
                                        std::string("activity|") + HostActivity::VideoList + "|channelId=7"}));
    // The jump is a call into the host; the director neither pops nor replaces the scene.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), screen->getParent()) << "the screen stays";
}

TEST_F(RankingSceneTest, FocusLiftsTheNewCellAndDropsTheOldOneEvenUnderFastKeys) {
    const auto videos = tenSeries();
    start(videos, {2, "榜", "今天", 5, 2, idsOf(videos)});
    showRow();
    key(KeyCode::KEY_RIGHT_ARROW);
    app.advance(0.2f);
    EXPECT_EQ(cell(1)->getPosition(), engine::Vec2(370, kRowTop + 50));
    EXPECT_FLOAT_EQ(cell(1)->getScale(), 1.1f);
    EXPECT_EQ(cell(1)->getLocalZOrder(), 100);
    EXPECT_TRUE(cell(1)->getReflection()->isVisible());
    // Losing the focus has to undo all four changes: position, scale, order and reflection.
    EXPECT_EQ(cell(0)->getPosition(), engine::Vec2(0, kRowTop));
    EXPECT_FLOAT_EQ(cell(0)->getScale(), 1.0f);
    EXPECT_EQ(cell(0)->getLocalZOrder(), 0);
    EXPECT_FALSE(cell(0)->getReflection()->isVisible());

    // Keys a frame apart, all within the 0.15 s lift: every cell comes to rest where it belongs.
    for (KeyCode code : {KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_LEFT_ARROW,
                         KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_UP_ARROW, KeyCode::KEY_DOWN_ARROW})
        key(code);
    // From cell 1 the keys lead to 2, 3, 2 and 3, and up and down leave the focus there. 0.3 s is
    // twice the lift, so the last move has ended too.
    app.advance(0.3f);
    EXPECT_EQ(focusedCount(), 1);
    ASSERT_TRUE(cell(3)->isFocused()) << nimbus_test::focusDump();
    // Looks at cells the keys never reached as well as those left in mid-lift. A move that was not
    // stopped would show as a y between 840 and 890 or as a scale between 1.0 and 1.1.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool focused = i == 3;
        EXPECT_EQ(cell(i)->getPosition(), engine::Vec2(370.0f * i, kRowTop + (focused ? 50 : 0)));
        EXPECT_FLOAT_EQ(cell(i)->getScale(), focused ? 1.1f : 1.0f);
        EXPECT_EQ(cell(i)->getReflection()->isVisible(), focused);
    }
}

TEST_F(RankingSceneTest, MoreThanAHundredEntriesShowTheFirstHundredAndAReachableTile) {
    std::vector<RowCatalogue::Video> videos;
    for (int i = 0; i < 120; ++i) videos.push_back({"v" + std::to_string(i), 1, "片", "7.0", "", 1});
    std::vector<std::string> lines;
    // Set before start, so that lines logged while the row is built are caught. The sink refers to
    // the local vector and must be taken away before that vector is gone.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    start(videos, {7, "长榜", "今天", 1, 1, idsOf(videos)});
    showRow();
    engine::setLogSink(nullptr);

    std::set<int> tags;
    // insert reports false for a tag it already holds, so an entry sharing the tile's tag, or two
    // entries sharing one, would fail here.
    for (RankingItem* item : cells()) EXPECT_TRUE(tags.insert(item->getTag()).second) << item->getTag();
    EXPECT_EQ(tags.size(), 101u);
    // The set is sorted, so its last element is the largest tag: the tile's tag lies above the
    // entries' 0 to 99.
    EXPECT_EQ(*tags.rbegin(), RankingScene::kChannelTileTag);
    EXPECT_EQ(cell(99)->getNumberText()->getString(), "100");
    // The tile follows the hundred entries kept, 100 * 370 = 37000, and not the 120 in the reply.
    EXPECT_EQ(cell(RankingScene::kChannelTileTag)->getPosition(), engine::Vec2(37000, kRowTop));
    EXPECT_FLOAT_EQ(screen->getRowScroller()->getInnerContainerSize().width, 101 * 370);
    bool logged = false;
    for (const std::string& line : lines) logged |= line.find("cut to 100 of 120 entries") != std::string::npos;
    EXPECT_TRUE(logged);

    // The focus starts on cell 0, so 99 presses reach the last entry and the hundredth reaches the
    // tile.
    for (int i = 0; i < 100; ++i) key(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(nimbus_test::focusedWidget(), cell(RankingScene::kChannelTileTag)) << nimbus_test::focusDump();
    EXPECT_EQ(focusedCount(), 1);
}

// Replies that bring no ranking: nothing is built, and the loading view says why.
struct FaultCase {
    const char* name;
    std::vector<std::string> faults;
    int rankId;
    // The expected result of loadingLook, one of the LoadingUI values.
    int look;
};

class RankingFaults : public RankingSceneTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RankingFaults, NoRowAndTheLoadingViewSaysWhy) {
    const FaultCase& c = GetParam();
    const auto videos = tenSeries();
    // Does not use start, which opens the ranking it was given: here the id opened can differ from
    // the catalogued 2, as in the case that asks for 99.
    catalogue = std::make_unique<RowCatalogue>(videos, std::vector<RowCatalogue::Ranking>{{2, "榜", "今天", 5, 2, idsOf(videos)}});
    service = std::make_unique<ContentServiceFixture>(c.faults, catalogue->dir());
    ASSERT_TRUE(service->ok()) << service->error();
    open(c.rankId);
    showRow();
    // Exactly one request: within the time watched the screen does not ask again after a failure.
    EXPECT_EQ(service->requestsContaining("/nimbus/rank").size(), 1u);
    // The channel tile is missing too, unlike with an empty ranking, which is a valid reply and
    // still gets its tile.
    EXPECT_TRUE(cells().empty());
    EXPECT_EQ(screen->getTitleText()->getString(), "");
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), c.look);
}

// A 503 and a dropped connection end in the failed look. A reply that arrives but cannot be
// parsed, or one for an id the catalogue lacks, leaves the loading look standing.
INSTANTIATE_TEST_SUITE_P(
    Table, RankingFaults,
    ::testing::Values(FaultCase{"FailureStatus", {"rank*:status=503"}, 2, LoadingUI::kFailed},
                      FaultCase{"Dropped", {"rank*:drop"}, 2, LoadingUI::kFailed},
                      FaultCase{"Unparsable", {"rank*:truncate=40"}, 2, LoadingUI::kLoading},
                      FaultCase{"UnknownRanking", {}, 99, LoadingUI::kLoading}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(RankingSceneTest, ANullResponseIsDroppedAndTheLoadingLookStays) {
    const auto videos = tenSeries();
    start(videos, {2, "电视剧热播榜", "2026-12-21", 5, 2, idsOf(videos)});
    // Called by hand before the delay is over, so the screen's own request is still to come and
    // must not be disturbed by this.
    screen->onHttpRequestCompleted(nullptr, nullptr);
    EXPECT_EQ(nimbus_test::loadingLook(screen->getLoadingUI()), LoadingUI::kLoading);
    showRow();
    EXPECT_EQ(cells().size(), 11u) << "the real reply still builds the row";
}

TEST_F(RankingSceneTest, KeysBeforeTheRequestAndBackCancelIt) {
    const auto videos = tenSeries();
    start(videos, {2, "榜", "今天", 5, 2, idsOf(videos)});
    host.take();
    // There are no cells yet, so the arrow finds nothing to focus and the centre key nothing to
    // open.
    key(KeyCode::KEY_RIGHT_ARROW);
    key(KeyCode::KEY_DPAD_CENTER);
    EXPECT_TRUE(nimbus_test::callsOfKinds(host.calls(), {"activity"}).empty());
    key(KeyCode::KEY_BACK);
    // Longer than the 0.8 s delay: a request still scheduled after the pop would go out in this
    // time and be counted below.
    app.advance(1.0f);
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
    EXPECT_TRUE(service->requestsContaining("/nimbus/rank").empty()) << "the popped screen sends nothing";
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"pageEnd"}),
              std::vector<std::string>{"pageEnd|RankingActivity"});
}

TEST_F(RankingSceneTest, ReplyAfterTheScreenWasPoppedIsDropped) {
    const auto videos = tenSeries();
    // The service holds the reply back, which leaves time to pop the screen while its request is
    // under way.
    start(videos, {2, "榜", "今天", 5, 2, idsOf(videos)}, {"rank*:delay=300"});
    app.advance(RankingScene::kRequestDelay);
    key(KeyCode::KEY_BACK);
    // Gives the director frames to finish the pop before the reply is let through.
    app.frames(2);
    screen = nullptr;  // gone with its scene
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    app.frames(2);
    // Shows that the request really went out; without it the test would pass with no late reply at
    // all.
    EXPECT_EQ(service->requestsContaining("/nimbus/rank").size(), 1u);
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

// Hands the screen a reply of the test's own, as the client would.
void replyWith(RankingScene* screen, const std::string& body) {
    // The response lives on the stack for this one call, so the screen must be done with it when
    // the handler returns.
    engine::network::HttpResponse response(nullptr);
    response.setSucceed(true);
    response.setResponseCode(200);
    response.setResponseData(std::vector<char>(body.begin(), body.end()));
    screen->onHttpRequestCompleted(nullptr, &response);
}

// An id that would rewrite the detail arguments opens nothing; its neighbour still opens.
TEST_F(RankingSceneTest, AnIdHoldingASeparatorOpensNothing) {
    service = std::make_unique<ContentServiceFixture>();
    // The clock moves too little in this test to reach the request delay, so the reply handed over
    // below is the one that builds the row.
    open(1);
    const std::string body = std::string(32, '0') +
                             R"({"error":0,"data":{"channelId":3,"cat":1,"list":[{"id":"10058;cat=3;fp=zz","cat":1},{"id":"x2","cat":1}]}})";
    // The body is 32 characters followed by the JSON. Joined as it stands, the first id would give
    // "id=10058;cat=3;fp=zz;cat=1;fp=ph", with cat and fp in it twice.
    replyWith(screen, body);
    app.advance(0.2f);
    host.take();
    key(KeyCode::KEY_DPAD_CENTER);
    key(KeyCode::KEY_RIGHT_ARROW);
    key(KeyCode::KEY_DPAD_CENTER);
    // The first press of the centre key leaves no call, so the single one expected belongs to x2.
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"activity"}),
              (std::vector<std::string>{std::string("activity|") + HostActivity::Detail + "|id=x2;cat=1;fp=ph"}));
}

TEST_F(RankingSceneTest, StatisticsOfTheScreen) {
    start({}, {5, "空榜", "今天", 1, 1, {}});
    // Opening the screen is enough for both calls, in this order; they do not wait for the reply.
    EXPECT_EQ(nimbus_test::callsOfKinds(host.calls(), {"event", "pageStart"}),
              (std::vector<std::string>{"event|rank", "pageStart|RankingActivity"}));
}

// Entries with empty texts and covers still make cells; the screen does not need them.
TEST_F(RankingSceneTest, EntriesWithoutCoverOrTitleStillMakeCells) {
    service = std::make_unique<ContentServiceFixture>();
    open(1);
    const std::string body = std::string(32, '0') +
                             R"({"error":0,"data":{"channelId":3,"cat":3,"list":[{"id":"a","cat":3},{"id":"b","title":"","cover":""}]}})";
    // The first entry has no title or cover at all, the second has empty ones; both kinds have to
    // come out as cells.
    replyWith(screen, body);
    app.advance(0.2f);
    // Two entries and the channel tile.
    ASSERT_EQ(cells().size(), 3u);
    EXPECT_EQ(cell(1)->getTitleText()->getString(), "");
    // The second entry names no category. It still gets the variety wording from the first entry's
    // 3, with nothing in the place of the missing upinfo.
    EXPECT_EQ(cell(1)->getScoreText()->getString(), "更新至期");
    EXPECT_TRUE(cell(0)->isFocused()) << nimbus_test::focusDump();
    // The reply has no update time, so just the fixed ending is left.
    EXPECT_EQ(screen->getUpdateTimeText()->getString(), "更新");
}

}  // namespace
