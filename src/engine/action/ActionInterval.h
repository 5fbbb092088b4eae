#pragma once

#include "engine/scene/Action.h"

namespace engine {

// An action spread over its duration. Each step adds dt to the elapsed time and calls update with
// elapsed / duration (clamped to [0, 1]); the action is done once the elapsed time reaches the
// duration (within 1 µs, so 12 frames of 1/60 s complete a 0.2 s action), and its last update is
// exactly update(1). A duration of 0 completes on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }

protected:
    bool initWithDuration(float duration);

    double _elapsed = 0;
};

}  // namespace engine
