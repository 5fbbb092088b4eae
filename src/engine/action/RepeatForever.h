#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Runs an interval action again and again; never done (stop it or its node). Time left over when
// a round ends carries into the next round.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    ~RepeatForever() override;

    ActionInterval* _inner = nullptr;  // retained
};

}  // namespace engine
