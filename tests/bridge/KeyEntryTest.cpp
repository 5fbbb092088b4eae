// The host's key entry: Android key codes to engine key events.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "bridge/KeyEntry.h"
#include "engine/base/Factory.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "ui/focus/UILayer.h"

namespace {

using KeyCode = engine::EventKeyboard::KeyCode;

// The key is kept as a plain int so it can be compared with the numbers in the tables.
struct Heard {
    int key;
    bool pressed;
};

// Records what reaches the running screen's layer, then behaves as every screen does.
class RecordingLayer : public UILayer {
public:
    static RecordingLayer* create() { return engine::Factory::create<RecordingLayer>(); }
    void onKeyPressed(KeyCode key, engine::Event* event) override {
        // Recorded before the base class acts, since its handling may move the focus, click or pop
        // the screen.
        heard.push_back({static_cast<int>(key), true});
        UILayer::onKeyPressed(key, event);
    }
    void onKeyReleased(KeyCode key, engine::Event* event) override {
        heard.push_back({static_cast<int>(key), false});
        UILayer::onKeyReleased(key, event);
    }
    std::vector<Heard> heard;
};

// Starts every test with a running scene that holds one RecordingLayer. The scene owns the layer;
// the pointer here is only good while that scene lives.
class KeyEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        app.runScene(scene);
    }
    nimbus_test::HeadlessApp app;
    RecordingLayer* layer = nullptr;
};

// Each row pairs an Android code with the engine key it becomes: 23 arrives at the layer as 163.
// No frame runs between dispatch and check, so delivery has to happen inside dispatchHostKey.
TEST_F(KeyEntryTest, MapsTheRemoteKeysAndDeliversThemAtOnce) {
    const struct {
        int android;
        int key;
    } table[] = {{4, 6}, {82, 18}, {19, 161}, {20, 162}, {21, 159}, {22, 160}, {23, 163}, {66, 164}, {126, 165}};
    for (const auto& row : table) {
        EXPECT_EQ(row.key, mapHostKeyCode(row.android)) << "android " << row.android;
        // Back would pop the only screen on release: check its release separately.
        if (row.android == 4) continue;
        for (bool pressed : {true, false}) {
            // Cleared before each press and release, so a size of 1 also rules out a key being
            // delivered twice.
            layer->heard.clear();
            EXPECT_TRUE(dispatchHostKey(row.android, pressed)) << "android " << row.android;
            ASSERT_EQ(1u, layer->heard.size()) << "android " << row.android;
            EXPECT_EQ(row.key, layer->heard[0].key);
            EXPECT_EQ(pressed, layer->heard[0].pressed);
        }
    }
}

TEST_F(KeyEntryTest, UnmappedCodesStayWithTheHost) {
    // Includes neighbours of mapped codes (3 and 5 around 4, 24 after 23), engine values that are
    // no Android input here (160, 164), and the ends of the int range. Each must return false both
    // ways, map to -1 and leave the layer untouched.
    for (int code : {0, 1, 3, 5, 24, 25, 24, 62, 67, 85, 164, 160, 1000, -1, INT_MIN, INT_MAX}) {
        layer->heard.clear();
        EXPECT_FALSE(dispatchHostKey(code, true)) << code;
        EXPECT_FALSE(dispatchHostKey(code, false)) << code;
        EXPECT_EQ(-1, mapHostKeyCode(code)) << code;
        EXPECT_TRUE(layer->heard.empty()) << code;
    }
}

TEST_F(KeyEntryTest, ReleaseWithoutPressIsDeliveredAndBackReleasePops) {
    EXPECT_TRUE(dispatchHostKey(23, false));  // OK up with nothing down, nothing focused
    EXPECT_TRUE(dispatchHostKey(4, false));
    ASSERT_EQ(2u, layer->heard.size());
    // Index 0 is the release of code 23; index 1 is Back, which maps to 6.
    EXPECT_EQ(6, layer->heard[1].key);
    EXPECT_FALSE(layer->heard[1].pressed);
    // The layer's records are read before this frame, because the scene that owns the layer may go
    // with the pop.
    app.frames(1);
    EXPECT_EQ(0u, app.director()->getSceneCount()) << "popping the last screen ends the run";
}

TEST_F(KeyEntryTest, HostKeysMoveTheFocusAndClick) {
    engine::ui::Layout* top = nimbus_test::box(1, engine::Rect(0, 0, 1920, 1080));
    // The tiles sit side by side in one row, left from x 100 to 300 and right from 400 to 600, so
    // one step right or left has a single candidate.
    engine::ui::Widget* left = nimbus_test::tile(2, engine::Rect(100, 100, 200, 200));
    engine::ui::Widget* right = nimbus_test::tile(3, engine::Rect(400, 100, 200, 200));
    top->addChild(left);
    top->addChild(right);
    layer->addChild(top);
    ASSERT_TRUE(left->requestFocus());
    int clicks = 0;
    right->addClickEventListener([&](engine::Ref*) { ++clicks; });

    EXPECT_TRUE(dispatchHostKey(22, true));  // right
    EXPECT_TRUE(dispatchHostKey(22, false));
    EXPECT_TRUE(right->isFocused()) << nimbus_test::focusDump();
    EXPECT_TRUE(dispatchHostKey(23, true));
    // The press alone must not click; the listener runs on the release.
    EXPECT_EQ(0, clicks);
    EXPECT_TRUE(dispatchHostKey(23, false));
    EXPECT_EQ(1, clicks);
    EXPECT_TRUE(dispatchHostKey(21, true));  // left
    // Checked after the press with no release sent: focus moves on key down.
    EXPECT_TRUE(left->isFocused()) << nimbus_test::focusDump();
}

// A plain TEST, since the fixture would start a scene. The return value depends on whether the
// code is mapped, not on whether a screen heard it: 22 and 4 are taken, 999 is left to the host.
TEST(KeyEntryWithoutScene, MappedKeysAreStillTakenWhenNoScreenRuns) {
    nimbus_test::HeadlessApp app;
    ASSERT_EQ(nullptr, app.director()->getRunningScene());
    EXPECT_TRUE(dispatchHostKey(22, true));
    EXPECT_TRUE(dispatchHostKey(22, false));
    EXPECT_TRUE(dispatchHostKey(4, false));
    EXPECT_FALSE(dispatchHostKey(999, true));
}

}  // namespace
