#include "Tour.h"

#include <sys/stat.h>

#include <set>

#include "FrameChart.h"
#include "Simulator.h"
#include "app/ScreenRegistry.h"
#include "bridge/JumpJni.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "model/Channel.h"
#include "model/Recommend.h"
#include "scenes/MainScene.h"
#include "scenes/SelectScene.h"
#include "ui/widgets/TVPageView.h"

namespace {

constexpr int kOk = 23;
constexpr int kBack = 4;
constexpr int kRight = 22;
constexpr int kUp = 19;
constexpr int kDown = 20;

MainScene* findMainScene(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* main = dynamic_cast<MainScene*>(node)) return main;
    for (engine::Node* child : node->getChildren()) {
        if (MainScene* main = findMainScene(child)) return main;
    }
    return nullptr;
}

// The first focusable widget with the tag whose user object (if asked) is a recommendation of that
// flag.
engine::ui::Widget* findTile(engine::Node* node, int tag, int recommendFlag = -1) {
    if (!node) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->getTag() == tag && widget->isFocusEnabled()) {
        auto* record = dynamic_cast<Recommend*>(widget->getUserObject());
        if (recommendFlag < 0 || (record && record->getFlag() == recommendFlag)) return widget;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findTile(child, tag, recommendFlag)) return found;
    }
    return nullptr;
}

// A recommendation of this flag opens a topic.
constexpr int kTopicFlag = 3;
// The home screen's tile of the channel with this id.
engine::ui::Widget* findChannelTile(engine::Node* node, const std::string& channelId) {
    if (!node) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    auto* channel = widget ? dynamic_cast<Channel*>(widget->getUserObject()) : nullptr;
    if (channel && widget->getTag() == MainScene::kTagChannel && channel->getChannelId() == channelId) return widget;
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findChannelTile(child, channelId)) return found;
    }
    return nullptr;
}

// The first recommendation tile that opens a detail page of this category.
engine::ui::Widget* detailTile(engine::Node* node, int cat) {
    if (!node) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->getTag() == MainScene::kTagRecommend && widget->isFocusEnabled()) {
        auto* record = dynamic_cast<Recommend*>(widget->getUserObject());
        if (record && record->getFlag() == 1 && record->getCat() == cat) return widget;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = detailTile(child, cat)) return found;
    }
    return nullptr;
}

}  // namespace

void Tour::press(int androidKeyCode, int times, int framesAfter) {
    for (int i = 0; i < times; ++i) {
        mSim.key(androidKeyCode, true);
        mSim.frame();
        mSim.key(androidKeyCode, false);
        mSim.frames(framesAfter);
    }
}

bool Tour::backHome() {
    press(kBack, 1, 1);
    if (!waitForScene("MainScene", 3)) return false;
    mSim.idle(2);
    return true;
}

bool Tour::shootDetails(MainScene* main) {
    engine::ui::Widget* film = detailTile(main, 1);
    engine::ui::Widget* series = detailTile(main, 2);
    if (!film || !series || !film->requestFocus()) return true;
    mSim.idle(2);
    press(kOk);
    if (!waitForScene("DetailScene", 3)) return false;
    mSim.idle(4);
    if (!shoot("detail-film")) return false;
    press(kRight);
    mSim.frames(40);
    mSim.idle(4);
    if (!shoot("detail-related")) return false;
    press(kBack);
    if (!waitForScene("MainScene", 3)) return false;
    mSim.idle(2);

    if (!series->requestFocus()) return true;
    mSim.idle(2);
    press(kOk);
    if (!waitForScene("DetailScene", 3)) return false;
    mSim.idle(4);
    press(kDown);
    mSim.frames(20);
    press(kOk);
    mSim.idle(2);
    if (!shoot("detail-series-overlay")) return false;
    press(kBack);
    press(kBack);
    if (!waitForScene("MainScene", 3)) return false;
    mSim.idle(2);
    return true;
}

bool Tour::openChannel(MainScene* main, const std::string& channelId, const std::string& scene) {
    engine::ui::Widget* tile = findChannelTile(main, channelId);
    if (!tile || !tile->requestFocus()) {
        mError = "the home screen has no tile for channel " + channelId;
        return false;
    }
    mSim.idle(2);
    press(kOk, 1, 1);
    if (!waitForScene(scene, 3)) return false;
    mSim.idle(4);
    return true;
}

bool Tour::channelScreens(MainScene* main) {
    if (!openChannel(main, "1", "VideoListScene") || !shoot("videolist-first-page")) return false;
    press(kRight, 12, 45);  // a few page flips along the posters
    mSim.idle(4);
    if (!shoot("videolist-later-page") || !backHome()) return false;
    // Channel 4's fifth tag has no videos.
    if (!openChannel(main, "4", "VideoListScene")) return false;
    press(kUp);
    press(kRight, 4, 2);
    mSim.frames(40);
    mSim.idle(4);
    if (!shoot("videolist-failure") || !backHome()) return false;

    if (!openChannel(main, "21", "VideoShortScene") || !shoot("shortvideo-first-page")) return false;
    press(kRight, 8, 45);
    mSim.idle(4);
    if (!shoot("shortvideo-later-page") || !backHome()) return false;
    // No home tile leads to a short-video channel the service does not know; the host's route does.
    mSim.host().startActivity(HostActivity::ShortVideo, "channelId=999;title=未知频道");
    if (!waitForScene("VideoShortScene", 3)) return false;
    mSim.idle(4);
    if (!shoot("shortvideo-failure") || !backHome()) return false;
    return true;
}

bool Tour::shoot(const std::string& name) {
    if (FrameChart* chart = mSim.frameChart()) chart->mark(name);
    std::string path = mOutDir + "/" + name + ".png";
    if (!mSim.screenshot(path)) {
        mError = mSim.error();
        return false;
    }
    mShots.push_back(path);
    return true;
}

bool Tour::waitForScene(const std::string& name, double seconds) {
    for (double t = 0; t < seconds; t += Simulator::kFrame) {
        if (mSim.sceneName() == name) {
            mVisited.insert(name);
            return true;
        }
        mSim.frame();
    }
    mError = "the " + name + " screen did not show; the running screen is " + mSim.sceneName();
    return false;
}

bool Tour::run() {
    ::mkdir(mOutDir.c_str(), 0755);
    mSim.frames(60);
    if (!shoot("splash")) return false;
    if (!waitForScene("MainScene", 10)) return false;
    // The home screen gives the live tile its first focus 0.08 s after it shows: a timer, which
    // idle() does not wait for, and on a busy machine nothing else may keep idle() waiting.
    mSim.frames(15);
    mSim.idle(3);
    if (!shoot("home-1")) return false;

    MainScene* main = findMainScene(engine::Director::getInstance()->getRunningScene());
    TVPageView* pages = main ? main->getPageView() : nullptr;
    if (!pages) {
        mError = "the home screen has no pages";
        return false;
    }
    // Right along the tiles until each page turns.
    for (int page = 1; page < pages->getPageCount(); ++page) {
        for (int step = 0; step < 12 && pages->getCurrentPageIndex() < page; ++step) {
            mSim.key(kRight, true);
            mSim.frame();
            mSim.key(kRight, false);
            mSim.frames(20);
        }
        mSim.idle(3);
        if (!shoot("home-" + std::to_string(page + 1))) return false;
    }

    if (!channelScreens(main)) return false;
    // Every other kind of tile once (the channel screens were shot above): the screen it opens, then back.
    const int tags[] = {MainScene::kTagSettings,  MainScene::kTagRank,    MainScene::kTagRecommend,
                        MainScene::kTagLive,      MainScene::kTagPoll,
                        MainScene::kTagHistory,   MainScene::kTagSearch,  MainScene::kTagFavourites};
    std::vector<engine::ui::Widget*> tiles;
    for (int tag : tags) tiles.push_back(findTile(main, tag));
    tiles.push_back(findTile(main, MainScene::kTagRecommend, kTopicFlag));
    std::set<std::string> seen;
    for (engine::ui::Widget* tile : tiles) {
        if (!tile || !tile->requestFocus()) continue;
        mSim.idle(2);
        size_t before = mSim.host().calls().size();
        mSim.key(kOk, true);
        mSim.frame();
        mSim.key(kOk, false);
        mSim.idle(4);
        std::string name = mSim.sceneName();
        if (name == "MainScene") continue;  // the tile opened nothing here
        mVisited.insert(name);
        if (name == "StandInPage") {
            const std::vector<std::string>& calls = mSim.host().calls();
            std::string activity = "page";
            for (size_t i = before; i < calls.size(); ++i) {
                if (calls[i].rfind("startActivity|", 0) == 0) {
                    std::string rest = calls[i].substr(14);
                    activity = mSim.host().router().label(rest.substr(0, rest.find('|')));
                }
            }
            for (char& c : activity) c = c == ' ' ? '-' : c;
            name = "standin-" + activity;
        }
        // The detail pages have shots of their own below.
        if (name != "DetailScene" && seen.insert(name).second && !shoot(name)) return false;
        mSim.key(kBack, true);
        mSim.frame();
        mSim.key(kBack, false);
        if (!waitForScene("MainScene", 3)) return false;
        mSim.idle(2);
    }
    if (!filterScreens()) return false;
    if (!shootDetails(main)) return false;
    return registeredScreens();
}

// Every registered screen the route above did not show, opened by its activity with its sample
// arguments; a screen with neither a place on the route nor an activity fails the tour.
bool Tour::registeredScreens() {
    for (const ScreenEntry& screen : ScreenRegistry::screens()) {
        if (mVisited.count(screen.name)) continue;
        if (!screen.activity) {
            mError = std::string("the tour does not reach ") + screen.name + ": give it an activity or a place on the route";
            return false;
        }
        mSim.host().startActivity(screen.activity, screen.sampleArguments);
        if (!waitForScene(screen.name, 3)) return false;
        mSim.idle(4);
        if (!shoot(screen.name) || !backHome()) return false;
    }
    return true;
}

// The filter screen as the channel list's filter button opens it: the films' rows and results,
// then a sort order and a type chosen, then a search of a category without videos (the failure
// look; after a choice the loading view leaves the rows visible).
// Pushed directly: the tour wants a choice of channel and category that no tile gives (the scripts
// reach the screen through the channel list's filter button).
bool Tour::filterScreens() {
    struct Visit {
        int channel;
        int category;
        std::vector<int> choices;  // value tags chosen with OK before the picture
        const char* shot;
    };
    const Visit visits[] = {{1, 1, {}, "select-results"}, {1, 1, {102, 201}, "select-chosen"}, {1, 99, {202}, "select-failed"}};
    for (const Visit& visit : visits) {
        engine::Director::getInstance()->pushScene(
            engine::TransitionCrossFade::create(0.3f, SelectScene::createScene(visit.channel, visit.category)));
        if (!waitForScene("SelectScene", 3)) return false;
        mSim.idle(4);
        for (int tag : visit.choices) {
            engine::ui::Widget* value = findTile(engine::Director::getInstance()->getRunningScene(), tag);
            if (!value || !value->requestFocus()) {
                mError = "the filter screen has no value " + std::to_string(tag);
                return false;
            }
            press(kOk);
            mSim.idle(4);
        }
        if (!shoot(visit.shot)) return false;
        press(kBack);
        if (!waitForScene("MainScene", 3)) return false;
        mSim.idle(2);
    }
    return true;
}
