/*
 * Declares a power curve that takes the same rate argument as EaseIn but applies its inverse as
 * the exponent.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Ends slow: t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseOut() = default;
    ~EaseOut() override = default;
};

}  // namespace engine
