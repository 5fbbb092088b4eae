#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Overshoots a little and settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseBackOut() = default;
    ~EaseBackOut() override = default;
};

}  // namespace engine
