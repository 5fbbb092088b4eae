#pragma once

// Shared by the channel list and short-video screen tests: open a twin against the content
// service, read its loading look, walk the focus, and make a catalogue of the test's own.

#include <string>
#include <vector>

#include "engine/core/EventKeyboard.h"
#include "engine/scene/Scene.h"
#include "scenes/ChannelVideoScreen.h"

namespace nimbus_test {

class HeadlessApp;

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

}  // namespace nimbus_test
