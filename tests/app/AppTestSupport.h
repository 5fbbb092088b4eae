#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/TextureCache.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

namespace app_test {

// Every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::any_of(_lines.begin(), _lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// A headless engine on the virtual clock, a recording host, and a key-value store in a fresh
// temporary file. The atlas texture is decoded up front, so the splash screen's asynchronous load
// of it completes on the next frame instead of racing the virtual clock.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
        char dir[] = "/tmp/nimbus-app-XXXXXX";
        if (mkdtemp(dir)) _dir = dir;
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setFilePath(_dir + "/prefs.sqlite");
        engine::Director::getInstance()->getTextureCache()->addImage("drawable/drawable.png");
    }
    ~AppTest() override {
        app.reset();
        engine::UserDefault::destroyInstance();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((_dir + "/prefs.sqlite" + suffix).c_str());
        std::remove((_dir + "/welcome.png").c_str());
        rmdir(_dir.c_str());
    }

    engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    // Steps frames until done() holds or `limit` seconds have passed; returns the seconds stepped
    // (or a negative number when it never held).
    double runUntil(const std::function<bool()>& done, double limit) {
        int frames = 0;
        while (!done()) {
            if (frames / 60.0 > limit) return -1;
            app.frames(1);
            ++frames;
        }
        return frames / 60.0;
    }

    std::string _dir;
    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
};

// A home reply with `recommendations` entries: n-th id "r<n>", cover "http://img/rec<n>.jpg".
inline std::string homeJson(int recommendations) {
    std::string recom;
    for (int n = 1; n <= recommendations; ++n) {
        if (n > 1) recom += ",";
        const std::string id = std::to_string(n);
        recom += "{\"id\":\"r" + id + "\",\"cat\":2,\"title\":\"title" + id + "\",\"cover\":\"http://img/rec" + id +
                 ".jpg\",\"desc\":\"d\",\"flag\":1}";
    }
    std::string ranks;
    for (int n = 1; n <= 3; ++n)
        ranks += std::string(n > 1 ? "," : "") + "{\"id\":" + std::to_string(n) + ",\"name\":\"rank" +
                 std::to_string(n) + "\",\"cover\":\"http://img/rank" + std::to_string(n) + ".jpg\"}";
    std::string channels;
    for (int n = 1; n <= 12; ++n)
        channels += std::string(n > 1 ? "," : "") + "{\"channelId\":\"c" + std::to_string(n) +
                    "\",\"isMini\":0,\"channelName\":\"ch\",\"background\":\"http://img/bg" + std::to_string(n) +
                    ".jpg\",\"icon\":\"http://img/ic" + std::to_string(n) + ".png\"}";
    return "{\"error\":0,\"data\":{\"switch\":\"1\",\"recom\":[" + recom + "],\"channellist\":[" + channels +
           "],\"rank\":[" + ranks + "]}}";
}

}  // namespace app_test
