#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/EventKeyboard.h"

namespace engine {
class Director;
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

namespace nimbus_test {

// The engine with no window and no renderer, on a virtual clock: a 1920 × 1080 frame with a
// 1920 × 1080 NO_BORDER design resolution, frames of exactly 1/60 s.
class HeadlessApp {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Resets the Director and installs the view.
    HeadlessApp();
    // Resets again, so no scene, schedule or listener outlives the test.
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Drops every scene, task, schedule, action and listener and installs a fresh view.
    void reset();

    // Runs the scene (replacing a running one) and steps one frame so that it has entered.
    void runScene(engine::Scene* scene);
    // Steps round(seconds × 60) frames, at least one for any positive time.
    void advance(float seconds);
    void frames(int count);

    engine::Director* director() const;
};

// A fixture with a fresh headless engine per test.
class HeadlessTest : public ::testing::Test {
protected:
    HeadlessApp app;
};

// Keys through the real path (the EventDispatcher, so the running screen's layer hears them).
// Each returns true when a listener stopped the event (the key was consumed).
bool press(engine::EventKeyboard::KeyCode key);
bool release(engine::EventKeyboard::KeyCode key);
// press then release; true when either was consumed.
bool tap(engine::EventKeyboard::KeyCode key);

// The focused widget of the running scene for failure messages:
// "engine::ui::Widget tag 12 path 3/7/12 under Layer(-1)" (tags from the screen's top widget down),
// or why there is none.
std::string focusDump();
// The focused widget of the running scene's root layer, or null.
engine::ui::Widget* focusedWidget();

}  // namespace nimbus_test
