#include "Tour.h"

#include <sys/stat.h>

#include <set>

#include "Simulator.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "model/Recommend.h"
#include "scenes/MainScene.h"
#include "ui/widgets/TVPageView.h"

namespace {

constexpr int kOk = 23;
constexpr int kBack = 4;
constexpr int kRight = 22;
constexpr int kDown = 20;

MainScene* findMainScene(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* main = dynamic_cast<MainScene*>(node)) return main;
    for (engine::Node* child : node->getChildren()) {
        if (MainScene* main = findMainScene(child)) return main;
    }
    return nullptr;
}

engine::ui::Widget* findTile(engine::Node* node, int tag) {
    if (!node) return nullptr;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->getTag() == tag && widget->isFocusEnabled()) return widget;
    for (engine::Node* child : node->getChildren()) {
        if (engine::ui::Widget* found = findTile(child, tag)) return found;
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

void Tour::press(int key) {
    mSim.key(key, true);
    mSim.frame();
    mSim.key(key, false);
    mSim.frame();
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

bool Tour::shoot(const std::string& name) {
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
        if (mSim.sceneName() == name) return true;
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

    // Every kind of tile once: the screen it opens, then back home.
    const int tags[] = {MainScene::kTagSettings,  MainScene::kTagRank,    MainScene::kTagRecommend,
                        MainScene::kTagChannel,   MainScene::kTagLive,    MainScene::kTagPoll,
                        MainScene::kTagHistory,   MainScene::kTagSearch,  MainScene::kTagFavourites};
    std::set<std::string> seen;
    for (int tag : tags) {
        engine::ui::Widget* tile = findTile(main, tag);
        if (!tile || !tile->requestFocus()) continue;
        mSim.idle(2);
        size_t before = mSim.host().calls().size();
        mSim.key(kOk, true);
        mSim.frame();
        mSim.key(kOk, false);
        mSim.idle(4);
        std::string name = mSim.sceneName();
        if (name == "MainScene") continue;  // the tile opened nothing here
        if (name == "StandInPage") {
            const std::vector<std::string>& calls = mSim.host().calls();
            std::string activity = "page";
            for (size_t i = before; i < calls.size(); ++i) {
                if (calls[i].rfind("startActivity|", 0) == 0) {
                    std::string rest = calls[i].substr(14);
                    activity = DesktopHost::activityLabel(rest.substr(0, rest.find('|')));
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
    return shootDetails(main);
}
