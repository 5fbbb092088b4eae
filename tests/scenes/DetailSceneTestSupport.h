#pragma once

// What the detail screen's tests share: a catalogue folder of the test's own (only the videos the
// case needs, served by the real content service), and a fixture that opens a detail screen on top
// of a base screen and lets its reply arrive.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenes/DetailScene.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/TextView.h"

namespace detail_test {

enum class Sites { None, Normal, CloudDisk };

// One video of the test catalogue; the defaults make a film with a normal source.
struct Video {
    explicit Video(std::string videoId) : id(std::move(videoId)) {}
    std::string id;
    int cat = 1;
    std::string title = "测试影片";
    std::string score = "8.5";
    std::string upinfo = "40";
    int finish = 0;
    std::string vip = "false";
    Sites sites = Sites::Normal;
    std::vector<std::string> related;
    std::vector<std::string> actor = {"演员甲", "演员乙"};
    std::vector<std::string> director = {"导演甲"};
    std::string word = "一段简介。";
};

inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string quotedList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + quoted(items[i]);
    return out + "]";
}

inline std::string videoJson(const Video& v) {
    std::string sites;
    if (v.sites == Sites::Normal) {
        sites = R"({"name":"青云","site":"qingyun","upinfo":"","defaultPlaylink":"/play/)" + v.id +
                R"(.html","xstm":"/play/)" + v.id + R"(.m3u8","xstmExt":"x","quality":[{"name":"高清","key":"hd","default":1}]})";
    } else if (v.sites == Sites::CloudDisk) {
        sites = R"({"name":"云盘","site":"yunpan","upinfo":"","defaultPlaylink":"/play/)" + v.id +
                R"(.html","xstm":"/play/)" + v.id + R"(.m3u8","xstmExt":"x"})";
    }
    return "{\"id\":" + quoted(v.id) + ",\"cat\":" + std::to_string(v.cat) + ",\"title\":" + quoted(v.title) +
           ",\"cover\":\"/img/poster/" + v.id + ".jpg\",\"score\":" + quoted(v.score) +
           ",\"year\":\"2024\",\"upinfo\":" + quoted(v.upinfo) + ",\"finish\":" + std::to_string(v.finish) +
           ",\"desc\":\"d\",\"duration\":60,\"link\":\"/play/" + v.id +
           ".m3u8\",\"xstmExt\":\"x\",\"word\":" + quoted(v.word) +
           ",\"remind\":\"\",\"serieCount\":1,\"actor\":" + quotedList(v.actor) +
           ",\"director\":" + quotedList(v.director) + ",\"moviecat\":[\"剧情\",\"悬疑\"],\"area\":[\"大陆\"],\"vip\":" +
           quoted(v.vip) + ",\"hot\":1,\"sites\":[" + sites + "],\"related\":" + quotedList(v.related) + "}";
}

// A catalogue folder holding only these videos; removed with the object.
class Catalogue {
public:
    explicit Catalogue(const std::vector<Video>& videos) {
        char dir[] = "/tmp/nimbus-detail-XXXXXX";
        if (!mkdtemp(dir)) return;
        mDir = dir;
        std::string list;
        for (size_t i = 0; i < videos.size(); ++i) list += (i ? "," : "") + videoJson(videos[i]);
        write("videos.json", "{\"videos\":[" + list + "]}");
        write("channels.json", R"({"channels":[]})");
        write("filters.json", R"({"filters":[]})");
        write("ranks.json", R"({"ranks":[]})");
        write("topics.json", R"({"topics":[]})");
        write("home.json", R"({"switch":"1","recom":[],"channels":[],"ranks":[]})");
    }
    ~Catalogue() {
        for (const std::string& name : mFiles) std::remove((mDir + "/" + name).c_str());
        if (!mDir.empty()) rmdir(mDir.c_str());
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    const std::string& dir() const { return mDir; }

private:
    void write(const std::string& name, const std::string& text) {
        std::ofstream(mDir + "/" + name) << text;
        mFiles.push_back(name);
    }
    std::string mDir;
    std::vector<std::string> mFiles;
};

inline DetailScene* findDetail(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* detail = dynamic_cast<DetailScene*>(node)) return detail;
    for (engine::Node* child : node->getChildren()) {
        if (DetailScene* found = findDetail(child)) return found;
    }
    return nullptr;
}

// The detail screen of the running scene (null during a transition).
inline DetailScene* runningDetail() { return findDetail(engine::Director::getInstance()->getRunningScene()); }

inline int loadingState(const DetailScene* screen) {
    LoadingUI* view = screen ? screen->getLoadingUI() : nullptr;
    if (!view) return 0;
    if (view->getErrorText()->isVisible()) return LoadingUI::kFailed;
    return view->getSpinner()->isVisible() ? LoadingUI::kLoading : LoadingUI::kDone;
}

// A detail screen pushed over a plain base screen (as the host opens it over the home screen), with
// the content service serving the given videos and faults.
class DetailSceneTest : public ::testing::Test {
protected:
    DetailSceneTest() {
        // A preference store of the test's own: the service's address goes there, and test programs
        // running side by side must not read each other's.
        char dir[] = "/tmp/nimbus-detail-prefs-XXXXXX";
        if (mkdtemp(dir)) mPrefsDir = dir;
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(mPrefsDir + "/prefs.sqlite");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    }
    ~DetailSceneTest() override {
        service.reset();
        engine::Director::getInstance()->reset();
        engine::UserDefault::destroyInstance();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::remove((mPrefsDir + "/prefs.sqlite" + suffix).c_str());
        }
        rmdir(mPrefsDir.c_str());
    }

    // Starts the service; false (with the reason in the test's failure) when it cannot.
    bool serve(const std::vector<Video>& videos, const std::vector<std::string>& faults = {}) {
        catalogue = std::make_unique<Catalogue>(videos);
        service = std::make_unique<nimbus_test::ContentServiceFixture>(faults, catalogue->dir());
        if (!service->ok()) ADD_FAILURE() << service->error();
        return service->ok();
    }

    // The base screen, then the detail screen pushed on it, its reply arrived.
    DetailScene* open(const std::string& id, int cat = 1, const std::string& fp = "sy", bool settle = true) {
        engine::Scene* base = engine::Scene::create();
        base->addChild(UILayer::create());
        app.runScene(base);
        engine::Scene* scene = DetailScene::createScene(id, cat, fp);
        if (!scene) return nullptr;
        engine::Director::getInstance()->pushScene(scene);
        app.frames(1);
        if (settle) {
            EXPECT_TRUE(nimbus_test::settleNetwork(app));
            app.advance(0.6f);
        }
        return runningDetail();
    }

    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    std::unique_ptr<Catalogue> catalogue;
    std::unique_ptr<nimbus_test::ContentServiceFixture> service;

private:
    std::string mPrefsDir;
};

}  // namespace detail_test
