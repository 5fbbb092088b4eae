/*
 * A keyboard listener that passes each key event to one of two assignable callbacks.
 */
#pragma once

#include <functional>

#include "engine/core/EventKeyboard.h"
#include "engine/core/EventListener.h"

namespace engine {

// Calls onKeyPressed for key-down events and onKeyReleased for key-up events.
class EventListenerKeyboard : public EventListener {
public:
    using KeyCallback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;

    void onEvent(Event* event) override;
    // One callback is enough to be offered events; onEvent then ignores the direction that has
    // none.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
