/*
 * Declares a power curve whose exponent is the rate handed to create and kept by the base class.
 */
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

// Starts slow: t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;

protected:
    friend class engine::Factory;
    EaseIn() = default;
    ~EaseIn() override = default;
};

}  // namespace engine
