/*
 * Declares a two-sided easing curve that has no settings beyond the action it is created with.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Exponential at both ends.
class EaseExponentialInOut : public ActionEase {
public:
    static EaseExponentialInOut* create(ActionInterval* action);
    float ease(float t) const override;

protected:
    // Factory needs this access because the constructor is protected.
    friend class engine::Factory;
    EaseExponentialInOut() = default;
    ~EaseExponentialInOut() override = default;
};

}  // namespace engine
