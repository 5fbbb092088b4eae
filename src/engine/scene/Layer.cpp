/*
 * Sizes a node to the window and forwards key events to its virtual handlers through a listener
 * that exists only while the keyboard is enabled.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Factory.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/Runtime.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
    // The listener's callbacks capture this, so it must be unregistered before the layer is gone.
    if (_keyboardListener) {
        getEventDispatcher()->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
}

Layer* Layer::create() {
    return Factory::create<Layer>();
}

bool Layer::init() {
    setContentSize(Runtime::getInstance()->getWinSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher* dispatcher = getEventDispatcher();
    // Any old listener goes first, so enabling twice leaves one registered, not two.
    if (_keyboardListener) {
        dispatcher->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
    _keyboardEnabled = enabled;
    if (!enabled)
        return;
    _keyboardListener = EventListenerKeyboard::create();
    // The layer's own reference, apart from the dispatcher's: _keyboardListener stays valid even
    // if the dispatcher drops the listener. Each path that clears the pointer releases it.
    _keyboardListener->retain();
    _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyPressed(key, event);
    };
    _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyReleased(key, event);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

void Layer::onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

void Layer::onKeyReleased(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}

std::string Layer::getDescription() const {
    return "Layer(" + std::to_string(_tag) + ")";
}

}  // namespace engine
