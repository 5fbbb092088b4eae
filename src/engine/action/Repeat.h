#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Runs an action `times` times in a row (restarting it from the target's state at each round).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    Repeat() = default;
    ~Repeat() override;

    FiniteTimeAction* _inner = nullptr;  // retained
    unsigned int _times = 1;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

}  // namespace engine
