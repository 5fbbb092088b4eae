/*
 * Drives the home screen with keys, clock time, network reports and preference writes, and checks
 * focus, labels, the running scene and the calls that reach the host. Most tests build the screen
 * through show(), clear the recorded calls with host.take(), act, let engine time pass and compare
 * what was recorded since. Time moves only through app.frames() and app.advance(), so the waits
 * are part of what is tested: they have to outlast a scroll, a transition or a delay. Tables of
 * cases share one test body, and some of them carry the screen's state from one row to the next.
 */
#include <ctime>
#include <string>
#include <vector>

#include "MainSceneFixture.h"
#include "bridge/ConnectivityManager.h"
#include "bridge/JumpJni.h"
#include "bridge/SharedPreferences.h"
#include "engine/core/Clock.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"
#include "scenes/RankingScene.h"
#include "scenes/Settings.h"
#include "scenes/TopicScene.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/TabWidget.h"

using engine::EventKeyboard;
using engine::Vec2;
using engine::ui::Widget;
using nimbus_test::focusDump;
using nimbus_test::focusedWidget;
using nimbus_test::HomeCounts;
using nimbus_test::homeJson;
using nimbus_test::MainSceneTest;
using KeyCode = engine::EventKeyboard::KeyCode;

namespace {

// Keeps the calls of the given kinds in the order they were recorded, so results can be compared
// as sequences. The bar belongs to the match: "event" finds "event|live" but would not find a kind
// that merely starts with those letters.
std::vector<std::string> only(const std::vector<std::string>& calls, std::initializer_list<const char*> kinds) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        for (const char* kind : kinds)
            if (call.rfind(std::string(kind) + "|", 0) == 0) out.push_back(call);
    return out;
}

int toasts(const std::vector<std::string>& calls) { return static_cast<int>(only(calls, {"toast"}).size()); }

// The layer of the running scene of the given type, or null.
template <typename T>
T* runningLayer() {
    // Looks at direct children of the running scene only. A layer whose scene lies under a pushed
    // one is not found, which is how the tests tell whether the home screen is in front.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// A time on 15 June 2026, as tm_year counts from 1900 and tm_mon from 0. With tm_isdst at -1
// mktime() itself works out whether summer time applies, so the hour holds in any time zone the
// test runs in. The 30 seconds keep the value off a minute boundary.
double localTime(int hour, int minute) {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    return static_cast<double>(mktime(&t));
}

// Removes the test's clock on every way out, including the early return of a failed ASSERT. The
// sources capture locals by reference and would dangle in later tests.
struct ClockReset {
    ~ClockReset() { engine::Clock::setSource(nullptr); }
};

}  // namespace

// 分类 reached through the tab bar, then back: the pages scroll back to 推荐, the tab follows,
// the live tile takes the focus and there is no toast.
TEST_F(MainSceneTest, BackOnASecondPageReturnsToTheLiveTile) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    TabWidget* tabs = home->getTabWidget();
    // The rows are one continuous walk: each key starts from the focus and page the row before it
    // left behind.
    struct Step {
        KeyCode key;
        bool onTab;  // the focus is on a tab (else on the live tile)
        int page;
        int tab;
    } script[] = {
        {KeyCode::KEY_UP_ARROW, true, 0, 0},
        {KeyCode::KEY_RIGHT_ARROW, true, 1, 1},
        {KeyCode::KEY_BACK, false, 0, 0},
    };
    ASSERT_EQ(focusedWidget(), home->getLiveTile()) << focusDump();
    for (const Step& step : script) {
        nimbus_test::tap(step.key);
        // Gives the page scroll and the focus change time to finish before the row is checked.
        app.advance(0.4f);
        SCOPED_TRACE("after key " + std::to_string(static_cast<int>(step.key)) + ", focus at " + focusDump());
        if (step.onTab)
            EXPECT_NE(dynamic_cast<SelectedButton*>(focusedWidget()), nullptr);
        else
            EXPECT_EQ(focusedWidget(), home->getLiveTile());
        EXPECT_EQ(home->getPageView()->getCurrentPageIndex(), step.page);
        EXPECT_EQ(tabs->getCurrentTab(), step.tab);
    }
    // Nothing was taken since show(), so this covers the whole walk: the back key on 分类 was spent
    // on the return and did not arm the exit.
    EXPECT_EQ(toasts(host.calls()), 0);
    EXPECT_FALSE(home->isExitPending());
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

// The first back shows a toast and arms the exit; a second one ends the application only while the
// exit is still armed. After a pause of 2.5 s the second back counts as a first one again, hence
// two toasts and no end.
TEST_F(MainSceneTest, BackTwiceOnTheFirstPage) {
    struct Case {
        const char* name;
        float pause;  // between the two backs
        bool ends;
        int toasts;
    } cases[] = {
        {"within 2 s", 1.5f, true, 1},
        {"after 2.5 s", 2.5f, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
        // Building the screen records calls of its own; they are dropped so that the counts below
        // start at the first back.
        host.take();
        nimbus_test::tap(KeyCode::KEY_BACK);
        app.frames(1);
        EXPECT_TRUE(home->isExitPending());
        EXPECT_EQ(only(host.calls(), {"toast"}), std::vector<std::string>{"toast|再按一次退出|1"});
        app.advance(c.pause);
        nimbus_test::tap(KeyCode::KEY_BACK);
        app.frames(2);
        EXPECT_EQ(engine::Director::getInstance()->isEnded(), c.ends);
        // calls() does not clear the record, so this number includes the toast already checked
        // after the first back.
        EXPECT_EQ(toasts(host.calls()), c.toasts);
        // Leaving the application is leaving the running scene.
        EXPECT_EQ(only(host.calls(), {"pageEnd"}).size(), c.ends ? 1u : 0u);
        // The first case has ended the director; the next one needs a running engine again.
        app.reset();
    }
}

// Only the release counts: held back (repeated presses) does nothing until it is let go.
TEST_F(MainSceneTest, HoldingBackActsOnceOnRelease) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    host.take();
    // Five presses without a release, as a held key sends them. If each counted as a back, the
    // second would already end the application.
    for (int i = 0; i < 5; ++i) {
        nimbus_test::press(KeyCode::KEY_BACK);
        app.frames(3);
    }
    EXPECT_EQ(toasts(host.calls()), 0);
    EXPECT_FALSE(home->isExitPending());
    nimbus_test::release(KeyCode::KEY_BACK);
    app.frames(1);
    // One toast for the whole hold: the release acted as a single first back, so the application
    // is still running.
    EXPECT_EQ(toasts(host.calls()), 1);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

// OK on a tile: the statistics event first, then the host activity with its argument string.
TEST_F(MainSceneTest, ClicksOpenHostActivities) {
    const std::string detail = std::string("activity|") + HostActivity::Detail + "|";
    // Page, tag and slot pick the tile; calls is the full expected sequence, so a missing, extra
    // or swapped call fails. Slots follow the place in the reply, counted from 1, which is why
    // some replies begin with empty objects: four of them put the entry with id 1234 on slot 5. An
    // unknown flag or mode still reports its event but opens nothing.
    struct Case {
        const char* name;
        std::string json;
        int page, tag, slot;
        std::vector<std::string> calls;
    } cases[] = {
        {"live on", homeJson(HomeCounts()), 0, MainScene::kTagLive, 0, {"event|live", "activity|live|"}},
        {"live off", homeJson({9, 3, 12, "0"}), 0, MainScene::kTagLive, 0, {"event|live", "toast|暂时无法使用|1"}},
        {"poll", homeJson(HomeCounts()), 0, MainScene::kTagPoll, 0,
         {"event|poll", std::string("activity|") + HostActivity::PollPlay + "|"}},
        {"history", homeJson(HomeCounts()), 0, MainScene::kTagHistory, 0,
         {std::string("activity|") + HostActivity::History + "|"}},
        {"search", homeJson(HomeCounts()), 0, MainScene::kTagSearch, 0,
         {std::string("activity|") + HostActivity::Search + "|"}},
        {"favourites", homeJson(HomeCounts()), 2, MainScene::kTagFavourites, 0,
         {std::string("activity|") + HostActivity::Collection + "|"}},
        {"history on 我的", homeJson(HomeCounts()), 2, MainScene::kTagHistory, 0,
         {std::string("activity|") + HostActivity::History + "|"}},
        {"recommendation 5 to the detail",
         R"({"error":0,"data":{"recom":[{},{},{},{},{"id":"1234","cat":2,"flag":1}]}})", 0, MainScene::kTagRecommend,
         5, {"event|recommend5", detail + "id=1234;cat=2;fp=sy"}},
        {"recommendation of an unknown flag", R"({"error":0,"data":{"recom":[{"id":"9","flag":7}]}})", 0,
         MainScene::kTagRecommend, 1, {"event|recommend1"}},
        {"short-video channel",
         R"({"error":0,"data":{"channellist":[{"channelId":"7","isMini":1,"channelName":"少儿频道"}]}})", 1,
         MainScene::kTagChannel, 1,
         {"event|channel1", std::string("activity|") + HostActivity::ShortVideo + "|channelId=7;title=少儿频道"}},
        {"channel list", R"({"error":0,"data":{"channellist":[{},{"channelId":"12","isMini":0}]}})", 1,
         MainScene::kTagChannel, 2,
         {"event|channel2", std::string("activity|") + HostActivity::VideoList + "|channelId=12"}},
        {"channel of an unknown mode", R"({"error":0,"data":{"channellist":[{"channelId":"3","isMini":4}]}})", 1,
         MainScene::kTagChannel, 1, {"event|channel1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the running scene with one built from its own reply, so home and the
        // tiles are looked up anew.
        ASSERT_NE(show(c.json), nullptr);
        Widget* t = tile(c.page, c.tag, c.slot);
        ASSERT_NE(t, nullptr);
        // OK goes to the focused widget, so the tile must really take the focus first. The calls
        // are cleared only after a frame has passed, which leaves nothing but the effects of the
        // key.
        ASSERT_TRUE(t->requestFocus()) << focusDump();
        app.frames(1);
        host.take();
        nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
        app.frames(1);
        EXPECT_EQ(only(host.calls(), {"event", "activity", "toast"}), c.calls);
        // A host activity leaves the home screen running.
        EXPECT_EQ(runningLayer<MainScene>(), home);
        // No page end either: the home screen reports that when a native screen is pushed over it,
        // not when the host opens an activity.
        EXPECT_EQ(only(host.calls(), {"pageEnd", "pageStart"}), std::vector<std::string>{});
    }
}

// These buttons share their tags with tiles inside the pages, but hang beside the page view under
// its parent, where tile() does not look.
TEST_F(MainSceneTest, SmallButtonsOpenHistoryAndSearch) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    struct Case {
        int tag;
        const char* activity;
    } cases[] = {{MainScene::kTagHistory, HostActivity::History}, {MainScene::kTagSearch, HostActivity::Search}};
    auto* tabHost = home->getPageView()->getParent();
    for (const Case& c : cases) {
        auto* button = dynamic_cast<Widget*>(tabHost->getChildByTag(c.tag));
        ASSERT_NE(button, nullptr) << c.tag;
        // The size confirms that the small button was found and not a page tile of the same tag.
        EXPECT_EQ(button->getContentSize(), engine::Size(40, 80));
        ASSERT_TRUE(button->requestFocus());
        host.take();
        nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
        EXPECT_EQ(only(host.calls(), {"activity"}),
                  std::vector<std::string>{std::string("activity|") + c.activity + "|"});
    }
}

// Native screens are pushed; the home screen reports its page end, and on the way back its page
// start again, with the focus where it was.
TEST_F(MainSceneTest, PushedScreensAndStatistics) {
    // The ids test the conversion to a number: "42x" is read up to the first character that is no
    // digit and gives 42, "abc" has no leading digits and gives 0. Flag 3 leads to a topic.
    const std::string json =
        R"({"error":0,"data":{"recom":[{"id":"42x","flag":3},{"id":"abc","flag":3}],"rank":[{"id":5},{"id":77}]}})";
    ASSERT_NE(show(json), nullptr);
    // Covers everything since the fixture's constructor cleared the record: one page start, then
    // the event, and no page end yet.
    EXPECT_EQ(only(host.calls(), {"pageStart", "pageEnd", "event"}),
              (std::vector<std::string>{"pageStart|MainScene", "event|enterhome"}));
    struct Case {
        const char* name;
        int page, tag, slot;
        const char* event;
        int id;  // of the topic or ranking; -1 for the settings screen
        bool topic;
    } cases[] = {
        {"ranking 2", 0, MainScene::kTagRank, 2, "event|rank2", 77, false},
        {"topic 42x", 0, MainScene::kTagRecommend, 1, "event|recommend1", 42, true},
        {"topic abc", 0, MainScene::kTagRecommend, 2, "event|recommend2", 0, true},
        {"settings", 2, MainScene::kTagSettings, 0, nullptr, -1, false},
    };
    // All cases run on the same home screen, and each has to return to it before the next can look
    // up its tile.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* t = tile(c.page, c.tag, c.slot);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->requestFocus());
        // Lets the pages scroll to the tile and the focus settle, since the tiles lie on different
        // pages.
        app.advance(0.3f);
        host.take();
        nimbus_test::tap(KeyCode::KEY_DPAD_CENTER);
        app.advance(0.5f);
        // Built in the order the calls must come: the tile's event, the new screen's event, then
        // the page end of the home screen. For ranking 2 that is event|rank2, event|rank,
        // pageEnd|MainScene; for the settings only the page end remains.
        std::vector<std::string> expected;
        if (c.event) expected.push_back(c.event);
        // The pushed screen reports its own event while it is built.
        if (c.id >= 0) expected.push_back(c.topic ? "event|topic" : "event|rank");
        expected.push_back("pageEnd|MainScene");
        EXPECT_EQ(only(host.calls(), {"event", "pageEnd"}), expected);
        if (c.id < 0) {
            EXPECT_NE(runningLayer<Settings>(), nullptr);
        } else if (c.topic) {
            ASSERT_NE(runningLayer<TopicScene>(), nullptr);
            EXPECT_EQ(runningLayer<TopicScene>()->getId(), c.id);
        } else {
            ASSERT_NE(runningLayer<RankingScene>(), nullptr);
            EXPECT_EQ(runningLayer<RankingScene>()->getId(), c.id);
        }
        // Separates the calls of the way in from those of the way back.
        host.take();
        nimbus_test::tap(KeyCode::KEY_BACK);
        app.advance(0.2f);
        // The same layer object is expected, not a rebuilt one; only therefore is t still a valid
        // pointer when the focus is compared below.
        ASSERT_EQ(runningLayer<MainScene>(), home);
        EXPECT_EQ(only(host.calls(), {"pageStart", "event"}),
                  (std::vector<std::string>{"pageStart|MainScene", "event|enterhome"}));
        // The return asks for no first focus: the tile opened from keeps it.
        app.advance(0.2f);
        EXPECT_EQ(focusedWidget(), t) << focusDump();
    }
}

// Checks the two digits for hours and minutes, midnight as 00:00, and then when the label is
// refreshed.
TEST_F(MainSceneTest, ClockShowsLocalHoursAndMinutes) {
    ClockReset reset;
    struct Case {
        int hour, minute;
        const char* text;
    } cases[] = {{9, 5, "09:05"}, {23, 59, "23:59"}, {0, 0, "00:00"}};
    for (const Case& c : cases) {
        // The source is set before the screen is built because the label gets its first text
        // during the build.
        engine::Clock::setSource([&c] { return localTime(c.hour, c.minute); });
        ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
        EXPECT_EQ(home->getTimeLabel()->getString(), c.text);
    }
    // Refreshed every 60 s from the build, not at minute boundaries.
    double now = localTime(23, 59);
    // The source reads now by reference, so assigning to it moves the clock on the wall, while
    // app.advance() moves the engine's own time. The two are independent here.
    engine::Clock::setSource([&now] { return now; });
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    // Still 15 June, so the clock in fact jumps back by almost a day; that does no harm, as only
    // hours and minutes are shown.
    now = localTime(0, 1);
    // About 30 s after the build the label must still be stale, although the source already says
    // 00:01. The next 31 s carry it past the 60 s interval and the new time appears.
    app.advance(30);
    EXPECT_EQ(home->getTimeLabel()->getString(), "23:59");
    app.advance(31);
    EXPECT_EQ(home->getTimeLabel()->getString(), "00:01");
}

// The fixture reported "not connected" before the screen was built, so that icon comes first. The
// steps then alternate, which makes each report a real change.
TEST_F(MainSceneTest, NetworkIconFollowsTheBridge) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    // Compares with the frame cached under that name, so it depends on the atlas the fixture
    // loads.
    auto shows = [this](const char* frame) {
        return home->getWifiIcon()->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    };
    EXPECT_TRUE(shows("main_wifi_not_connected.png"));
    const struct {
        bool connected;
        const char* frame;
    } steps[] = {{true, "main_wifi.png"}, {false, "main_wifi_not_connected.png"}, {true, "main_wifi.png"}};
    for (const auto& step : steps) {
        ConnectivityManager::getInstance()->dispatchNetworkStateChange(step.connected);
        app.frames(1);
        EXPECT_TRUE(shows(step.frame)) << step.frame;
    }
    // A screen built after a report starts from it.
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    // The last step reported a connection and nothing was reported since, so the new screen must
    // have asked the bridge for its present state.
    EXPECT_TRUE(shows("main_wifi.png"));
}

// The labels change only on a report for their own key. setPreference() writes and reports;
// writing to the store directly changes the value without telling anyone.
TEST_F(MainSceneTest, LiveTextsFollowPreferenceWrites) {
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    // Empty because the fixture starts each test with a store of its own that holds no programme
    // yet.
    EXPECT_EQ(home->getLiveTitleLabel()->getString(), "");
    setPreference(PreferenceKey::MainLiveProgram, "晚间新闻");
    EXPECT_EQ(home->getLiveTitleLabel()->getString(), "晚间新闻");
    setPreference(PreferenceKey::LastPlayChannelTitle, "电影频道");
    EXPECT_EQ(home->getPollTitleLabel()->getString(), "电影频道");
    // Another key changes nothing, even when the watched values changed meanwhile.
    engine::UserDefault::getInstance()->setStringForKey(PreferenceKey::MainLiveProgram, "体育");
    // The store now holds 体育, but the report names another key, so the label has to keep the older
    // text.
    setPreference(PreferenceKey::SoftVersion, "1.2.0");
    EXPECT_EQ(home->getLiveTitleLabel()->getString(), "晚间新闻");
    EXPECT_EQ(home->getPollTitleLabel()->getString(), "电影频道");
}

// A screen that is gone hears no more preference or network reports.
TEST_F(MainSceneTest, DestroyedScreenStopsListening) {
    // Measured before the screen exists, so the test does not depend on how many other listeners
    // the process has.
    const size_t before = SharedPreferences::getInstance()->getListenerCount();
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    EXPECT_EQ(SharedPreferences::getInstance()->getListenerCount(), before + 1);
    // home is a plain pointer and is not cleared by this, so nothing below may use it.
    app.reset();
    EXPECT_EQ(SharedPreferences::getInstance()->getListenerCount(), before);
    // There is nothing to compare after these reports: a listener left behind would be called on a
    // destroyed screen, and getting through the frames is the test.
    ConnectivityManager::getInstance()->dispatchNetworkStateChange(true);
    SharedPreferences::getInstance()->dispatchChange(PreferenceKey::MainLiveProgram);
    app.frames(2);
}

// The live tile takes the focus 0.08 s after the entry transition has ended, whether the screen
// runs at once or arrives through the splash screen's 0.4 s cross-fade.
TEST_F(MainSceneTest, FirstFocusGoesToTheLiveTileAfterTheEntry) {
    struct Case {
        const char* name;
        float fade;  // 0: run directly
    } cases[] = {{"run directly", 0}, {"through a 0.4 s cross-fade", 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        // The splash screen's place; it runs before the home scene exists, as at start-up.
        if (c.fade > 0) app.runScene(engine::Scene::create());
        // Built by hand instead of through show(), which would run the scene itself and let 0.1 s
        // pass, more than the delay examined here.
        engine::Scene* scene = MainScene::scene(engine::adoptRef(MainDataReader::paserJson(homeJson(HomeCounts()))).get());
        MainScene* layer = nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* l = dynamic_cast<MainScene*>(child)) layer = l;
        ASSERT_NE(layer, nullptr);
        if (c.fade > 0) {
            engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(c.fade, scene));
        } else {
            app.runScene(scene);
        }
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        app.advance(c.fade);
        // One more frame after the fade, so the end of the entry has been handled and the delay
        // has begun but not yet run out.
        app.frames(1);
        // The key has to match the one the layer schedules under letter by letter, including its
        // unusual spelling.
        EXPECT_TRUE(scheduler->isScheduled("requestFcous", layer));
        EXPECT_TRUE(scheduler->isScheduled("updateTime", layer));
        app.advance(0.1f);
        // By now the 0.08 s are over. The entry is gone from the scheduler, so the focus is
        // requested once and not repeated.
        EXPECT_FALSE(scheduler->isScheduled("requestFcous", layer));
        EXPECT_EQ(focusedWidget(), layer->getLiveTile()) << focusDump();
        EXPECT_LT(layer->getLiveTile()->getScale(), 1.1f);  // still growing
        app.advance(0.2f);
        EXPECT_FLOAT_EQ(layer->getLiveTile()->getScale(), 1.1f);
    }
}

// A click whose sender carries no record, or a record of another kind, does nothing at all.
TEST_F(MainSceneTest, ClicksWithoutTheirRecordDoNothing) {
    // The handler is called directly with senders made here, since tiles built from a reply would
    // carry matching records.
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    struct Case {
        const char* name;
        int tag;
        engine::Ref* (*record)();  // made per case: a frame drains what is autoreleased
    } cases[] = {
        {"recommendation without record", MainScene::kTagRecommend, [] { return static_cast<engine::Ref*>(nullptr); }},
        {"recommendation holding a channel", MainScene::kTagRecommend,
         [] { return static_cast<engine::Ref*>(Channel::create()); }},
        {"channel holding a ranking", MainScene::kTagChannel, [] { return static_cast<engine::Ref*>(Rank::create()); }},
        {"ranking holding a recommendation", MainScene::kTagRank,
         [] { return static_cast<engine::Ref*>(Recommend::create()); }},
        {"unknown tag", 999, [] { return static_cast<engine::Ref*>(Recommend::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* sender = Widget::create();
        sender->setTag(c.tag);
        if (engine::Ref* record = c.record()) sender->setUserObject(record);
        host.take();
        home->onTileClicked(sender);
        // Long enough for a wrongly pushed screen to become the running one. The sender may be
        // released during these frames and is not used after them.
        app.advance(0.5f);
        // The whole record is compared, not a filtered one, so even the statistics event must be
        // missing when the record does not fit.
        EXPECT_EQ(host.calls(), std::vector<std::string>{});
        EXPECT_EQ(runningLayer<MainScene>(), home);
    }
    home->onTileClicked(nullptr);
    home->onTileClicked(Recommend::create());  // not a node
    EXPECT_EQ(host.calls(), std::vector<std::string>{});
}

namespace {

// "tag/slot" of a tile, "tag" of a fixed one, or the focus dump for anything else.
std::string where(Widget* widget) {
    // Gives the walk below short names to compare: a tile with tag 1001 and position 4 becomes
    // "1001/4", a fixed one with tag 102 and no record becomes "102". The position is tested
    // first, so the tag range matters only for widgets without one.
    if (!widget) return "nothing";
    engine::Ref* record = widget->getUserObject();
    int slot = 0;
    if (auto* r = dynamic_cast<Recommend*>(record)) slot = r->getPosition();
    if (auto* r = dynamic_cast<Rank*>(record)) slot = r->getPosition();
    if (auto* r = dynamic_cast<Channel*>(record)) slot = r->getPosition();
    if (slot) return std::to_string(widget->getTag()) + "/" + std::to_string(slot);
    if (widget->getTag() >= 100 && widget->getTag() <= 105) return std::to_string(widget->getTag());
    return focusDump();
}

}  // namespace

// Right along the first page visits the tiles in screen order — the small recommendations 4 and 5
// come after 6 and 7 — and the page scrolls so the focused tile stays in view.
TEST_F(MainSceneTest, KeysWalkTheFirstPageInScreenOrder) {
    // show() has waited for the first focus, so the walk starts on the live tile and the first key
    // leaves it. Every row depends on the one before.
    ASSERT_NE(show(homeJson(HomeCounts())), nullptr);
    struct Step {
        KeyCode key;
        const char* focused;
    } script[] = {
        {KeyCode::KEY_RIGHT_ARROW, "102"},     {KeyCode::KEY_RIGHT_ARROW, "1001/1"}, {KeyCode::KEY_RIGHT_ARROW, "1001/2"},
        {KeyCode::KEY_RIGHT_ARROW, "1003/1"},  {KeyCode::KEY_RIGHT_ARROW, "1003/2"}, {KeyCode::KEY_RIGHT_ARROW, "1003/3"},
        {KeyCode::KEY_RIGHT_ARROW, "1001/6"},  {KeyCode::KEY_RIGHT_ARROW, "1001/7"}, {KeyCode::KEY_RIGHT_ARROW, "1001/4"},
        {KeyCode::KEY_DOWN_ARROW, "1001/5"},   {KeyCode::KEY_LEFT_ARROW, "1001/7"},
    };
    for (const Step& step : script) {
        nimbus_test::tap(step.key);
        // The page has to stop scrolling first, otherwise the edges below would be measured in
        // mid-movement.
        app.advance(0.35f);
        Widget* focused = focusedWidget();
        ASSERT_EQ(where(focused), step.focused) << "after key " << static_cast<int>(step.key);
        // The box is in the coordinates of the tile's parent, so it is the parent that converts it
        // to world space. Both edges must lie between 0 and 1920, the screen's width.
        const engine::Rect box = focused->getBoundingBox();
        const float left = focused->getParent()->convertToWorldSpace(Vec2(box.getMinX(), 0)).x;
        const float right = focused->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), 0)).x;
        EXPECT_GE(left, 0) << step.focused;
        EXPECT_LE(right, 1920) << step.focused;
        // The page scrolls within itself here; moving right along its tiles must not turn to the
        // next page.
        EXPECT_EQ(home->getPageView()->getCurrentPageIndex(), 0);
    }
}
