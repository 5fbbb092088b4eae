#pragma once

#include "engine/core/EventKeyboard.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerKeyboard;

// A full-screen node that can listen to the keyboard. Anchor (0.5, 0.5) ignored for position.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // Registers (or removes) a keyboard listener on this layer whose callbacks call the virtual
    // handlers below. Works before and after the layer enters a scene.
    virtual void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }
    EventListenerKeyboard* getKeyboardListener() const { return _keyboardListener; }

    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Layer();
    ~Layer() override;

    bool _keyboardEnabled = false;
    EventListenerKeyboard* _keyboardListener = nullptr;  // retained
};

}  // namespace engine
