// The remote on the desktop: window keys and game controller buttons as remote keys, and the
// repeats of a held controller button.
#include <gtest/gtest.h>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include "RemoteKeys.h"

namespace {

TEST(RemoteKeysTest, KeysAndControllerButtonsAreTheRemotesKeys) {
    struct Case {
        int32_t key;
        int code;
    } keys[] = {
        {SDLK_UP, 19},     {SDLK_DOWN, 20},   {SDLK_LEFT, 21},      {SDLK_RIGHT, 22}, {SDLK_RETURN, 23},
        {SDLK_SPACE, 23},  {SDLK_ESCAPE, 4},  {SDLK_BACKSPACE, 4},  {SDLK_m, 82},     {SDLK_F12, -1},
        {SDLK_n, -1},
    };
    for (const Case& c : keys) EXPECT_EQ(RemoteKeys::forWindowKey(c.key), c.code) << c.key;
    Case buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 19},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 20},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 21}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 22},
        {SDL_CONTROLLER_BUTTON_A, 23},         {SDL_CONTROLLER_BUTTON_B, 4},
        {SDL_CONTROLLER_BUTTON_X, -1},         {SDL_CONTROLLER_BUTTON_START, -1},
    };
    for (const Case& c : buttons) EXPECT_EQ(RemoteKeys::forControllerButton(c.key), c.code) << c.key;
}

// Frames of 1/60 s: the first repeat after 0.4 s, then one every 0.05 s, none after the release.
TEST(RemoteKeysTest, AHeldButtonRepeatsAtARemotesPaceUntilItsRelease) {
    RemoteKeys keys;
    keys.press(22);
    std::vector<int> repeatFrames;
    for (int frame = 1; frame <= 36; ++frame) {
        if (keys.repeatAfter(1.0 / 60) == 22) repeatFrames.push_back(frame);
    }
    EXPECT_EQ(repeatFrames, (std::vector<int>{24, 27, 30, 33, 36}));
    keys.release(19);  // another key's release leaves it held
    EXPECT_EQ(keys.repeatAfter(0.05), 22);
    keys.press(20);  // a second button takes over, with its own delay
    EXPECT_EQ(keys.repeatAfter(0.3), -1);
    EXPECT_EQ(keys.repeatAfter(0.1), 20);
    // A stalled frame sends one repeat, not a burst.
    EXPECT_EQ(keys.repeatAfter(1.0), 20);
    EXPECT_EQ(keys.repeatAfter(0.01), -1);
    keys.release(20);
    EXPECT_EQ(keys.repeatAfter(1.0), -1);
}

}  // namespace
