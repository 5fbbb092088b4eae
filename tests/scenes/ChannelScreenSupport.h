#pragma once

// Shared by the channel list and short-video screen tests: open a twin against the content
// service, read its loading look, walk the focus, and make a catalogue of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "scenes/ChannelVideoScreen.h"
#include "support/ContentServiceFixture.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

namespace nimbus_test {

using KeyCode = engine::EventKeyboard::KeyCode;

// The screen's layer in a scene made by its createScene.
template <class Screen>
Screen* layerOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<Screen*>(child)) return layer;
    }
    return nullptr;
}

// The loading view's look: 1 loading, 2 done, 3 failed.
int loadingLook(const ChannelVideoScreen* screen);

// The tag ids of every getvideobytag request with their bgn, "101@0", in order.
std::vector<std::string> pageRequests(const std::vector<std::string>& serviceLines);

// Presses a key and lets the clock run (a page flip takes 0.6 s, so 0.7 s covers it).
void key(HeadlessApp& app, KeyCode code, float after = 0.05f);

// A preference store of the test's own for its lifetime: the content service fixture writes its
// address there, and test programs running side by side must not read each other's.
class PrivatePreferences {
public:
    PrivatePreferences();
    ~PrivatePreferences();

private:
    std::string mDir;
    std::string mOldPath;
};

// A copy of the committed catalogue in a fresh folder, for tests that change a file of it.
class CatalogueCopy {
public:
    CatalogueCopy();
    ~CatalogueCopy();
    const std::string& dir() const { return mDir; }
    // Replaces the first occurrence of `from` in the file by `to`; false when it is not there.
    bool edit(const std::string& file, const std::string& from, const std::string& to);

private:
    std::string mDir;
};

// The fixture of both screens' tests: the sprite sheet, a preference store of the test's own, the
// headless app and a recording host; open() runs the screen for a channel against the service.
template <class Screen>
class ChannelScreenTest : public ::testing::Test {
protected:
    ChannelScreenTest() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist"); }

    Screen* open(ContentServiceFixture& service, const std::string& channel, const std::string& title) {
        EXPECT_TRUE(service.ok()) << service.error();
        engine::Scene* scene = Screen::createScene(0, channel, title);
        app.runScene(scene);
        EXPECT_TRUE(settleNetwork(app));
        return layerOf<Screen>(scene);
    }

    PrivatePreferences preferences;
    HeadlessApp app;
    RecordingHost host;
};

}  // namespace nimbus_test
