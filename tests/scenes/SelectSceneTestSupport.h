#pragma once

// The filter screen against the content service on a catalogue folder of the tests' own, so that
// every case knows exactly what a filter or a search answers.
//
// Channels and their filter rows (label_value entries unless a case says otherwise):
//   1 (cat 1), 5 and 65, 66 (cat 2), 74 (cat 4): sort 3 values, type 4, area 4, year 5
//   901: an empty type row; 902: type values without "_" and duplicated; 903: 200 years
// Videos: 130 of category 1 (ids 1000…1129; types 动作/喜剧 alternating, area 美国 for every
// fourth, 10 of year 2001 and the rest 2020…2025), 12 of category 2, 6 of category 4.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/EventKeyboard.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "scenes/SelectScene.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/SelectButton.h"
#include "ui/widgets/TextView.h"
#include "ui/widgets/UIList.h"

namespace select_test {

using Key = engine::EventKeyboard::KeyCode;

inline std::string quoted(const std::vector<std::string>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ",\"" : "\"") + values[i] + "\"";
    return out + "]";
}

inline std::string videoJson(const std::string& id, int cat, const std::string& type, const std::string& area,
                             const std::string& year, int hot) {
    return R"({"id":")" + id + R"(","cat":)" + std::to_string(cat) + R"(,"title":"片)" + id +
           R"(","cover":"/img/poster/)" + id + R"(.jpg","score":"7.5","year":")" + year +
           R"(","upinfo":"","finish":1,"desc":"","duration":100,"link":"/play/)" + id +
           R"(.m3u8","xstmExt":"","word":"","remind":"","serieCount":1,"actor":[],"director":[],"moviecat":[")" + type +
           R"("],"area":[")" + area + R"("],"vip":"false","hot":)" + std::to_string(hot) +
           R"(,"sites":[],"related":[]})";
}

const std::vector<std::string> kSort = {"最热_hot", "最新_time_desc", "好评_score_desc"};
const std::vector<std::string> kType = {"全部_all", "动作_动作", "喜剧_喜剧", "其他_other"};
const std::vector<std::string> kArea = {"全部_all", "美国_美国", "内地_内地", "日本_日本"};
const std::vector<std::string> kYear = {"全部_all", "2025_2025", "2024_2024", "2020_2020", "更早_other"};

inline std::string filterJson(int channel, const std::vector<std::string>& type = kType,
                              const std::vector<std::string>& year = kYear) {
    return R"({"channelId":)" + std::to_string(channel) + R"(,"sort":)" + quoted(kSort) + R"(,"cate":)" +
           quoted(type) + R"(,"area":)" + quoted(kArea) + R"(,"year":)" + quoted(year) + "}";
}

// Writes the catalogue folder once per process and returns it.
inline const std::string& catalogueDir() {
    static std::string dir;
    if (!dir.empty()) return dir;
    char pattern[] = "/tmp/nimbus-select-XXXXXX";
    if (!mkdtemp(pattern)) return dir;
    dir = pattern;
    auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };

    std::string videos;
    for (int i = 0; i < 130; ++i) {
        const std::string year = i < 10 ? "2001" : std::to_string(2020 + i % 6);
        videos += (i ? "," : "") + videoJson(std::to_string(1000 + i), 1, i % 2 ? "喜剧" : "动作",
                                             i % 4 == 0 ? "美国" : "内地", year, 10000 - i);
    }
    for (int i = 0; i < 12; ++i) {
        videos += "," + videoJson(std::to_string(2000 + i), 2, "动作", i % 2 ? "美国" : "英国", "2024", 500 - i);
    }
    for (int i = 0; i < 6; ++i) {
        videos += "," + videoJson(std::to_string(3000 + i), 4, "动作", "内地", "2023", 300 - i);
    }
    write(dir + "/videos.json", R"({"videos":[)" + videos + "]}");
    write(dir + "/channels.json",
          R"({"channels":[{"channelId":"1","channelName":"电影","isMini":0,"cat":1,)"
          R"("background":"/img/channel/1-435x604.jpg","icon":"/img/icon/1.png","tags":[]}]})");

    std::vector<std::string> manyYears;
    for (int i = 0; i < 200; ++i) manyYears.push_back("Y" + std::to_string(i) + "_" + std::to_string(1800 + i));
    const std::string filters = R"({"filters":[)" + filterJson(1) + "," + filterJson(5) + "," + filterJson(65) + "," +
                                filterJson(66) + "," + filterJson(74) + "," + filterJson(901, {}) + "," +
                                filterJson(902, {"动作", "动作", "喜剧_喜剧", "喜剧_喜剧"}) + "," +
                                filterJson(903, kType, manyYears) + "]}";
    write(dir + "/filters.json", filters);
    write(dir + "/ranks.json", R"({"ranks":[]})");
    write(dir + "/topics.json", R"({"topics":[]})");
    write(dir + "/home.json", R"({"switch":"1","recom":[],"channels":[],"ranks":[]})");
    return dir;
}

// Percent-decoded value of a query parameter, or "<none>" when absent.
inline std::string param(const std::string& url, const std::string& name) {
    const std::string key = name + "=";
    size_t at = url.find("?" + key);
    if (at == std::string::npos) at = url.find("&" + key);
    if (at == std::string::npos) return "<none>";
    at += key.size() + 1;
    const std::string raw = url.substr(at, url.find_first_of("& ", at) - at);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// A headless engine with the atlas, a recording host, a private key-value store, the log captured
// and the content service on the catalogue above (with the faults a case gives).
class SelectSceneTest : public ::testing::Test {
protected:
    SelectSceneTest() {
        char pattern[] = "/tmp/nimbus-select-prefs-XXXXXX";
        if (mkdtemp(pattern)) _prefsDir = pattern;
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(_prefsDir + "/prefs.sqlite");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        });
    }
    ~SelectSceneTest() override {
        engine::setLogSink(nullptr);
        // What the screen logged tells a failure's story: which requests, which replies.
        if (HasFailure()) {
            for (const std::string& line : logLines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
        }
        engine::Director::getInstance()->reset();
        service.reset();
        engine::UserDefault::destroyInstance();
        std::remove((_prefsDir + "/prefs.sqlite").c_str());
        rmdir(_prefsDir.c_str());
    }

    // Starts the service, runs a start screen, pushes the filter screen over it through a 0.3 s
    // cross-fade as the channel list does, and lets the first requests (0.5 s after the screen
    // entered, halfway through the fade) and their replies arrive. False when the service did not
    // start.
    bool open(int channelId, int category, const std::vector<std::string>& faults = {}, bool settle = true) {
        service = std::make_unique<nimbus_test::ContentServiceFixture>(faults, catalogueDir());
        if (!service->ok()) {
            ADD_FAILURE() << service->error();
            return false;
        }
        app.runScene(engine::Scene::create());
        engine::Scene* scene = SelectScene::createScene(channelId, category);
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<SelectScene*>(child)) screen = layer;
        }
        engine::Director::getInstance()->pushScene(engine::TransitionCrossFade::create(0.3f, scene));
        app.advance(0.7f);
        if (settle) {
            EXPECT_TRUE(nimbus_test::settleNetwork(app));
        }
        return screen != nullptr;
    }

    // Loading view: 1 loading, 2 done (hidden), 3 failed.
    int loadingState() const {
        LoadingUI* view = screen->getLoadingUI();
        if (view->getErrorText()->isVisible()) return LoadingUI::kFailed;
        return view->getSpinner()->isVisible() ? LoadingUI::kLoading : LoadingUI::kDone;
    }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _log;
    }
    bool logged(const std::string& line) {
        for (const std::string& l : logLines())
            if (l == line) return true;
        return false;
    }
    // The URLs of the search requests the screen sent, oldest first.
    std::vector<std::string> searchUrls() {
        std::vector<std::string> urls;
        for (const std::string& line : logLines()) {
            if (line.rfind("videoUrl = ", 0) == 0) urls.push_back(line.substr(11));
        }
        return urls;
    }
    std::string lastSearch() {
        std::vector<std::string> urls = searchUrls();
        return urls.empty() ? "" : urls.back();
    }
    std::vector<int> searchBgns() {
        std::vector<int> bgns;
        for (const std::string& url : searchUrls()) bgns.push_back(std::stoi(param(url, "bgn")));
        return bgns;
    }

    engine::ui::ScrollView* row(SelectScene::Row r) const { return screen->getRowScrollView(r); }
    SelectButton* value(SelectScene::Row r, int i) const {
        return dynamic_cast<SelectButton*>(row(r)->getChildByTag(SelectScene::kRowTagBase[r] + i));
    }
    // Focuses the value and clicks it with OK, as the remote does.
    void choose(SelectScene::Row r, int i) {
        SelectButton* button = value(r, i);
        ASSERT_NE(button, nullptr) << "row " << r << " value " << i;
        ASSERT_TRUE(button->requestFocus());
        nimbus_test::tap(Key::KEY_DPAD_CENTER);
    }
    int resultCount() const {
        return screen->getResultData() ? static_cast<int>(screen->getResultData()->getVideoList().size()) : 0;
    }
    // Right presses along the results, letting each page flip end and each page arrive.
    void walkRight(int presses) {
        for (int i = 0; i < presses; ++i) {
            nimbus_test::tap(Key::KEY_RIGHT_ARROW);
            app.advance(0.7f);
            ASSERT_TRUE(nimbus_test::settleNetwork(app));
        }
    }

    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    std::unique_ptr<nimbus_test::ContentServiceFixture> service;
    SelectScene* screen = nullptr;

private:
    std::string _prefsDir;
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

}  // namespace select_test
