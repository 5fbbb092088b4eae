/*
 * Describes one key change: which key it was and whether it went down or up. The constructor sets
 * both for good and tags the base as KEYBOARD, the tag EventListenerKeyboard checks before it
 * casts an Event to this type.
 */
#pragma once

#include "engine/core/Event.h"

namespace engine {

// A key going down (pressed) or up.
class EventKeyboard : public Event {
public:
    // Values the screens compare against; the remote's keys are fixed, the rest are ordinary keys.
    enum class KeyCode {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_SYSREQ = 4,
        KEY_BREAK = 5,
        KEY_BACK = 6,
        // An alias: comparing with either name matches both, and a switch cannot have a case for
        // each.
        KEY_ESCAPE = KEY_BACK,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_BACK_TAB = 9,
        KEY_RETURN = 10,
        KEY_CAPS_LOCK = 11,
        KEY_SHIFT = 12,
        // The plain name equals the left key only; a test for KEY_SHIFT (12) misses
        // KEY_RIGHT_SHIFT (13).
        KEY_LEFT_SHIFT = KEY_SHIFT,
        KEY_RIGHT_SHIFT = 13,
        KEY_CTRL = 14,
        KEY_LEFT_CTRL = KEY_CTRL,
        KEY_RIGHT_CTRL = 15,
        KEY_ALT = 16,
        KEY_LEFT_ALT = KEY_ALT,
        KEY_RIGHT_ALT = 17,
        KEY_MENU = 18,
        KEY_HYPER = 19,
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PG_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PG_DOWN = 25,
        KEY_SPACE = 59,
        KEY_0 = 76,
        KEY_1 = 77,
        KEY_2 = 78,
        KEY_3 = 79,
        KEY_4 = 80,
        KEY_5 = 81,
        KEY_6 = 82,
        KEY_7 = 83,
        KEY_8 = 84,
        KEY_9 = 85,
        KEY_A = 124,
        KEY_Z = 149,
        KEY_LEFT_ARROW = 159,
        KEY_RIGHT_ARROW = 160,
        KEY_UP_ARROW = 161,
        KEY_DOWN_ARROW = 162,
        KEY_DPAD_CENTER = 163,
        // Distinct from KEY_RETURN (10), so code that accepts either key must test for both.
        KEY_ENTER = 164,
        KEY_PLAY = 165,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace engine
