/*
 * Gives the home screen tests their reply text, a fresh environment and a way to the tiles on the
 * screen. homeJson() makes the text, show() parses it and runs the scene built from it, and tile()
 * then searches the layer that show() left in home. The preference store lives in a temporary
 * directory that goes when the test ends.
 */
#include "MainSceneFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "bridge/ConnectivityManager.h"
#include "bridge/SharedPreferences.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "model/MainData.h"
#include "model/MainDataReader.h"
#include "scenes/MainScene.h"
#include "ui/widgets/TVPageView.h"

namespace nimbus_test {

std::string homeJson(const HomeCounts& counts) { return homeJson(counts, std::string()); }

// Entries are numbered from 1 and put a comma before themselves except for the first, so a count
// of 0 leaves an empty array. Ranking ids are written as numbers, the other ids as strings; an
// empty rankName selects the numbered names.
std::string homeJson(const HomeCounts& counts, const std::string& rankName) {
    std::string recom, rank, channels;
    for (int n = 1; n <= counts.recommendations; ++n) {
        const std::string i = std::to_string(n);
        recom += std::string(n > 1 ? "," : "") + R"({"id":"r)" + i + R"(","cat":2,"flag":1,"title":"title)" + i +
                 R"(","desc":"desc)" + i + R"(","cover":"http://img/rec)" + i + R"(.jpg"})";
    }
    for (int n = 1; n <= counts.rankings; ++n) {
        const std::string i = std::to_string(n);
        const std::string name = rankName.empty() ? "榜单" + i : rankName;
        rank += std::string(n > 1 ? "," : "") + R"({"id":)" + i + R"(,"name":")" + name +
                R"(","uptime":"2026-01-01","cover":"http://img/rank)" + i + R"(.jpg"})";
    }
    for (int n = 1; n <= counts.channels; ++n) {
        const std::string i = std::to_string(n);
        channels += std::string(n > 1 ? "," : "") + R"({"channelId":"c)" + i + R"(","isMini":0,"channelName":"频道)" +
                    i + R"(","background":"http://img/bg)" + i + R"(.jpg","icon":"http://img/icon)" + i + R"(.png"})";
    }
    return std::string(R"({"error":0,"data":{"switch":")") + counts.liveSwitch + R"(","recom":[)" + recom +
           R"(],"rank":[)" + rank + R"(],"channellist":[)" + channels + "]}}";
}

MainSceneTest::MainSceneTest() {
    char dir[] = "/tmp/nimbus-home-XXXXXX";
    if (mkdtemp(dir)) _dir = dir;
    // The store is process-wide and an earlier test may have opened it, so the old object goes
    // before the path changes.
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setFilePath(_dir + "/prefs.sqlite");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    // The bridge is process-wide: start every test from "nothing reported yet".
    ConnectivityManager::getInstance()->dispatchNetworkStateChange(false);
    app.frames(1);
    host.take();
}

// The director is reset while the store still exists, and the file goes before its directory
// because rmdir() removes only empty ones.
MainSceneTest::~MainSceneTest() {
    engine::Director::getInstance()->reset();
    engine::UserDefault::destroyInstance();
    std::remove((_dir + "/prefs.sqlite").c_str());
    rmdir(_dir.c_str());
}

MainScene* MainSceneTest::show(const std::string& json) {
    engine::Scene* scene = MainScene::scene(engine::adoptRef(MainDataReader::paserJson(json)).get());
    // Cleared first, so a scene without a MainScene among its direct children gives null and not
    // the layer of an earlier show().
    home = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<MainScene*>(child)) home = layer;
    }
    app.runScene(scene);
    app.advance(0.1f);
    return home;
}

// Searches only direct children of the page. A widget without a record has position 0 and matches
// no other slot: tile(0, kTagRank, 2) passes over it to the ranking whose record says 2.
engine::ui::Widget* MainSceneTest::tile(int page, int tag, int slot) const {
    if (!home || !home->getPageView()) return nullptr;
    engine::ui::Layout* layout = home->getPageView()->getPage(page);
    if (!layout) return nullptr;
    for (engine::Node* child : layout->getChildren()) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(child);
        if (!widget || widget->getTag() != tag) continue;
        if (slot == 0) return widget;
        engine::Ref* record = widget->getUserObject();
        int position = 0;
        if (auto* r = dynamic_cast<Recommend*>(record)) position = r->getPosition();
        if (auto* r = dynamic_cast<Rank*>(record)) position = r->getPosition();
        if (auto* r = dynamic_cast<Channel*>(record)) position = r->getPosition();
        if (position == slot) return widget;
    }
    return nullptr;
}

void MainSceneTest::setPreference(const std::string& key, const std::string& value) {
    // Written before it is reported, so a listener that reads the store on the report finds the
    // new value.
    engine::UserDefault::getInstance()->setStringForKey(key, value);
    SharedPreferences::getInstance()->dispatchChange(key);
    app.frames(1);
}

}  // namespace nimbus_test
