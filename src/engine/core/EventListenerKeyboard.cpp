#include "engine/core/EventListenerKeyboard.h"

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

void EventListenerKeyboard::onEvent(Event* event) {
    if (!event || event->getType() != Event::Type::KEYBOARD)
        return;
    auto* key = static_cast<EventKeyboard*>(event);
    // Copy: the callback may replace itself or remove this listener.
    KeyCallback callback = key->isPressed() ? onKeyPressed : onKeyReleased;
    if (callback)
        callback(key->getKeyCode(), event);
}

}  // namespace engine
