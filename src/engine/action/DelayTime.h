#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Does nothing for its duration (a pause inside a Sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float t) override;

protected:
    friend class engine::Factory;
    DelayTime() = default;
    ~DelayTime() override = default;
    bool init(float duration);
};

}  // namespace engine
