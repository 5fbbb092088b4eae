#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;

// Base of the dispatcher's listeners. A listener belongs to at most one dispatcher registration:
// to a node (scene-graph priority) or to a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { KEYBOARD, CUSTOM };

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    bool isRegistered() const { return _isRegistered; }
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    // Delivers the event to this listener's callbacks.
    virtual void onEvent(Event* event) = 0;
    virtual bool checkAvailable() const { return true; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _isEnabled = true;
    bool _isRegistered = false;
    Node* _node = nullptr;  // not retained: the node removes its listeners when it dies
    int _fixedPriority = 0;
    unsigned long long _arrival = 0;
};

}  // namespace engine
