#pragma once

#include <cstdint>

// The remote on the desktop: which window keys and which game controller buttons are which remote
// key (Android key codes), and the repeats of a held controller button, which sends none of its own.
class RemoteKeys {
public:
    // Seconds a held key waits before it repeats, and between repeats: a remote's pace.
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.05;

    // The Android key code for an SDL key code, or -1 (the window handles F2, F12, N itself).
    static int forWindowKey(int32_t sdlKey);
    // The Android key code for an SDL game controller button (the D-pad, A = OK, B = back), or -1.
    static int forControllerButton(int sdlButton);

    // The button held now: pressed starts it, its release ends it, another press takes over.
    void press(int androidKeyCode);
    void release(int androidKeyCode);
    // Runs the clock by dt; the key to send pressed again (-1: none this frame).
    int repeatAfter(double dt);

private:
    int mHeld = -1;
    double mHeldFor = 0;
    double mNextRepeat = 0;
};
