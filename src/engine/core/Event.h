#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of the events the dispatcher delivers. stopPropagation() ends the delivery after the
// listener that called it.
class Event : public Ref {
public:
    enum class Type { KEYBOARD, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    ~Event() override = default;

    Type getType() const { return _type; }
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
