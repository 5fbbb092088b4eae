#pragma once

// A bare screen for the detail widgets: a root layer with one full-screen top container, as the
// detail screen builds it.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"

namespace detail_test {

struct Screen {
    engine::Scene* scene = nullptr;
    UILayer* layer = nullptr;
    engine::ui::Layout* root = nullptr;
};

inline Screen makeScreen(UILayer* layer = nullptr) {
    Screen s;
    s.scene = engine::Scene::create();
    s.layer = layer ? layer : UILayer::create();
    s.root = nimbus_test::box(1, engine::Rect(0, 0, 1920, 1080));
    s.scene->addChild(s.layer);
    s.layer->addChild(s.root);
    return s;
}

inline int focusedTag() {
    engine::ui::Widget* w = nimbus_test::focusedWidget();
    return w ? w->getTag() : -1;
}

inline void loadAtlas() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool contains(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Headless engine with the drawable atlas loaded.
class DetailWidgetTest : public nimbus_test::HeadlessTest {
protected:
    void SetUp() override { loadAtlas(); }
};

}  // namespace detail_test
