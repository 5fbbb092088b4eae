// The detail screen's page against the real content service: the tree it builds before the reply,
// and what each kind of record makes of the panel, the buttons and the related row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetailSceneTestSupport.h"
#include "engine/base/Color.h"
#include "engine/director/TransitionScene.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/DetailTab.h"
#include "ui/widgets/EpisodeView.h"
#include "ui/widgets/RelateView.h"

namespace detail_test {
namespace {

using engine::Vec2;

// The highlight colour expected on the score and on some related sub titles; comparisons include
// the alpha.
const engine::Color4B kAccent(249, 100, 66, 255);

// Picks the related cells out of the scroll view's children by type and keeps their child order,
// which the tests rely on when they compare by index. An empty result means that no related row
// was built.
std::vector<RelateView*> relateCells(DetailScene* screen) {
    std::vector<RelateView*> cells;
    for (engine::Node* child : screen->getScrollView()->getChildren()) {
        if (auto* cell = dynamic_cast<RelateView*>(child)) cells.push_back(cell);
    }
    return cells;
}

// Film ids start with 1, the others are named for the case.
std::vector<std::string> ids(const std::string& prefix, int count) {
    // For example, ids("r", 3) gives r0, r1 and r2; a count of 0 gives an empty list.
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

TEST_F(DetailSceneTest, BeforeTheReplyThePageHoldsItsPlaceholdersInTheirPlaces) {
    // Holding the reply back for 300 ms keeps the placeholders in place while the checks below
    // read them.
    ASSERT_TRUE(serve({Video{"1"}}, {"videoDetail*:delay=300"}));
    DetailScene* screen = open("1", 1, "sy", false);
    ASSERT_NE(screen, nullptr);
    // These fields are read through the class, so they are shared between detail screens and do
    // not belong to this one.
    EXPECT_EQ(DetailScene::_id, "1");
    EXPECT_EQ(DetailScene::_cat, 1);
    EXPECT_EQ(DetailScene::_fp, "sy");

    // The root container is the layer's first child; the loading view sits on the layer above it.
    ASSERT_FALSE(screen->getChildren().empty());
    EXPECT_EQ(screen->getChildren().at(0), screen->getRoot());
    EXPECT_EQ(screen->getRoot()->getContentSize(), engine::Size(1920, 1080));
    EXPECT_EQ(screen->getLoadingUI()->getParent(), screen);
    EXPECT_EQ(loadingState(screen), LoadingUI::kLoading);

    // The backdrop has to be the root's first child so that the siblings added after it are drawn
    // on top.
    auto* backdrop = dynamic_cast<engine::Sprite*>(screen->getRoot()->getChildren().at(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("main_bg.png")));
    EXPECT_FLOAT_EQ(backdrop->getScale(), 1.5f);
    EXPECT_EQ(backdrop->getPosition(), Vec2(960, 540));

    EXPECT_EQ(screen->getTitleText()->getPosition(), Vec2(1320, 880));
    EXPECT_FLOAT_EQ(screen->getTitleText()->getFontSize(), 70);
    // Sample text stands in the title until a record replaces it, so its wording is left open.
    EXPECT_FALSE(screen->getTitleText()->getString().empty());

    DetailScrollView* scroller = screen->getScrollView();
    EXPECT_EQ(scroller->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(scroller->getContentSize(), engine::Size(1920, 860));
    EXPECT_EQ(scroller->getPosition(), Vec2(0, 0));

    engine::ui::ImageView* poster = screen->getPoster();
    EXPECT_EQ(poster->getContentSize(), engine::Size(400, 652));
    EXPECT_EQ(poster->getPosition(), Vec2(200, 167));
    EXPECT_EQ(poster->getRotation3D().y, 22);
    EXPECT_EQ(poster->getTextureFile(), "loadimg_435_604.png");

    engine::LayerColor* panel = screen->getInfoPanel();
    EXPECT_EQ(panel->getContentSize(), engine::Size(800, 560));
    EXPECT_EQ(panel->getPosition(), Vec2(635, 220));
    EXPECT_EQ(panel->getOpacity(), 50);
    // The panel is 560 high, so y 540 leaves a margin of 20 at the top, matching the 20 on the
    // left.
    EXPECT_EQ(screen->getEpisodeStateText()->getPosition(), Vec2(20, 540));
    EXPECT_EQ(screen->getScoreText()->getPosition(), Vec2(560, 540));
    EXPECT_EQ(screen->getScoreText()->getTextColor(), kAccent);
    EXPECT_FLOAT_EQ(screen->getScoreText()->getFontSize(), 80);
    EXPECT_EQ(screen->getCastCaption()->getString(), "主演：");
    EXPECT_EQ(screen->getDirectorCaption()->getString(), "导演：");
    // The names start at x 120, so a width of 420 ends them at 540, 20 short of the score at 560.
    EXPECT_FLOAT_EQ(screen->getCastLabel()->getWidth(), 420);
    // The names are joined by slashes without spaces, so wrapping at spaces alone would find no
    // place to break.
    EXPECT_TRUE(screen->getCastLabel()->isLineBreakWithoutSpace());
    // The panel's 800 less a margin of 20 on both sides.
    EXPECT_FLOAT_EQ(screen->getSynopsisLabel()->getWidth(), 760);

    // The three button slots lie 190 apart: 690, 500 and 310. The tags matter beyond this test, as
    // the slot table below names the focused button by its tag.
    struct ButtonCase {
        DetailButton* button;
        int tag;
        Vec2 position;
        const char* title;
    } buttons[] = {{screen->getPlayButton(), 100, Vec2(1535, 690), "播放"},
                   {screen->getEpisodesButton(), 101, Vec2(1535, 500), "选集"},
                   {screen->getCollectButton(), 102, Vec2(1535, 310), "收藏"}};
    for (const ButtonCase& c : buttons) {
        EXPECT_EQ(c.button->getTag(), c.tag);
        EXPECT_EQ(c.button->getPosition(), c.position) << c.tag;
        EXPECT_EQ(c.button->getParent(), scroller->getInnerContainer()) << c.tag;
        EXPECT_EQ(c.button->getTitleText()->getString(), c.title);
        // A button that is its own left neighbour keeps the focus when left is pressed.
        EXPECT_EQ(c.button->getNextFocusLeftWidget(), c.button);
    }
    EXPECT_TRUE(screen->getPlayButton()->hasDescription());
    EXPECT_FALSE(screen->getPlayButton()->getDescText()->isVisible()) << "the sample line is hidden";
    EXPECT_EQ(screen->getPlayButton()->getNextFocusUpWidget(), screen->getDetailTab());

    EXPECT_EQ(screen->getDetailTab()->getTag(), 10);
    EXPECT_EQ(screen->getDetailTab()->getPosition(), Vec2(200, 868));
    EXPECT_EQ(screen->getDetailTab()->getState(), DetailTab::STATE_SELECTED);
    EXPECT_EQ(screen->getRelateTab()->getTag(), 20);
    EXPECT_EQ(screen->getRelateTab()->getPosition(), Vec2(387, 868));
    EXPECT_EQ(screen->getRelateTab()->getState(), DetailTab::STATE_NORMAL);
    EXPECT_EQ(screen->getRelateTab()->getTitleText()->getString(), "相关");
    // The related tab ends the row, so its right neighbour is itself.
    EXPECT_EQ(screen->getRelateTab()->getNextFocusRightWidget(), screen->getRelateTab());

    // The episode view hangs on the root and not in the scroll view. It exists from the start,
    // hidden, and has no play info until a reply brings some.
    EXPECT_EQ(screen->getEpisodeView()->getParent(), screen->getRoot());
    EXPECT_FALSE(screen->getEpisodeView()->isVisible());
    EXPECT_EQ(screen->getEpisodeView()->getPlayInfo(), nullptr);
    // The focus already rests on the play button before it is known whether the title can be
    // played; the slot tests cover where it goes afterwards.
    EXPECT_EQ(nimbus_test::focusedWidget(), screen->getPlayButton()) << nimbus_test::focusDump();

    // The delayed reply is let in before the requests are counted, so a second detail request
    // would show up as well.
    ASSERT_TRUE(nimbus_test::settleNetwork(app));
    EXPECT_EQ(service->requestsContaining("/nimbus/videoDetail?").size(), 1u);
    EXPECT_NE(service->requestsContaining("id=1").size(), 0u);
    EXPECT_NE(service->requestsContaining("fp=sy").size(), 0u);
}

// One row of the button table: a record's category, sites and vip flag, then which buttons it
// leaves and where.
struct SlotCase {
    const char* name;
    int cat;
    Sites sites;
    const char* vip;
    bool playShown;
    bool episodesShown;
    // The collect button closes the gap left by hidden buttons: 310 below both others, 500 below
    // play alone, 690 when it stands by itself.
    Vec2 collectAt;
    // The tag of the button that must hold the focus: 100 is play, 102 is collect.
    int focusTag;
};

// WithParamInterface adds the table to a fixture that is already a test class; TestWithParam would
// bring in a second Test base.
class DetailButtonSlots : public DetailSceneTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(DetailButtonSlots, PlayabilityDecidesWhichButtonsStandWhere) {
    const SlotCase& c = GetParam();
    Video video{"7"};
    video.cat = c.cat;
    video.sites = c.sites;
    video.vip = c.vip;
    ASSERT_TRUE(serve({video}));
    DetailScene* screen = open("7", c.cat);
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(screen->getPlayButton()->isVisible(), c.playShown);
    // Visibility and focus have to change together, or the arrow keys could land on a button that
    // cannot be seen.
    EXPECT_EQ(screen->getPlayButton()->isFocusEnabled(), c.playShown);
    EXPECT_EQ(screen->getEpisodesButton()->isVisible(), c.episodesShown);
    EXPECT_EQ(screen->getEpisodesButton()->isFocusEnabled(), c.episodesShown);
    EXPECT_EQ(screen->getCollectButton()->getPosition(), c.collectAt);
    engine::ui::Widget* focused = nimbus_test::focusedWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->getTag(), c.focusTag) << nimbus_test::focusDump();
    // Without the play button, collect takes the top slot and has to take over the link up to the
    // tabs too. The key press proves that the link works and is not merely set.
    if (!c.playShown) {
        EXPECT_EQ(screen->getCollectButton()->getNextFocusUpWidget(), screen->getDetailTab());
        nimbus_test::tap(engine::EventKeyboard::KeyCode::KEY_UP_ARROW);
        EXPECT_EQ(nimbus_test::focusedWidget(), screen->getDetailTab()) << nimbus_test::focusDump();
    }
}

// Having sites is not enough for a vip series: with normal ones it cannot be played, with the
// cloud disk it can. The episodes button goes with playable series and variety shows; a film never
// gets it.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailButtonSlots,
    ::testing::Values(
        SlotCase{"FilmWithSites", 1, Sites::Normal, "false", true, false, Vec2(1535, 500), 100},
        SlotCase{"FilmWithoutSites", 1, Sites::None, "false", false, false, Vec2(1535, 690), 102},
        SlotCase{"VipSeriesWithoutCloudDisk", 2, Sites::Normal, "true", false, false, Vec2(1535, 690), 102},
        SlotCase{"VipSeriesOnTheCloudDisk", 2, Sites::CloudDisk, "true", true, true, Vec2(1535, 310), 100},
        SlotCase{"SeriesWithoutSites", 2, Sites::None, "false", false, false, Vec2(1535, 690), 102},
        SlotCase{"VarietyWithSites", 3, Sites::Normal, "false", true, true, Vec2(1535, 310), 100}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// With related entries the collect button still holds the focus on a page that cannot play,
// whenever the reply lands: before the pushed screen enters, in the frame it enters, or later.
TEST_F(DetailSceneTest, AnUnplayablePageWithRelatedEntriesKeepsTheFocusOnCollect) {
    // The four moments a reply can land, measured against the push of the detail scene.
    enum class Reply { BeforeEntry, InEntryFrame, AfterEntry, SecondsLater };
    struct Case {
        const char* name;
        int cat;
        Sites sites;
        const char* vip;
    };
    // The two kinds fail to play for different reasons, one for want of sites and one for being
    // vip, yet both must end with collect in the top slot.
    const Case kinds[] = {{"film without sites", 1, Sites::None, "false"},
                          {"vip series without cloud disk", 2, Sites::Normal, "true"}};
    const std::pair<Reply, const char*> timings[] = {{Reply::BeforeEntry, "before entry"},
                                                     {Reply::InEntryFrame, "in the entry frame"},
                                                     {Reply::AfterEntry, "after entry"},
                                                     {Reply::SecondsLater, "seconds later"}};
    // Polls without running a frame, so a reply can have arrived while the screen has not handled
    // it yet. It gives up after 5000 waits of 1 ms, roughly five seconds.
    auto waitForTransfers = [] {
        for (int i = 0; i < 5000 && engine::network::HttpClient::getPendingCount() > 0; ++i) usleep(1000);
    };
    for (const Case& kind : kinds) {
        for (const auto& [timing, timingName] : timings) {
            SCOPED_TRACE(std::string(kind.name) + ", reply " + timingName);
            // Eight combinations run inside one test, so the director is cleared and the service
            // replaced before each, or the last round's scenes and requests would carry over.
            engine::Director::getInstance()->reset();
            Video video{"7"};
            video.cat = kind.cat;
            video.sites = kind.sites;
            video.vip = kind.vip;
            video.related = {"101", "102", "103"};
            // The related ids get records of their own, so the service knows the entries that the
            // main record names.
            std::vector<Video> videos{video, Video{"101"}, Video{"102"}, Video{"103"}};
            std::vector<std::string> faults;
            if (timing == Reply::AfterEntry) faults.push_back("*videoDetail*:delay=300");
            if (timing == Reply::SecondsLater) faults.push_back("*videoDetail*:delay=1500");
            service.reset();
            ASSERT_TRUE(serve(videos, faults));
            // The detail scene is pushed over a running scene, as when it is opened from another
            // screen.
            engine::Scene* base = engine::Scene::create();
            base->addChild(UILayer::create());
            app.runScene(base);
            // The request goes out while the scene is being made, which is why a reply can be
            // waited for before the push.
            engine::Scene* scene = DetailScene::createScene("7", kind.cat, "sy");
            ASSERT_NE(scene, nullptr);
            scene->retain();  // through frames run before it is pushed
            if (timing == Reply::BeforeEntry) {
                waitForTransfers();
                app.frames(1);  // the reply is handled by a screen not yet pushed
            } else if (timing == Reply::InEntryFrame) {
                // Here the reply has arrived but no frame has run, so the first frame after the
                // push both enters the screen and handles it.
                waitForTransfers();
            }
            engine::Director::getInstance()->pushScene(engine::TransitionCrossFade::create(0.3f, scene));
            // Balances the retain above, now that the scene has been handed to the transition.
            scene->release();
            app.frames(1);
            // One second outlasts the 0.3 s cross-fade while the service still holds the reply for
            // 1.5 s, so the reply meets a page that has long been entered.
            if (timing == Reply::SecondsLater) app.advance(1.0f);
            ASSERT_TRUE(nimbus_test::settleNetwork(app));
            // Runs past the 0.3 s fade for the other timings, so that the detail scene itself is
            // running when it is looked up.
            app.advance(0.6f);
            DetailScene* screen = runningDetail();
            ASSERT_NE(screen, nullptr);
            // The focus check means something only when the related row exists, since its cells
            // are what could draw the focus away from collect.
            ASSERT_EQ(relateCells(screen).size(), 3u);
            EXPECT_EQ(screen->getCollectButton()->getPosition(), Vec2(1535, 690));
            EXPECT_EQ(nimbus_test::focusedWidget(), screen->getCollectButton()) << nimbus_test::focusDump();
        }
    }
}

// One row of the panel table. An empty expected text means that the line must be hidden.
struct PanelCase {
    const char* name;
    int cat;
    const char* score;
    const char* episodeState;  // "" = hidden
    const char* scoreText;     // "" = hidden
};

class DetailPanelTexts : public DetailSceneTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(DetailPanelTexts, EpisodeStateScoreAndTheChainBelowThem) {
    const PanelCase& c = GetParam();
    Video video{"8"};
    video.cat = c.cat;
    video.score = c.score;
    video.upinfo = "40";
    // Six names make a long cast line, so the lines below must be placed by its measured height
    // and not at a fixed step.
    video.actor = {"演员一号", "演员二号", "演员三号", "演员四号", "演员五号", "演员六号"};
    ASSERT_TRUE(serve({video}));
    DetailScene* screen = open("8", c.cat);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(loadingState(screen), LoadingUI::kDone);

    engine::ui::Text* state = screen->getEpisodeStateText();
    engine::ui::Text* score = screen->getScoreText();
    // A first character of 0 marks the empty string, that is, a line expected to be hidden.
    const bool stateShown = *c.episodeState != 0;
    EXPECT_EQ(state->isVisible(), stateShown);
    EXPECT_EQ(state->getString(), c.episodeState);
    EXPECT_EQ(score->isVisible(), *c.scoreText != 0);
    // A hidden score may keep any text, so its string is compared only when it shows; the episode
    // state must be empty when hidden.
    if (*c.scoreText) {
        EXPECT_EQ(score->getString(), c.scoreText);
    }
    EXPECT_EQ(screen->getTitleText()->getString(), "测试影片");
    EXPECT_EQ(screen->getCastLabel()->getString(), "演员一号/演员二号/演员三号/演员四号/演员五号/演员六号");
    EXPECT_EQ(screen->getDirectorLabel()->getString(), "导演甲");
    // Area, genres and year are joined by slashes, the genres among themselves by a listing comma.
    EXPECT_EQ(screen->getAreaText()->getString(), "大陆/剧情、悬疑/2024");
    EXPECT_EQ(screen->getSynopsisLabel()->getString(), "简介：一段简介。");

    // Each line hangs from the bottom of the one above; the synopsis box ends at the panel's bottom.
    const int top = 540;
    const int y1 = stateShown ? int(top - state->getContentSize().height) : top;
    EXPECT_EQ(screen->getCastCaption()->getPosition(), Vec2(20, y1));
    EXPECT_EQ(screen->getCastLabel()->getPosition(), Vec2(120, y1));
    const int y2 = int(y1 - screen->getCastLabel()->getContentSize().height);
    EXPECT_EQ(screen->getDirectorCaption()->getPosition(), Vec2(20, y2));
    EXPECT_EQ(screen->getDirectorLabel()->getPosition(), Vec2(120, y2));
    const int y3 = int(y2 - screen->getDirectorLabel()->getContentSize().height);
    EXPECT_EQ(screen->getAreaText()->getPosition(), Vec2(20, y3));
    const int y4 = int(y3 - screen->getAreaText()->getContentSize().height);
    EXPECT_EQ(screen->getSynopsisLabel()->getPosition(), Vec2(20, y4));
    // Heights are measured from the panel's bottom, so a box hanging from y4 with height y4 ends
    // exactly at 0.
    EXPECT_FLOAT_EQ(screen->getSynopsisLabel()->getHeight(), float(y4));
    // The lines above must leave the synopsis some room; otherwise the equality would also hold
    // for an empty box.
    EXPECT_GT(y4, 0);

    // Without a score the names may run on to the panel's right margin.
    const float castWrap = *c.scoreText ? 420 : 760 - screen->getCastCaption()->getContentSize().width;
    // The panel's 760 of usable width less the caption. With a caption 100 wide the names get 660
    // and, starting at x 120, end at 780, which is the right margin.
    const float directorWrap = *c.scoreText ? 420 : 760 - screen->getDirectorCaption()->getContentSize().width;
    EXPECT_FLOAT_EQ(screen->getCastLabel()->getWidth(), castWrap);
    EXPECT_FLOAT_EQ(screen->getDirectorLabel()->getWidth(), directorWrap);
    // The episode view takes its title from the same record, although it is still hidden.
    EXPECT_EQ(screen->getEpisodeView()->getTitleText()->getString(), "测试影片");
}

// A variety show hides its score even at 8.5 and counts issues instead of episodes. For a film, a
// score of "0" counts as no score. Films and the unknown category show no episode state.
INSTANTIATE_TEST_SUITE_P(Table, DetailPanelTexts,
                         ::testing::Values(PanelCase{"Series", 2, "8.5", "更新至40集", "8.5分"},
                                           PanelCase{"Animation", 4, "7.0", "更新至40集", "7.0分"},
                                           PanelCase{"VarietyShowsNoScore", 3, "8.5", "更新至40期", ""},
                                           PanelCase{"Film", 1, "6.1", "", "6.1分"},
                                           PanelCase{"FilmScoredZero", 1, "0", "", ""},
                                           PanelCase{"UnknownCategory", 5, "0", "", ""}),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

TEST_F(DetailSceneTest, RelatedSubTitlesAndTheirColoursFollowTheEntrysCategory) {
    // Fields not set below keep the defaults of Video, so each record differs from the plain one
    // just in what its case is about.
    Video film{"r0"}, finished{"r1"}, running{"r2"}, variety{"r3"}, animation{"r4"}, other{"r5"};
    film.score = "8.1";
    finished.cat = 2;
    finished.finish = 1;
    running.cat = 2;
    variety.cat = 3;
    animation.cat = 4;
    animation.finish = 1;
    other.cat = 5;
    Video main{"1"};
    // The order of this list sets the order of the cells, and the expected table follows it index
    // by index.
    main.related = {"r0", "r1", "r2", "r3", "r4", "r5"};
    ASSERT_TRUE(serve({main, film, finished, running, variety, animation, other}));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);

    std::vector<RelateView*> cells = relateCells(screen);
    ASSERT_EQ(cells.size(), 6u);
    const engine::Color4B white = engine::Color4B::WHITE;
    // A film shows its score and a running series its progress, both in the accent colour; a
    // finished series or animation shows its total in white. An unknown category shows nothing.
    const struct {
        const char* text;
        engine::Color4B colour;
    } expected[] = {{"8.1分", kAccent},      {"全40集", white},      {"更新至40集", kAccent},
                    {"更新至40期", kAccent}, {"全40集", white},      {"", white}};
    for (size_t i = 0; i < cells.size(); ++i) {
        // The tag is the cell's index in the row, starting at 0.
        EXPECT_EQ(cells[i]->getTag(), int(i));
        EXPECT_EQ(cells[i]->getSubTitleText()->getString(), expected[i].text) << i;
        EXPECT_EQ(cells[i]->getSubTitleText()->getTextColor(), expected[i].colour) << i;
        EXPECT_EQ(cells[i]->getTitleLabel()->getString(), "测试影片");
    }
    // Every cover was asked for: the poster's and each cell's.
    EXPECT_EQ(host.imageRequests.size(), 7u);
}

TEST_F(DetailSceneTest, ThreeRelatedEntriesMakeAPageOf3060WithCellsEvery380) {
    Video main{"1"};
    main.related = ids("r", 3);
    ASSERT_TRUE(serve({main, Video{"r0"}, Video{"r1"}, Video{"r2"}}));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);

    // One page of 1920 plus 380 for each entry: 1920 + 3 × 380 = 3060.
    EXPECT_EQ(screen->getScrollView()->getInnerContainerSize(), engine::Size(3060, 860));
    std::vector<RelateView*> cells = relateCells(screen);
    ASSERT_EQ(cells.size(), 3u);
    // The row starts 80 past the first page, at 2000, and steps by 380.
    const float xs[] = {2000, 2380, 2760};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i]->getPosition(), Vec2(xs[i], 500));
        EXPECT_EQ(cells[i]->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // Up from a cell leads to the related tab and not to the detail tab.
        EXPECT_EQ(cells[i]->getNextFocusUpWidget(), screen->getRelateTab());
    }
    EXPECT_TRUE(screen->getRelateTab()->isVisible());
}

TEST_F(DetailSceneTest, NoRelatedEntriesHideTheRelatedTabAndItTakesNoFocus) {
    ASSERT_TRUE(serve({Video{"1"}}));
    DetailScene* screen = open("1");
    ASSERT_NE(screen, nullptr);

    EXPECT_FALSE(screen->getRelateTab()->isVisible());
    // Hiding the tab is not enough: the focus search must skip it as well.
    EXPECT_FALSE(screen->getRelateTab()->isFocusEnabled());
    // With no entries nothing is added to the page, so its inner width stays at 1920 and there is
    // nothing to scroll to.
    EXPECT_EQ(screen->getScrollView()->getInnerContainerSize(), engine::Size(1920, 860));
    EXPECT_TRUE(relateCells(screen).empty());
    using Key = engine::EventKeyboard::KeyCode;
    // Up heads for the tab row, right is tried twice where the hidden tab would be, and down
    // leaves again. The focus is checked after each press, so a brief stop on the hidden tab would
    // be noticed too.
    for (Key key : {Key::KEY_UP_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_RIGHT_ARROW, Key::KEY_DOWN_ARROW}) {
        nimbus_test::tap(key);
        EXPECT_NE(nimbus_test::focusedWidget(), screen->getRelateTab()) << nimbus_test::focusDump();
    }
}

}  // namespace
}  // namespace detail_test
