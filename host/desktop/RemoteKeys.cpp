/*
 * Turns SDL window keys and game controller buttons into Android key codes, and paces the repeats
 * of the one button held: a press arms the first repeat, and the caller then asks repeatAfter each
 * frame whether one is due.
 */
#include "RemoteKeys.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

namespace {

constexpr int kUp = 19, kDown = 20, kLeft = 21, kRight = 22, kCenter = 23, kBack = 4, kMenu = 82;

}  // namespace

int RemoteKeys::forWindowKey(int32_t sdlKey) {
    switch (sdlKey) {
        case SDLK_UP: return kUp;
        case SDLK_DOWN: return kDown;
        case SDLK_LEFT: return kLeft;
        case SDLK_RIGHT: return kRight;
        case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return kCenter;
        case SDLK_ESCAPE: case SDLK_BACKSPACE: return kBack;
        case SDLK_m: return kMenu;
        default: return -1;
    }
}

int RemoteKeys::forControllerButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return kUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kRight;
        case SDL_CONTROLLER_BUTTON_A: return kCenter;
        case SDL_CONTROLLER_BUTTON_B: return kBack;
        default: return -1;
    }
}

void RemoteKeys::press(int androidKeyCode) {
    mHeld = androidKeyCode;
    mHeldFor = 0;
    mNextRepeat = kRepeatDelay;
}

// Releasing a button that another has already replaced changes nothing, so the newer one goes on
// repeating.
void RemoteKeys::release(int androidKeyCode) {
    if (androidKeyCode == mHeld) mHeld = -1;
}

int RemoteKeys::repeatAfter(double dt) {
    if (mHeld < 0) return -1;
    mHeldFor += dt;
    // The 1e-9 absorbs rounding in the summed dt, so a repeat due exactly now does not slip a
    // frame.
    if (mHeldFor + 1e-9 < mNextRepeat) return -1;
    // One repeat a frame at most: a slow frame does not send a burst.
    while (mNextRepeat <= mHeldFor + 1e-9) mNextRepeat += kRepeatInterval;
    // A first dt of 0.52 moves the next repeat from 0.4 to 0.55 and still gives one repeat.
    return mHeld;
}
