#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of everything runAction takes. The action manager calls startWithTarget, then step(dt)
// every frame until isDone(), then stop(). update(t) sets the state for progress t in [0, 1].
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* _target = nullptr;          // not retained: the action manager keeps it alive
    Node* _originalTarget = nullptr;  // the node runAction was called on
    int _tag = INVALID_TAG;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0;
};

}  // namespace engine
