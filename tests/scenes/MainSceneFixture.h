#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

class MainScene;

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

namespace nimbus_test {

// Counts of entries in a generated home reply. Recommendation n has id "r<n>", cover
// "http://img/rec<n>.jpg", title "title<n>", flag 1, category 2; ranking n id n and cover
// "http://img/rank<n>.jpg"; channel n id "c<n>", background "http://img/bg<n>.jpg", mode 0.
struct HomeCounts {
    int recommendations = 9;
    int rankings = 3;
    int channels = 12;
    const char* liveSwitch = "1";
};
std::string homeJson(const HomeCounts& counts);
// The same with every ranking named rankName, written into the JSON as it is.
std::string homeJson(const HomeCounts& counts, const std::string& rankName);

// A headless engine, a recording host, a temporary key-value store, the drawable atlas and a
// network state of "not connected" until a test reports otherwise.
class MainSceneTest : public ::testing::Test {
protected:
    MainSceneTest();
    ~MainSceneTest() override;

    // Parses the text, builds the home scene, runs it and lets the first-focus delay pass.
    // Null when the text yields no home data (the screen is then built from none).
    MainScene* show(const std::string& json);
    // The tile of the page with the tag whose record has the slot (0: the first with the tag).
    engine::ui::Widget* tile(int page, int tag, int slot = 0) const;
    // The host calls recorded since the last call of this function.
    std::vector<std::string> newCalls() { return host.take(); }
    void setPreference(const std::string& key, const std::string& value);

    std::string _dir;
    HeadlessApp app;
    RecordingHost host;
    MainScene* home = nullptr;
};

}  // namespace nimbus_test
